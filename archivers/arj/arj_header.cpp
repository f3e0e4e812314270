// The headers of an ARJ archive: finding the archive header (also behind a program stub),
// reading one header with its CRC-32 (zlib's) checked, and which members can be decoded.
#include "archivers/arj/carj.h"

#include <zlib.h>

#include <vector>

#include "archivers/shared/little_endian.h"

namespace harrowg9 {
namespace {

constexpr std::uint8_t kIdLow = 0x60, kIdHigh = 0xEA;
constexpr std::uint32_t kMaxBasicHeaderSize = 2600;
constexpr std::uint64_t kSearchLimit = 25000;
constexpr std::uint8_t kFlagEncrypted = 0x01;
constexpr std::uint8_t kFlagSlashPath = 0x10;
constexpr std::size_t kFixedFieldsSize = 30;

bool ReadBytes(std::istream& in, std::vector<std::uint8_t>& bytes, std::size_t size) {
  bytes.resize(size);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)));
}

}  // namespace

bool CARJ::FindHeader(std::istream& in) {
  std::vector<std::uint8_t> start(static_cast<std::size_t>(kSearchLimit + 4 + kMaxBasicHeaderSize));
  in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
  const std::size_t have = static_cast<std::size_t>(in.gcount());
  in.clear();
  for (std::size_t at = 0; at + 4 <= have && at < kSearchLimit; ++at) {
    if (start[at] != kIdLow || start[at + 1] != kIdHigh) continue;
    const std::uint32_t size = ReadLittleEndian(&start[at + 2], 2);
    if (size == 0 || size > kMaxBasicHeaderSize || at + 4 + size + 4 > have) continue;
    if (crc32(0, &start[at + 4], size) != ReadLittleEndian(&start[at + 4 + size], 4)) continue;
    in.seekg(static_cast<std::streamoff>(at));
    return true;
  }
  return false;
}

bool CARJ::ReadHeader(std::istream& in, ArjHeader& header) {
  std::vector<std::uint8_t> bytes;
  if (!ReadBytes(in, bytes, 4) || bytes[0] != kIdLow || bytes[1] != kIdHigh) return false;
  const std::uint32_t size = ReadLittleEndian(&bytes[2], 2);
  if (size == 0 || size > kMaxBasicHeaderSize) return false;
  std::vector<std::uint8_t> basic, crc;
  if (!ReadBytes(in, basic, size) || !ReadBytes(in, crc, 4) ||
      crc32(0, basic.data(), size) != ReadLittleEndian(crc.data(), 4))
    return false;
  const std::size_t firstSize = basic[0];
  if (firstSize < kFixedFieldsSize || firstSize > size) return false;
  header.versionMadeBy = basic[1];
  header.versionNeeded = basic[2];
  header.hostSystem = basic[3];
  header.flags = basic[4];
  header.method = basic[5];
  header.fileType = basic[6];
  header.dosTime = ReadLittleEndian(&basic[8], 4);
  header.compressedSize = ReadLittleEndian(&basic[12], 4);
  header.originalSize = ReadLittleEndian(&basic[16], 4);
  header.crc = ReadLittleEndian(&basic[20], 4);
  header.attributes = static_cast<std::uint16_t>(ReadLittleEndian(&basic[26], 2));
  header.name.clear();
  for (std::size_t at = firstSize; at < size && basic[at] != 0; ++at) {
    char c = static_cast<char>(basic[at]);
    if (header.hostSystem != 0) c = static_cast<char>(c & 0x7F);
    if ((header.flags & kFlagSlashPath) != 0 && c == '/') c = '\\';
    header.name += c;
  }
  for (;;) {  // extended headers
    std::vector<std::uint8_t> extendedSize;
    if (!ReadBytes(in, extendedSize, 2)) return false;
    const std::uint32_t extended = ReadLittleEndian(extendedSize.data(), 2);
    if (extended == 0) break;
    in.seekg(extended + 4, std::ios::cur);
    if (!in) return false;
  }
  header.dataOffset = static_cast<std::uint64_t>(in.tellg());
  return true;
}

bool CARJ::CheckSupported(const ArjHeader& header, std::uint8_t archiveVersion) {
  constexpr std::uint8_t kMaxVersionNeeded = 3;
  return header.versionNeeded <= kMaxVersionNeeded && (header.flags & kFlagEncrypted) == 0 &&
         header.method <= 4 && !(header.method == 4 && archiveVersion == 1) &&
         (header.fileType == 0 || header.fileType == 1);
}

}  // namespace harrowg9
