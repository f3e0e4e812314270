#include "harrowg9/archivers/mail/mail_uue_scan.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "harrowg9/archivers/mail/mail_parts_folder.h"
#include "harrowg9/archivers/mail/mail_piece_line.h"
#include "harrowg9/archivers/mail/mail_subject.h"
#include "harrowg9/archivers/mail/uue_line.h"
#include "common/text_compare.h"

namespace harrowg9 {
namespace {

constexpr const char* kUnknownName = "unknown";
constexpr const char* kBinHexNotice = "(This file must be converted with BinHex 4.0)";

// "begin " and three octal digits and a blank.
bool IsBeginLine(std::string_view line) {
  return line.size() >= 10 && line.starts_with("begin ") && std::isdigit(static_cast<unsigned char>(line[6])) &&
         std::isdigit(static_cast<unsigned char>(line[7])) && std::isdigit(static_cast<unsigned char>(line[8])) &&
         line[9] == ' ';
}

bool IsEndLine(std::string_view line) {
  return line.starts_with("end") && (line.size() == 3 || std::isspace(static_cast<unsigned char>(line[3])));
}

struct PieceInfo {
  std::string name;
  int piece = -1;
  int total = 0;
  bool Known() const { return !name.empty() && piece > 0 && total > 0; }
};

// Decodes the file whose "begin" line is lines[begin]: full data lines ('M' and the first data
// line's length) are decoded at once; a shorter line is kept until a zero-length line and
// "end" show that it was the last.
bool DecodeAssembled(const std::vector<std::string>& lines, std::size_t begin, const MailWrite& write) {
  enum class State { kInData, kLookingForData, kAfterShort, kAfterZero } state = State::kInData;
  std::size_t dataLength = 0;
  std::string kept;
  const auto decode = [&write](std::string_view line) {
    const std::vector<std::uint8_t> bytes = DecodeUueLine(line);
    return write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  };
  for (std::size_t n = begin + 1; n < lines.size(); ++n) {
    const std::string_view line = WithoutLineEnd(lines[n]);
    const bool zeroLine = !line.empty() && (line[0] == ' ' || line[0] == '`');
    switch (state) {
      case State::kLookingForData:
        if (line.starts_with("BEGIN")) {
          state = State::kInData;
          break;
        }
        if (!(line.starts_with('M') && line.size() == dataLength)) break;
        state = State::kInData;
        [[fallthrough]];
      case State::kInData:
        if (dataLength == 0) dataLength = line.size();
        if (line.starts_with('M') && line.size() == dataLength) {
          if (!decode(line)) return false;
        } else if (line.size() <= dataLength) {
          kept = line;
          state = zeroLine ? State::kAfterZero : State::kAfterShort;
        } else {
          state = State::kLookingForData;
        }
        break;
      case State::kAfterShort:
        state = zeroLine ? State::kAfterZero : State::kLookingForData;
        break;
      case State::kAfterZero:
        if (IsEndLine(line)) return decode(kept);
        state = State::kLookingForData;
        break;
    }
  }
  return false;  // no "end": the file is incomplete
}

// All pieces are there: the file counts as one part named on its "begin" line.
void Assemble(const std::string& folder, int total, MailWalk& walk) {
  std::vector<std::string> lines;
  for (int n = 1; n <= total; ++n) {
    const std::optional<std::string> text = ReadCollectedFile(folder + std::to_string(n));
    if (!text) return;
    std::istringstream pieceLines(*text);
    bool skippingBinHex = false;
    for (std::string line; std::getline(pieceLines, line);) {
      if (WithoutLineEnd(line) == kBinHexNotice) skippingBinHex = true;
      if (skippingBinHex) {
        if (line.starts_with("---")) break;
        continue;
      }
      lines.push_back(line);
    }
  }
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (!lines[n].starts_with("begin ")) continue;
    unsigned mode = 0;
    char name[256] = {};
    if (std::sscanf(std::string(WithoutLineEnd(lines[n])).c_str(), "begin %o %255s", &mode, name) != 2) return;
    const std::string description = CollectedFileExists(folder + "0") ? folder + "0" : std::string();
    // Once written, the pieces have served: a later posting of the same name starts afresh.
    if (walk.AddPart(name, [&](const MailWrite& write) { return DecodeAssembled(lines, n, write); }, false,
                     description))
      RemoveCollectedSet(folder);
    return;
  }
}

// Pieces collected under a name belong to one posting. A piece that differs from the one of
// its number already there, or a total that differs from the one kept, comes from another
// posting of that name: the earlier pieces must not be assembled with it. (Walking the same
// message again writes the same piece again, which is no new posting.)
bool IsOfAnotherPosting(const std::string& folder, const PieceInfo& info, const std::string& text) {
  const std::optional<std::string> kept = ReadCollectedFile(folder + std::to_string(info.piece));
  if (kept && *kept != text) return true;
  const std::optional<std::string> keptTotal = ReadCollectedFile(folder + "CT");
  return info.total > 0 && keptTotal && std::atoi(keptTotal->c_str()) != info.total;
}

// Writes piece `info.piece` (the data line that started it and the rest of the part) and
// assembles the file once every piece is there.
void CollectPiece(MailPartReader& reader, PieceInfo info, const std::string& firstLine, MailWalk& walk) {
  const std::string folder = walk.PrepareCollection(info.name.empty() ? kUnknownName : info.name);
  if (folder.empty() || info.piece < 1) {
    reader.SkipPart();
    return;
  }
  std::string text = firstLine;
  bool ended = info.total == 0 && IsEndLine(WithoutLineEnd(firstLine));
  for (std::string line; !ended && reader.ReadLine(line);) {
    text += line;
    ended = info.total == 0 && IsEndLine(WithoutLineEnd(line));
  }
  reader.SkipPart();
  if (IsOfAnotherPosting(folder, info, text)) RemoveCollectedSet(folder);
  if (!WriteCollectedFile(folder + std::to_string(info.piece), text)) return;
  if (info.total == 0 && ended) {
    info.total = info.piece;
    WriteCollectedFile(folder + "CT", std::to_string(info.total) + "\n");
  }
  if (info.total == 0) {
    const std::optional<std::string> kept = ReadCollectedFile(folder + "CT");
    if (!kept) return;
    info.total = std::atoi(kept->c_str());
  }
  for (int n = 1; n <= info.total; ++n)
    if (!CollectedFileExists(folder + std::to_string(n))) return;
  Assemble(folder, info.total, walk);
}

// Description lines end at these.
bool EndsDescription(std::string_view line) {
  return line.starts_with("---") || line.starts_with("#!") || StartsWithIgnoringCase(line, "part=") ||
         StartsWithIgnoringCase(line, "begin");
}

// "Name: ..." with a field name of printable characters that starts with `prefix`.
bool IsHeaderLineNamed(std::string_view line, std::string_view prefix) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0 || !StartsWithIgnoringCase(line, prefix)) return false;
  for (std::size_t i = 0; i < colon; ++i)
    if (line[i] <= ' ' || line[i] > '~') return false;
  return true;
}

