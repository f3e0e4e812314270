#pragma once
// Single-member compressed files of the Unix family: gzip (also several members joined one
// after another), compress (LZW), pack and SCO compress -H (LZH). The file always lists as one
// member. Contract: foreign_reader.h.
#include <string>

#include "records/archive_entry.h"

namespace harrowg9 {

class CGZ {
 public:
  // Fills the one entry. 1, or 0 when the file cannot be read, is truncated or is not of the
  // family. Deflate members list their size and CRC from the trailer and their stored name
  // (when there is none: the archive's name less its extension, marked as made from it).
  int ListEntry(const std::string& archivePath, ArchiveEntry& entry);

  // Decodes the file into the target folder under its stored name, else the listed name (an
  // empty listed name is first filled with the archive's name less its extension). The
  // output takes the member's time and the archive's permission bits. 1 when written
  // (extractedPath = the path written), 0 otherwise with nothing left behind.
  int ExtractEntry(const std::string& archivePath, std::string& listedName,
                   const std::string& targetFolder, std::string& extractedPath);
};

}  // namespace harrowg9
