#pragma once
// The headers of an LHA archive (levels 0, 1 and 2) and finding the first one behind a
// self-extracting program stub.
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace harrowg9 {

struct LhaHeader {
  std::string method;              // "-lh5-", "-lhd-", ...
  std::uint64_t packedSize = 0;    // the member's data only (level 1: extended headers taken off)
  std::uint32_t originalSize = 0;
  std::uint32_t time = 0;          // levels 0 and 1: DOS date and time; level 2: seconds since 1970
  std::uint8_t attributes = 0;
  std::uint8_t level = 0;
  bool hasCrc = false;
  std::uint16_t crc = 0;           // CRC-16 of the original data
  char systemId = 0;
  std::uint16_t unixMode = 0x81B6;  // a regular file unless an extended header says otherwise
  std::string name;                // folder and name, '/' separated
  std::uint64_t dataOffset = 0;    // where the member's data begin

  bool IsFolder() const { return method == "-lhd-" || (unixMode & 0xF000) == 0x4000; }
  bool IsRegularFile() const { return (unixMode & 0xF000) == 0x8000; }
};

// CRC-16 with the reflected polynomial 0xA001, continuing from `crc` (start with 0).
std::uint16_t LhaCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t size);

// True for names ending in ".com", ".exe" or ".x" (any case).
bool IsSelfExtractorName(std::string_view name);

// Positions the stream at the first level-0 or level-1 header within its first 4096 bytes;
// false (stream back at its start) when there is none.
bool FindLhaStart(std::istream& in);


}  // namespace harrowg9
