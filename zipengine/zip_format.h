#pragma once
// Record signatures, fixed sizes, flags and extra-field ids of the ZIP format, and the
// little-endian access every reader and writer uses.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zipengine::format {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kDataDescriptorSignature = 0x08074b50;
// The first four bytes of the first volume of a split set (the same value as the descriptor's).
constexpr std::uint32_t kSplitSignature = 0x08074b50;
// The first four bytes of a set that was to be split but fits one volume.
constexpr std::uint32_t kSingleVolumeMarker = 0x30304b50;

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kMaxCommentSize = 0xFFFF;

// General-purpose flag bits.
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
constexpr std::uint16_t kFlagUtf8 = 0x0800;

constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
constexpr std::uint16_t kMethodAes = 99;

constexpr std::uint16_t kExtraZip64 = 0x0001;
constexpr std::uint16_t kExtraNtfsTimes = 0x000A;
constexpr std::uint16_t kExtraUnicodePath = 0x7075;
constexpr std::uint16_t kExtraExtendedTime = 0x5455;
constexpr std::uint16_t kExtraAes = 0x9901;

constexpr std::uint8_t kHostDos = 0;
constexpr std::uint8_t kHostUnix = 3;
constexpr std::uint8_t kHostNtfs = 11;
constexpr std::uint8_t kHostVfat = 14;

// File type bits of a Unix mode.
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixFolder = 0040000;
constexpr std::uint32_t kUnixSymlink = 0120000;
constexpr std::uint16_t kVersionNeededDefault = 20;
constexpr std::uint16_t kVersionNeededZip64 = 45;
constexpr std::uint16_t kVersionNeededAes = 51;

constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;
constexpr std::uint16_t kMax16 = 0xFFFF;

inline std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t Get64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(Get32(p)) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}

// Stores little-endian values at `at`, which has room for them, and returns what follows: a
// record whose size is known beforehand is written in place, with no bookkeeping per field.
inline char* Store16(char* at, std::uint16_t v) {
  at[0] = static_cast<char>(v & 0xFF);
  at[1] = static_cast<char>(v >> 8);
  return at + 2;
}
inline char* Store32(char* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return at + 4;
}
inline char* Store64(char* at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return at + 8;
}
inline char* StoreBytes(char* at, std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
  return at + bytes.size();
}

// Appends little-endian values to a byte string being built, each in one append: headers are
// built for every member, and byte by byte the string's bookkeeping cost more than the bytes.
inline void Put16(std::string& out, std::uint16_t v) {
  char bytes[2];
  Store16(bytes, v);
  out.append(bytes, sizeof bytes);
}
inline void Put32(std::string& out, std::uint32_t v) {
  char bytes[4];
  Store32(bytes, v);
  out.append(bytes, sizeof bytes);
}
inline void Put64(std::string& out, std::uint64_t v) {
  char bytes[8];
  Store64(bytes, v);
  out.append(bytes, sizeof bytes);
}

}  // namespace zipengine::format