// "Name: ..." with a field name of letters, digits and '-' (uuencoded data lines, which may
// hold a ':', rarely pass).
bool LooksLikeHeaderLine(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i)
    if (!std::isalnum(static_cast<unsigned char>(line[i])) && line[i] != '-') return false;
  return true;
}

// A line that looks like a MIME boundary ("--" and 1 to 70 characters that boundaries may
// hold, trailing blanks aside): the boundary.
std::optional<std::string> BoundaryOf(std::string_view line) {
  static constexpr std::string_view kBoundaryCharacters =
      " #'()+,-./0123456789:=?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
  if (!line.starts_with("--")) return std::nullopt;
  line.remove_prefix(2);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.empty() || line.size() > 70 || line.find_first_not_of(kBoundaryCharacters) != std::string_view::npos)
    return std::nullopt;
  return std::string(line);
}

}  // namespace

void ScanMailText(MailPartReader& reader, const std::string& subject, MailWalk& walk) {
  PieceInfo info;
  if (const std::optional<SubjectPiece> parsed = ParseSubjectPiece(subject)) {
    info = PieceInfo{parsed->name, parsed->piece, parsed->total};
  }
  if (info.piece == 0 && !info.name.empty()) {  // the file's description
    const std::string folder = walk.PrepareCollection(info.name);
    std::string text;
    for (std::string line; reader.ReadLine(line);) text += line;
    if (!folder.empty()) WriteCollectedFile(folder + "0", text);
    return;
  }
  bool describing = info.piece == 1;
  std::string description;
  bool descriptionOpen = false;
  // The description of piece 1 is kept with the file's pieces (only the first one seen).
  const auto keepDescription = [&] {
    if (description.empty() || info.name.empty()) return;
    const std::string folder = walk.PrepareCollection(info.name);
    if (!folder.empty() && !CollectedFileExists(folder + "0")) WriteCollectedFile(folder + "0", description);
  };
  const auto collect = [&](const PieceInfo& piece, const std::string& firstLine) {
    keepDescription();
    CollectPiece(reader, piece, firstLine, walk);
  };
  for (std::string line; reader.ReadLine(line);) {
    const std::string_view text = WithoutLineEnd(line);
    if (IsBeginLine(text)) {
      if (info.name.empty() || info.piece < 1) info = PieceInfo{kUnknownName, 1, 0};
      collect(info, line);
      return;
    }
    if (const std::optional<PieceLine> announced = ParsePieceLine(text)) {
      info = PieceInfo{announced->name, announced->piece, announced->total};
      collect(info, std::string());
      return;
    }
    if (info.Known() && (text.starts_with("BEGIN") || text == "--- BEGIN ---" ||
                         (line.size() == 62 && line.back() == '\n' && line[0] == 'M'))) {
      collect(info, line);
      return;
    }
    if (text == kBinHexNotice) {
      reader.SkipPart();
      return;
    }
    if (IsHeaderLineNamed(text, "content-")) {
      keepDescription();
      reader.PushBack(line);
      walk.WalkEmbeddedMessage(reader);
      return;
    }
    if (const std::optional<std::string> boundary = BoundaryOf(text)) {
      std::string next;
      const bool more = reader.ReadLine(next);
      if (more && LooksLikeHeaderLine(WithoutLineEnd(next))) {
        keepDescription();
        reader.PushBack("Content-type: multipart/mixed; boundary=\"" + *boundary + "\"\n\n" + line + next);
        walk.WalkEmbeddedMessage(reader);
        return;
      }
      if (more) reader.PushBack(next);
    }
    if (StartsWithIgnoringCase(text, "x-file-name: ")) {
      info.name = std::string(text.substr(13, text.find(' ', 13) - 13)).substr(0, 79);
      continue;
    }
    if (StartsWithIgnoringCase(text, "x-part: ")) {
      info.piece = std::atoi(std::string(text.substr(8)).c_str());
      continue;
    }
    if (StartsWithIgnoringCase(text, "x-part-total: ")) {
      info.total = std::atoi(std::string(text.substr(14)).c_str());
      continue;
    }
    if (descriptionOpen) {
      if (EndsDescription(text)) {
        descriptionOpen = false;
      } else {
        description += line;
      }
    } else if (describing && !text.empty() && !IsHeaderLineNamed(text, "x-")) {
      describing = false;
      descriptionOpen = true;
      description = line;
    }
  }
  keepDescription();
}

}  // namespace harrowg9
