#pragma once
// Saved mail messages (".mme", ".b64") as archives whose members are the message's
// attachments and parts: MIME structure (nested multiparts, message/rfc822, digests, split
// message/partial messages once all their pieces have been seen), base64, quoted-printable
// and plain bodies. Contract: foreign_reader.h; the listing dispatch fills the sizes and dates
// of the entries from the archive file itself.
#include <span>
#include <string>

#include "records/archive_entry.h"

namespace harrowg9 {

class CMME {
 public:
  // Number of parts; 0 when the file cannot be read.
  int CountParts(const std::string& archivePath);

  // Begins and names the entry of each part (up to entries.size()) and returns the number of
  // parts. Names keep their folders, with each "\..\" shown as "\XX\"; unnamed parts are
  // "part1", "part2", ...
  int ListParts(const std::string& archivePath, std::span<ArchiveEntry> entries);

  // Writes the part at `position` into the target folder under its file name. 1 when written
  // (extractedPath = the path written), 0 otherwise with nothing left behind. The first
  // extraction from a message notes where each part lies, when all lie in the message file
  // itself; later ones from the unchanged file write their part from there without walking the
  // message again (shared/archive_cursor.h).
  int ExtractPart(const std::string& archivePath, int position, const std::string& targetFolder,
                  std::string& extractedPath);
};

}  // namespace harrowg9
