#pragma once
// The fields of one ARJ header (archive header or file header), as CARJ::ReadHeader reads them.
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

}  // namespace harrowg9
