#pragma once
// LHA archives (".lzh"; also inside self-extracting programs named ".com", ".exe" or ".x"):
// header levels 0, 1 and 2; members stored or packed with -lh1- to -lh7-, -lzs- and
// -lz5-, each checked against its CRC-16. Contract: foreign_reader.h.
#include <istream>
#include <span>
#include <string>

#include "archivers/decoders/lz_window.h"
#include "archivers/lha/lha_header.h"
#include "records/archive_entry.h"

namespace harrowg9 {

class CLHA {
 public:
  // Number of headers; 0 when the archive cannot be read.
  int CountEntries(const std::string& archivePath);

  // Fills up to entries.size() entries (position, folder and name, sizes, CRC-16, the foreign
  // method 99, attribute byte, member time) and returns how many; 0 when the archive cannot be
  // read.
  int ListEntries(const std::string& archivePath, std::span<ArchiveEntry> entries);

  // Writes the member at `position`, which must still carry the listed name (any case; an
  // empty listed name is not checked), below the target folder: with keep-folders under its
  // stored folders, which are created, and a folder member as that folder. The file gets the
  // member's time and attribute bits. 1 when written and its CRC-16 matched (extractedPath =
  // the path written), 0 otherwise with nothing left behind.
  int ExtractEntry(const std::string& archivePath, const std::string& listedName, int position,
                   bool keepFolders, const std::string& targetFolder, std::string& extractedPath);

  // Reads the header at the stream's position and leaves the stream at the member's data.
  // False at the end of the archive or on a damaged header.
  static bool ReadHeader(std::istream& in, LhaHeader& header);

  // Reads the member's packed data from the stream (positioned at them, and never past them)
  // and writes its original size in decoded bytes. False (last error set) on damaged or short
  // data or a failed write.
  static bool Decode(std::istream& in, const LhaHeader& header, const LzWrite& write);
};

}  // namespace harrowg9
