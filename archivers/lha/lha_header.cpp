/*
 * Turns the bytes at the stream's current place into an LhaHeader, one member per call. The 21
 * bytes that the levels have in common come first and give the level; levels 0 and 1 then check a
 * byte sum and share the short-header fields, while levels 1 and 2 walk a chain of extended
 * headers that can replace fields already set. After a successful read the stream stands at the
 * member's packed data, so the next header is reached by moving on packedSize bytes.
 */
#include "archivers/lha/lha_header.h"

#include "archivers/lha/clha.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "archivers/shared/little_endian.h"

namespace harrowg9 {
namespace {

constexpr std::size_t kFixedSize = 21;         // up to and including the level byte
constexpr std::size_t kLevel2FixedSize = 26;   // up to and including the first extended size
constexpr std::size_t kStartSearchSize = 4096;
constexpr std::uint8_t kMinStubHeaderSize = 20;

// Extended header types.
constexpr std::uint8_t kExtName = 0x01;
constexpr std::uint8_t kExtFolder = 0x02;
constexpr std::uint8_t kExtAttribute = 0x40;
constexpr std::uint8_t kExtUnixMode = 0x50;
constexpr std::uint8_t kExtUnixTime = 0x54;

bool ReadBytes(std::istream& in, std::uint8_t* out, std::size_t size) {
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size)));
}

bool LooksLikeMethod(const std::uint8_t* at) { return at[0] == '-' && at[4] == '-'; }

std::uint8_t ByteSum(const std::uint8_t* data, std::size_t size) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
  return sum;
}

// Folder names separate with '/', '\' or 0xFF; they come out '/'-separated and ended by '/'.
std::string FolderName(const std::uint8_t* data, std::size_t size) {
  std::string folder(reinterpret_cast<const char*>(data), size);
  for (char& c : folder)
    if (c == '\\' || c == '\xFF') c = '/';
  // An empty folder stays empty; a '/' added to it would make the joined name an absolute one.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Backslashes and 0xFF separate folders in names of older archives; Macintosh archives swap
// ':' and '/'.
void SettleName(LhaHeader& header) {
  for (char& c : header.name) {
    // One chain of tests per character, so a ':' that has just become '/' is not turned back by
    // the last test.
    if (c == '\\' || c == '\xFF') c = '/';
    else if (header.systemId == 'm' && c == ':') c = '/';
    else if (header.systemId == 'm' && c == '/') c = ':';
  }
}

// Reads the chain of extended headers that starts with `nextSize`; returns the bytes they
// took from the stream, or -1 when one is damaged.
std::int64_t ReadExtendedHeaders(std::istream& in, std::uint32_t nextSize, LhaHeader& header) {
  // Kept aside because the name and folder headers may come in either order. The caller must have
  // set the level and system id already, as they decide which types are used below.
  std::string folder;
  std::int64_t taken = 0;
  std::vector<std::uint8_t> data;
  while (nextSize != 0) {
    // The size counts a type byte, the body and the two-byte size of the next header: 8 leaves a
    // body of 5. Below 3, bodySize would wrap around.
    if (nextSize < 3) return -1;
    data.resize(nextSize);
    if (!ReadBytes(in, data.data(), nextSize)) return -1;
    taken += nextSize;
    const std::uint8_t type = data[0];
    const std::uint8_t* body = data.data() + 1;
    const std::size_t bodySize = nextSize - 3;
    const bool dosLike = header.systemId == 0 || header.systemId == 'H' || header.systemId == 'M';
    if (type == kExtName) {
      header.name.assign(reinterpret_cast<const char*>(body), bodySize);
    } else if (type == kExtFolder) {
      folder = FolderName(body, bodySize);
    } else if (type == kExtAttribute && dosLike && bodySize >= 1) {
      header.attributes = body[0];
    } else if (type == kExtUnixMode && header.systemId == 'U' && bodySize >= 2) {
      header.unixMode = static_cast<std::uint16_t>(ReadLittleEndian(body, 2));
    } else if (type == kExtUnixTime && header.systemId == 'U' && bodySize >= 4 && header.level == 2) {
      header.time = ReadLittleEndian(body, 4);
    }
    nextSize = ReadLittleEndian(data.data() + nextSize - 2, 2);
  }
  header.name = folder + header.name;
  return taken;
}

// The name, CRC, system id and level-0 Unix fields that follow the fixed part of a level-0
// or level-1 header; false when the header size does not fit them.
bool ReadShortHeaderFields(const std::vector<std::uint8_t>& bytes, LhaHeader& header) {
  const std::size_t nameLength = bytes[21];
  if (22 + nameLength > bytes.size()) return false;
  header.name.assign(reinterpret_cast<const char*>(&bytes[22]), nameLength);
  // Comes to 20 plus the bytes after the name: 20 means none, 22 a CRC, 24 and up a CRC, a system
  // id and more. A 7-letter name in a header of 31 bytes gives 22.
  const std::size_t rest = bytes.size() - 2 - nameLength;  // header size - n
  if (rest != 20 && rest != 22 && rest < 24) return false;
  const std::uint8_t* after = &bytes[22 + nameLength];
  header.hasCrc = rest >= 22;
  if (header.hasCrc) header.crc = static_cast<std::uint16_t>(ReadLittleEndian(after, 2));
  if (rest >= 24) header.systemId = static_cast<char>(after[2]);
  // Level 0 on Unix: a version byte, the Unix time, then the mode (owner and group follow).
  constexpr std::size_t kUnixModeEnd = 20 + 2 + 1 + 1 + 4 + 2;
  // Counted from `after`, the CRC is at 0, the system id at 2, the version at 3, the time at 4 and
  // the mode at 8, so ten bytes must follow the name.
  if (header.level == 0 && header.systemId == 'U' && rest >= kUnixModeEnd)
    header.unixMode = static_cast<std::uint16_t>(ReadLittleEndian(after + 8, 2));
  return true;
}

}  // namespace

