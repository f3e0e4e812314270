/*
 * Reads a cabinet's file records directly: it checks the signature, takes the records' offset and
 * count from the header and walks the variable-length records in order. A short read or an
 * overlong name gives nothing rather than a partial list, because CabinetReader pairs these
 * records with libmspack's members by position.
 */
#include "platform/cab/cabinet_file_table.h"

#include <fstream>

#include "platform/base/regular_file_open.h"

namespace platform {
namespace {

// Header offsets of the fields needed to reach the file records.
constexpr std::size_t kHeaderSize = 36;
constexpr std::size_t kFilesOffsetAt = 16;
constexpr std::size_t kFileCountAt = 28;
constexpr std::size_t kFileRecordFixedSize = 16;
constexpr std::size_t kFolderIndexAt = 8;
constexpr std::size_t kMaxNameLength = 256;

// Starts at the highest byte, so the host's byte order does not matter: bytes 34 12 give 0x12,
// then 0x1234.
std::uint32_t Little(const unsigned char* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

}  // namespace

std::optional<std::vector<CabinetFileRecord>> ReadCabinetFileTable(const std::string& posixPath) {
  std::ifstream in = OpenRegularFileStream(posixPath);
  unsigned char header[kHeaderSize];
  if (!in.read(reinterpret_cast<char*>(header), kHeaderSize) || header[0] != 'M' ||
      header[1] != 'S' || header[2] != 'C' || header[3] != 'F')
    return std::nullopt;
  const std::uint32_t filesOffset = Little(header + kFilesOffsetAt, 4);
  const std::uint32_t fileCount = Little(header + kFileCountAt, 2);
  in.seekg(filesOffset);
  std::vector<CabinetFileRecord> records;
  for (std::uint32_t n = 0; n < fileCount; ++n) {
    unsigned char fixed[kFileRecordFixedSize];
    if (!in.read(reinterpret_cast<char*>(fixed), kFileRecordFixedSize)) return std::nullopt;
    CabinetFileRecord record;
    record.folderIndex = static_cast<std::uint16_t>(Little(fixed + kFolderIndexAt, 2));
    // The name ends at a zero byte. An int keeps EOF distinct from the byte 0xFF.
    for (int c; (c = in.get()) != 0;) {
      if (c == EOF || record.name.size() >= kMaxNameLength) return std::nullopt;
      record.name += static_cast<char>(c);
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace platform
