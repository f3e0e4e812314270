#pragma once
// The headers of an ARJ archive: finding the archive header (also behind a program stub) and
// reading one header with its CRC-32 (zlib's) checked.
#include <cstdint>
#include <istream>
#include <string>

namespace harrowg9 {

struct ArjHeader {
  std::uint8_t versionMadeBy = 0;
  std::uint8_t versionNeeded = 0;
  std::uint8_t hostSystem = 0;
  std::uint8_t flags = 0;
  std::uint8_t method = 0;
  std::uint8_t fileType = 0;
  std::uint32_t dosTime = 0;  // date in the high word; Unix hosts: seconds since 1970
  std::uint32_t compressedSize = 0;  // archive header: its modification time
  std::uint32_t originalSize = 0;
  std::uint32_t crc = 0;
  std::uint16_t attributes = 0;
  std::string name;
  std::uint64_t dataOffset = 0;  // where the member's data begin

  bool IsFolder() const { return fileType == 3; }
};

// Positions the stream at the archive header; false when none is found in the first 25000 bytes.
bool FindArjArchiveHeader(std::istream& in);

// Reads the header at the stream's position and skips its extended headers. False at the end
// of the archive (a size of 0) or on a damaged header.
bool ReadArjHeader(std::istream& in, ArjHeader& header);

// Whether the member can be decoded: not encrypted, a known method, a file.
bool IsArjMemberSupported(const ArjHeader& header, std::uint8_t archiveVersion);

}  // namespace harrowg9
