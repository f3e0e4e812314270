#pragma once
// Macintosh files encoded with BinHex (".hqx"): BinHex 4.0 (the ':' form) and the older
// hexadecimal form with "***" section lines. A file holds one member; extraction writes its
// data fork, or its resource fork when the data fork is empty. Contract: foreign_reader.h.
// Each call decodes with its own state, so a run left over from one file never reaches the
// next.
#include <string>

#include "records/archive_entry.h"

namespace harrowg9 {

class CHQX {
 public:
  // Names the one entry, which the listing dispatch has filled from the archive file: the name
  // stored in a BinHex 4.0 header ('/' shown as '\'), or for the older form the archive's name
  // less ".hqx". 1, or 0 when the file cannot be opened or its header is not valid.
  int ListEntry(const std::string& archivePath, ArchiveEntry& entry);

  // Writes the fork into the target folder under the member's file name. A BinHex 4.0 fork
  // must match its CRC. 1 when written (extractedPath = the path written), 0 otherwise with
  // nothing left behind.
  int ExtractEntry(const std::string& archivePath, const std::string& targetFolder,
                   std::string& extractedPath);
};

}  // namespace harrowg9