std::uint16_t LhaCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint16_t, 256> table = [] {
    std::array<std::uint16_t, 256> t{};
    // Entry n is n after eight single-bit steps, which lets the loop below take a whole byte per
    // lookup; entry 1 comes out as 0xC0C1.
    for (unsigned n = 0; n < 256; ++n) {
      unsigned c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xA001u ^ (c >> 1) : c >> 1;
      t[n] = static_cast<std::uint16_t>(c);
    }
    return t;
  }();
  for (std::size_t i = 0; i < size; ++i) crc = static_cast<std::uint16_t>(table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}

bool IsSelfExtractorName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.ends_with(".com") || lower.ends_with(".exe") || lower.ends_with(".x");
}

bool FindLhaStart(std::istream& in) {
  std::vector<std::uint8_t> start(kStartSearchSize);
  in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
  const std::size_t have = static_cast<std::size_t>(in.gcount());
  // A file shorter than the search area leaves the stream in a failed state, in which seekg would
  // do nothing.
  in.clear();
  // p is where the method's first '-' would be; the size byte and the checksum are the two bytes
  // before it.
  for (std::size_t p = 2; p + 5 <= have; ++p) {
    const std::uint8_t size = start[p - 2];
    // The bounds test must come before ByteSum, which would otherwise read past the bytes held. A
    // header that crosses the end of the search area is therefore not found.
    if (start[p] != '-' || start[p + 1] != 'l' || start[p + 4] != '-' || size <= kMinStubHeaderSize ||
        p + size > have || ByteSum(&start[p], size) != start[p - 1])
      continue;
    in.seekg(static_cast<std::streamoff>(p - 2));
    return true;
  }
  in.seekg(0);
  return false;
}

bool CLHA::ReadHeader(std::istream& in, LhaHeader& header) {
  header = LhaHeader{};
  const std::streamoff start = in.tellg();
  std::vector<std::uint8_t> bytes(kFixedSize);
  if (start < 0 || !ReadBytes(in, bytes.data(), kFixedSize) || !LooksLikeMethod(&bytes[2])) return false;
  header.level = bytes[20];
  header.method.assign(reinterpret_cast<const char*>(&bytes[2]), 5);
  header.packedSize = ReadLittleEndian(&bytes[7], 4);
  header.originalSize = ReadLittleEndian(&bytes[11], 4);
  header.time = ReadLittleEndian(&bytes[15], 4);
  header.attributes = bytes[19];
  if (header.level == 0 || header.level == 1) {
    const std::size_t total = static_cast<std::size_t>(bytes[0]) + 2;
    // The size byte leaves out itself and the checksum, so 29 means 31 bytes. At least 22 are
    // needed for the name length at bytes[21] to exist.
    if (bytes[0] == 0 || total < kFixedSize + 1) return false;
    bytes.resize(total);
    if (!ReadBytes(in, &bytes[kFixedSize], total - kFixedSize) ||
        ByteSum(&bytes[2], total - 2) != bytes[1] || !ReadShortHeaderFields(bytes, header))
      return false;
    if (header.level == 1) {
      const std::size_t nameLength = bytes[21];
      // 25 is the 20 fixed bytes plus the CRC (2), the system id (1) and the extended size (2),
      // which ends the header.
      if (total - 2 - nameLength < 25) return false;  // no room for the first extended size
      const std::int64_t taken = ReadExtendedHeaders(in, ReadLittleEndian(&bytes[total - 2], 2), header);
      // The level-1 packed size includes the extended headers: 1000 with 30 taken leaves 970.
      // Without this check the subtraction could wrap around.
      if (taken < 0 || static_cast<std::uint64_t>(taken) > header.packedSize) return false;
      header.packedSize -= static_cast<std::uint64_t>(taken);
    }
    header.dataOffset = static_cast<std::uint64_t>(in.tellg());
    SettleName(header);
    return true;
  }
  if (header.level != 2) return false;
  const std::size_t total = ReadLittleEndian(&bytes[0], 2);  // all 16 bits: headers of 256 bytes and more
  if (total < kLevel2FixedSize) return false;
  bytes.resize(kLevel2FixedSize);
  if (!ReadBytes(in, &bytes[kFixedSize], kLevel2FixedSize - kFixedSize)) return false;
  header.hasCrc = true;
  header.crc = static_cast<std::uint16_t>(ReadLittleEndian(&bytes[21], 2));
  header.systemId = static_cast<char>(bytes[23]);
  const std::int64_t taken = ReadExtendedHeaders(in, ReadLittleEndian(&bytes[24], 2), header);
  if (taken < 0 || kLevel2FixedSize + static_cast<std::size_t>(taken) > total) return false;
  // The total counts from the header's first byte and covers the chain, so this seek also skips
  // bytes left between the chain's end and the data.
  header.dataOffset = static_cast<std::uint64_t>(start) + total;
  in.seekg(static_cast<std::streamoff>(header.dataOffset));
  SettleName(header);
  return static_cast<bool>(in);
}

}  // namespace harrowg9
