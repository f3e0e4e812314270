/*
 * Walks a mail message depth first and lists or extracts the bodies it meets as numbered members.
 * HandleMessage picks the treatment by media type and is entered again for nested messages and
 * multipart pieces; a body that is saved goes through SaveBody to AddPart, which hands out the
 * positions. Listing and extraction take the same path, so a position found by one means the same
 * part to the other. Messages split over several mails are gathered in a folder and walked once
 * joined. An extraction also records where bodies lie, so that WritePlacedPart can write one
 * without a walk.
 */
#include "harrowg9/archivers/mail/mail_walk.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "common/path_helpers.h"
#include "harrowg9/archivers/mail/mail_parts_folder.h"
#include "harrowg9/archivers/mail/mail_uue_scan.h"
#include "harrowg9/archivers/shared/foreign_entry.h"
#include "harrowg9/archivers/shared/member_name.h"
#include "harrowg9/archivers/shared/member_output.h"
#include "common/text_compare.h"

namespace harrowg9 {
namespace {

// Nesting deeper than this is not followed (the rest is skipped), so hostile messages cannot
// exhaust the stack.
constexpr int kMaxDepth = 64;

// The file name a part carries, with drive prefixes dropped, '\' separators, and a rooted name
// cut to its last part.
std::string StoredPartName(const MailHeader& header) {
  // The disposition's name wins over the content type's; with neither, the name stays empty and
  // AddPart makes one up.
  std::string name = MailParameter(header.disposition, "filename").value_or(
      MailParameter(header.contentType, "name").value_or(std::string()));
  // The order matters: "C:/docs/a.txt" becomes "/docs/a.txt", then "\docs\a.txt", then "a.txt",
  // while the unrooted "docs/a.txt" keeps its folder as "docs\a.txt".
  if (name.size() >= 2 && name[1] == ':') name.erase(0, 2);
  std::replace(name.begin(), name.end(), '/', '\\');
  if (name.starts_with('\\')) name.erase(0, name.rfind('\\') + 1);
  return name;
}

// Header lines whose field is kept or dropped as a whole, continuation lines included.
std::string HeaderLinesWhere(const std::string& text, bool (*keep)(std::string_view line)) {
  std::string kept;
  std::istringstream lines(text);
  bool keeping = false;
  for (std::string line; std::getline(lines, line);) {
    // A line that starts with a space or tab inherits the decision made for its field's first
    // line, so a folded field is never split.
    if (line.empty() || (line[0] != ' ' && line[0] != '\t')) keeping = keep(line);
    if (keeping) kept += line + "\n";
  }
  return kept;
}

// For a message sent in pieces, these fields are taken from the inner header and the others from
// the outer one.
bool IsContentOrMessageId(std::string_view line) {
  return StartsWithIgnoringCase(line, "content-") || IsHeaderField(line, "Message-ID");
}

bool IsNotContentOrMessageId(std::string_view line) { return !IsContentOrMessageId(line); }

// Reporting success for every block keeps a decoder going, so the reader gets past a body that is
// not written.
const MailWrite kDiscard = [](std::string_view) { return true; };

}  // namespace

void MailWalk::WalkMessage(MailPartReader& reader) {
  const MailHeader header = ReadMailHeader(reader);
  HandleMessage(reader, header, "text/plain", 0);
}

// Depth goes on from the text body last handed to ScanMailText, so messages nested by way of text
// count against kMaxDepth too.
void MailWalk::WalkEmbeddedMessage(MailPartReader& reader) {
  const MailHeader header = ReadMailHeader(reader);
  HandleMessage(reader, header, "text/plain", textDepth_ + 1);
}

// Expects the header to be read already and the reader to stand at the body.
void MailWalk::HandleMessage(MailPartReader& reader, const MailHeader& header, const char* defaultType, int depth) {
  const std::string type = header.MediaType(defaultType);
  // Depth 64 is still handled, 65 is skipped.
  if (depth > kMaxDepth) {
    reader.SkipPart();
  } else if (type == "message/rfc822") {
    const MailHeader inner = ReadMailHeader(reader);
    HandleMessage(reader, inner, "text/plain", depth + 1);
  } else if (type == "message/partial") {
    HandlePartial(reader, header, depth);
  } else if (type.starts_with("message/")) {
    reader.SkipPart();
  } else if (type.starts_with("multipart/")) {
    HandleMultipart(reader, header, type == "multipart/digest", depth);
  } else if (type.starts_with("text/") && header.Encoding() == MailTransferEncoding::kNone &&
             reader.depth() == 0 && StoredPartName(header).empty()) {
    // Set before the scan because WalkEmbeddedMessage reads it. Text that is encoded, named or
    // inside a multipart does not come here but is saved as a member.
    textDepth_ = depth;
    ScanMailText(reader, header.subject, *this);
  } else {
    SaveBody(reader, header, type);
  }
  // Skips what the chosen branch left unread, such as a partial message without an id, so that
  // HandleMultipart finds the reader at a boundary again.
  reader.SkipPart();
}

void MailWalk::HandleMultipart(MailPartReader& reader, const MailHeader& header, bool digest, int depth) {
  const std::size_t level = reader.PushBoundary(MailParameter(header.contentType, "boundary").value_or(std::string()));
  reader.SkipPart();  // the preamble
  // A boundary of an enclosing multipart also ends the loop, which copes with a missing closing
  // line; it is not consumed, so the enclosing call still sees it.
  while (reader.atBoundary() && reader.pendingBoundary() == level) {
    const bool closing = reader.pendingClosing();
    reader.ConsumeBoundary();
    if (closing) break;
    const MailHeader part = ReadMailHeader(reader);
    // Parts of a digest are whole messages unless their header says otherwise.
    HandleMessage(reader, part, digest ? "message/rfc822" : "text/plain", depth + 1);
  }
  reader.PopBoundary();
  // If an outer boundary ended the loop there is no epilogue, and that boundary must stay pending
  // for the caller.
  if (!reader.atBoundary()) reader.SkipPart();  // the epilogue
}

// Each call stores the piece it was given and then tries to join the set, so pieces may arrive in
// any order and the last one to come completes it.
void MailWalk::HandlePartial(MailPartReader& reader, const MailHeader& header, int depth) {
  const std::optional<std::string> id = MailParameter(header.contentType, "id");
  const std::optional<std::string> number = MailParameter(header.contentType, "number");
  const std::string folder = id && number ? PrepareCollection(*id) : std::string();
  if (folder.empty()) return;
  // Once joined, the single pieces are gone; later passes over any of the mails work from this
  // copy.
  if (const std::optional<std::string> joined = ReadCollectedFile(folder + "FULL")) {
    WalkJoined(folder, *joined, depth);
    return;
  }
  // Zero means the total is not known yet. A piece that states it leaves it in "CT" for those that
  // don't: if piece 3 says 3, a later piece 2 without a total still finds 3.
  int total = 0;
  if (const std::optional<std::string> given = MailParameter(header.contentType, "total")) {
    total = std::atoi(given->c_str());
    if (total < 1) return;
    WriteCollectedFile(folder + "CT", std::to_string(total) + "\n");
  } else if (const std::optional<std::string> kept = ReadCollectedFile(folder + "CT")) {
    total = std::max(0, std::atoi(kept->c_str()));
  }
  const int piece = std::atoi(number->c_str());
  // A number out of range is not stored, but the join below is still tried.
  if (piece >= 1 && (total == 0 || piece <= total)) {
    std::string text;
    if (piece == 1) {
      const MailHeader inner = ReadMailHeader(reader);
      // Rebuilds the original header: the outer Subject stays, while the outer "Content-Type:
      // message/partial" gives way to the inner content fields. The added newline ends the header.
      text = HeaderLinesWhere(header.text, IsNotContentOrMessageId) +
             HeaderLinesWhere(inner.text, IsContentOrMessageId) + "\n";
    }
    // Pieces are kept undecoded, since the encoding belongs to the joined message and is undone
    // only when that is walked.
    DecodeMailBody(reader, MailTransferEncoding::kNone, false, [&text](std::string_view bytes) {
      text.append(bytes);
      return true;
    });
    if (!WriteCollectedFile(folder + std::to_string(piece), text)) return;
  }
  if (total == 0) return;
  std::string joined;
  for (int n = 1; n <= total; ++n) {
    const std::optional<std::string> pieceText = ReadCollectedFile(folder + std::to_string(n));
    // One missing piece ends the attempt; those stored stay for the next mail.
    if (!pieceText) return;
    joined += *pieceText;
  }
  // Must succeed before the pieces are removed, or a failed write would lose the whole set.
  if (!WriteCollectedFile(folder + "FULL", joined)) return;
  for (int n = 1; n <= total; ++n) RemoveCollectedFile(folder + std::to_string(n));
  WalkJoined(folder, joined, depth);
}

void MailWalk::WalkJoined(const std::string& folder, const std::string& joined, int depth) {
  std::istringstream message(joined);
  MailPartReader joinedReader(message);
  const MailHeader joinedHeader = ReadMailHeader(joinedReader);
  // The joined parts go on with the same partsSeen_ count, so afterwards the last one has position
  // partsSeen_ - 1. The raised depth bounds partial messages inside partial messages.
  HandleMessage(joinedReader, joinedHeader, "text/plain", depth + 1);
  // Its last part written, the joined message has served every extraction in order.
  if (mode_ == MailPassMode::kExtract && wrote() && wanted_ == partsSeen_ - 1) RemoveCollectedSet(folder);
}

void MailWalk::SaveBody(MailPartReader& reader, const MailHeader& header, const std::string& type) {
  const MailTransferEncoding encoding = header.Encoding();
  const bool textPart = type.starts_with("text/");
  if (mode_ == MailPassMode::kExtract) {
    // The place has to be taken before decoding moves the reader. Without one, AddPart marks the
    // recorded places as incomplete.
    if (const std::optional<MailPartReader::Place> body = reader.CurrentPlace())
      bodyPlace_ = MailPartPlace{*body, encoding, textPart, {}};
  }
  AddPart(StoredPartName(header), [&](const MailWrite& write) {
    return DecodeMailBody(reader, encoding, textPart, write);
  }, true);
}

std::string MailWalk::ListedName(std::string name) {
  // Turns "a\..\b" into "a\XX\b". Both separators stay, so the next search finds the second ".."
  // of "\..\..\" as well.
  for (std::size_t at; (at = name.find("\\..\\")) != std::string::npos;) name.replace(at + 1, 2, "XX");
  return name;
}

// Returns true only if the wanted part was written. Each call takes one position whatever the
// mode, which keeps the numbering equal between passes.
bool MailWalk::AddPart(const std::string& storedName, const std::function<bool(const MailWrite&)>& decode,
                       bool decodeWhenSkipped, const std::string& descriptionPath) {
  const int position = partsSeen_++;
  // Unnamed parts have their own count: the first is "part1" even if it is the third part of the
  // message.
  const std::string name = storedName.empty() ? "part" + std::to_string(++unnamedParts_) : storedName;
  if (bodyPlace_) {
    bodyPlace_->name = name;
    // While placesComplete_ holds, the index in places_ equals the part's position; a part without
    // a place would shift the rest.
    places_.push_back(std::move(*bodyPlace_));
    bodyPlace_.reset();
  } else {
    placesComplete_ = false;
  }
  // The listing dispatch has filled the entries from the archive file: only the name is ours.
  if (mode_ == MailPassMode::kList && position >= 0 && static_cast<std::size_t>(position) < entries_.size())
    SetForeignEntryName(entries_[static_cast<std::size_t>(position)], ListedName(name));
  if (mode_ == MailPassMode::kExtract && position == wanted_ && WritePart(name, decode, descriptionPath))
    return wrote();
  // Reached as well when WritePart returned false, because the body is then still unread.
  if (decodeWhenSkipped) decode(kDiscard);
  return false;
}

std::string MailWalk::PrepareCollection(std::string_view identifier) {
  // Places inside a joined message refer to the joined text, not to the mail file, so the record
  // is given up for this walk.
  placesComplete_ = false;
  return PreparePartsFolder(identifier);
}

std::optional<std::vector<MailPartPlace>> MailWalk::PartPlaces() const {
  if (mode_ != MailPassMode::kExtract || !placesComplete_) return std::nullopt;
  return places_;
}

void MailWalk::WritePlacedPart(std::istream& message, const MailPartPlace& place) {
  // Starts right at the body; encoding and text flag come from the place, as no header is read.
  MailPartReader reader(message, place.body);
  WritePart(place.name, [&](const MailWrite& write) {
    return DecodeMailBody(reader, place.encoding, place.textPart, write);
  }, {});
}

// The result tells whether decode was run, not whether the file was written: false leaves the body
// unread for AddPart to discard. Only a committed output sets extractedPath_.
bool MailWalk::WritePart(const std::string& name, const std::function<bool(const MailWrite&)>& decode,
                         const std::string& descriptionPath) {
  const std::optional<std::string> fileName = NormalizeMemberName(FindFileNamePart(name), false);
  if (!fileName) return false;
  MemberOutput output;
  if (!output.Create(targetFolder_, *fileName)) return false;
  const bool decoded = decode([&output](std::string_view bytes) { return output.Write(bytes.data(), bytes.size()); });
  if (!decoded || !output.Commit()) return true;  // the body has been read; nothing is left
  extractedPath_ = output.path();
  if (!descriptionPath.empty()) {
    if (const std::optional<std::string> description = ReadCollectedFile(descriptionPath)) {
      std::string descriptionOutput = extractedPath_;
      const std::size_t dot = descriptionOutput.rfind('.');
      // The dot counts only in the last path component: "C:\out\a.txt" gives "a.dsc", but
      // "C:\out.d\readme" gives "readme.dsc".
      if (dot != std::string::npos && descriptionOutput.find('\\', dot) == std::string::npos) descriptionOutput.erase(dot);
      WriteCollectedFile(descriptionOutput + ".dsc", *description);
    }
  }
  return true;
}

}  // namespace harrowg9
