#pragma once
// One pass over a mail message: its MIME structure is walked and every attachment or part is
// counted, listed or, at the wanted position, written. Split messages (message/partial) are
// collected in the folder of collected parts and joined once complete; the joined message is
// kept there, so that the counting, listing and extracting passes all see it alike, until the
// last of its parts has been written.
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archivers/mail/mail_body_decoder.h"
#include "archivers/mail/mail_header.h"
#include "archivers/mail/mail_part_reader.h"
#include "records/archive_entry.h"

namespace harrowg9 {

enum class MailPassMode { kCount, kList, kExtract };

// Where the body of one part lies in the message file, and how to write it.
struct MailPartPlace {
  MailPartReader::Place body;
  MailTransferEncoding encoding = MailTransferEncoding::kNone;
  bool textPart = false;
  std::string name;
};

class MailWalk {
 public:
  // List mode names entries[position]; extract mode writes the part at `wanted` below
  // `targetFolder`.
  MailWalk(MailPassMode mode, std::span<ArchiveEntry> entries, int wanted, std::string targetFolder)
      : mode_(mode), entries_(entries), wanted_(wanted), targetFolder_(std::move(targetFolder)) {}

  // The whole input as one message with the default type "text/plain".
  void WalkMessage(MailPartReader& reader);

  // One part named `storedName` (empty: "part<n>"). `decode` writes its bytes when the part is
  // to be written and otherwise drops them; it is not called at all when `decodeWhenSkipped`
  // is false and the part is not written. A description file, when given, is copied beside
  // the written part with the extension ".dsc". True when this part was written.
  bool AddPart(const std::string& storedName, const std::function<bool(const MailWrite&)>& decode,
               bool decodeWhenSkipped, const std::string& descriptionPath = {});

  // Handles the rest of the current text part as a message of its own (a header block, then
  // its body), one level below the text that held it.
  void WalkEmbeddedMessage(MailPartReader& reader);

  // The folder of collected parts for an identifier (PreparePartsFolder); a pass that uses it
  // depends on more than the message file.
  std::string PrepareCollection(std::string_view identifier);

  // After an extracting pass: where every part's body lies, when every part came from the
  // message file itself (no collected pieces or joined messages), so that any part can later be
  // written from there without walking the message again.
  std::optional<std::vector<MailPartPlace>> PartPlaces() const;

  // Writes the part at `place` of the message file open on `message`.
  void WritePlacedPart(std::istream& message, const MailPartPlace& place);

  MailPassMode mode() const { return mode_; }
  int partsSeen() const { return partsSeen_; }
  bool wrote() const { return !extractedPath_.empty(); }
  const std::string& extractedPath() const { return extractedPath_; }

 private:
  void HandleMessage(MailPartReader& reader, const MailHeader& header, const char* defaultType, int depth);
  void HandleMultipart(MailPartReader& reader, const MailHeader& header, bool digest, int depth);
  void HandlePartial(MailPartReader& reader, const MailHeader& header, int depth);
  void WalkJoined(const std::string& folder, const std::string& joined, int depth);
  void SaveBody(MailPartReader& reader, const MailHeader& header, const std::string& type);
  std::string ListedName(std::string name);
  bool WritePart(const std::string& name, const std::function<bool(const MailWrite&)>& decode,
                 const std::string& descriptionPath);

  MailPassMode mode_;
  std::span<ArchiveEntry> entries_;
  int wanted_;
  std::string targetFolder_;
  int partsSeen_ = 0;
  int unnamedParts_ = 0;
  int textDepth_ = 0;  // nesting of the text part being scanned
  std::string extractedPath_;
  std::optional<MailPartPlace> bodyPlace_;  // of the part SaveBody adds
  std::vector<MailPartPlace> places_;
  bool placesComplete_ = true;
};

}  // namespace harrowg9
