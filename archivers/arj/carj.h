#pragma once
// ARJ archives (also behind a self-extracting stub of under 25000 bytes): stored members and
// members packed with methods 1 to 4, each checked against its CRC-32. Contract:
// foreign_reader.h.
#include <cstdint>
#include <istream>
#include <span>
#include <string>

#include "archivers/arj/arj_header.h"
#include "platform/base/win_types.h"
#include "records/archive_entry.h"

namespace harrowg9 {

class CARJ {
 public:
  // Number of file headers; 0 when no archive header is found.
  int CountEntries(const std::string& archivePath);

  // Fills up to entries.size() entries (name, sizes, CRC-32, member time; folder entries marked
  // as folders; entry index 0) and returns how many;
  // `listingTime` gets the archive's modification time (its local DOS time as UTC).
  int ListEntries(const std::string& archivePath, std::span<ArchiveEntry> entries,
                  platform::FILETIME& listingTime);

  // Writes the member at `position` below the target folder (with keep-folders under its
  // stored folders, which are created) with its time and attributes. Encrypted members and
  // unknown methods are refused; a folder entry is created with keep-folders (without, there is
  // nothing to write). 1 when written and its CRC-32 matched (extractedPath = the path
  // written), 0 otherwise with nothing left behind.
  int ExtractEntry(const std::string& archivePath, const std::string& listedName, int position,
                   bool keepFolders, const std::string& targetFolder, std::string& extractedPath);

  // Positions the stream at the archive header; false when none is found in the first 25000
  // bytes.
  static bool FindHeader(std::istream& in);

  // Reads the header at the stream's position and skips its extended headers. False at the end
  // of the archive (a size of 0) or on a damaged header.
  static bool ReadHeader(std::istream& in, ArjHeader& header);

  // Whether the member can be decoded: not encrypted, a known method, a file.
  static bool CheckSupported(const ArjHeader& header, std::uint8_t archiveVersion);
};

}  // namespace harrowg9
