/*
 * Recognizes the compressed format by its two magic bytes and, for gzip, parses the
 * variable-length header so that the input ends up at the first compressed byte. ReadHeader serves
 * the start of a file and ReadGzMemberHeader the members joined after it; both go through
 * ReadGzipFields. HeaderBytes records what is read on the way, since the optional header CRC
 * covers those bytes.
 */
#include "archivers/gzip/gz_header.h"

#include <zlib.h>

#include <vector>

#include "archivers/gzip/cgz.h"

namespace harrowg9 {
namespace {

constexpr std::uint8_t kMagic0 = 0x1F;
constexpr std::uint8_t kGzipMagic1 = 0x8B;
// Accepted only at the start of a file; the members that follow must carry 0x8B.
constexpr std::uint8_t kOldGzipMagic1 = 0x9E;
constexpr std::uint8_t kLzwMagic1 = 0x9D;
constexpr std::uint8_t kPackMagic1 = 0x1E;
constexpr std::uint8_t kLzhMagic1 = 0xA0;

// Flag bits of a gzip member header.
constexpr int kFlagHeaderCrc = 0x02;
constexpr int kFlagExtra = 0x04;
constexpr int kFlagName = 0x08;
constexpr int kFlagComment = 0x10;
constexpr int kFlagEncrypted = 0x20;
constexpr int kFlagsReserved = 0xC0;

// Stored names beyond this are cut (the entry record holds far less).
constexpr std::size_t kMaxStoredName = 4096;

// Reads header bytes and keeps them for the header CRC.
class HeaderBytes {
 public:
  explicit HeaderBytes(GzInput& input) : input_(input) {}
  int Byte() {
    const int value = input_.ReadByte();
    // The end of input comes back as a negative value and must not enter the CRC.
    if (value >= 0) bytes_.push_back(static_cast<std::uint8_t>(value));
    return value;
  }
  // For the magic bytes, which were read before this object existed but count towards the CRC.
  void Keep(std::uint8_t value) { bytes_.push_back(value); }
  // Reads a zero-terminated text; false when the input ends first.
  bool Text(std::string* out) {
    for (int value; (value = Byte()) != 0;) {
      if (value < 0) return false;
      // Past the limit bytes are still read and kept for the CRC, only no longer stored, so the
      // input stays in step with the header.
      if (out != nullptr && out->size() < kMaxStoredName) out->push_back(static_cast<char>(value));
    }
    return true;
  }
  std::uint16_t Crc16() const {
    // The header CRC is the low 16 bits of the ordinary CRC-32.
    return static_cast<std::uint16_t>(
        crc32(crc32(0, nullptr, 0), bytes_.data(), static_cast<uInt>(bytes_.size())));
  }

 private:
  GzInput& input_;
  std::vector<std::uint8_t> bytes_;
};

bool ReadGzipFields(GzInput& input, std::uint8_t magic1, GzHeader& header) {
  HeaderBytes bytes(input);
  bytes.Keep(kMagic0);
  bytes.Keep(magic1);
  const int method = bytes.Byte();
  const int flags = bytes.Byte();
  if (method < 0 || flags < 0 || (flags & (kFlagEncrypted | kFlagsReserved))) return false;
  std::uint32_t time = 0;
  for (int i = 0; i < 4; ++i) {
    const int value = bytes.Byte();
    if (value < 0) return false;
    // Least significant byte first: 78 56 34 12 gives 0x12345678.
    time |= static_cast<std::uint32_t>(value) << (8 * i);
  }
  if (bytes.Byte() < 0 || bytes.Byte() < 0) return false;  // extra flags, system
  // The optional fields carry no tags, so they must be read in exactly this order: extra, name,
  // comment, CRC.
  if (flags & kFlagExtra) {
    const int low = bytes.Byte(), high = bytes.Byte();
    if (low < 0 || high < 0) return false;
    // The length is low byte first: 04 01 means 260 bytes to skip.
    for (int length = low | (high << 8); length > 0; --length)
      if (bytes.Byte() < 0) return false;
  }
  std::optional<std::string> name;
  if (flags & kFlagName) {
    name.emplace();
    if (!bytes.Text(&*name)) return false;
  }
  if ((flags & kFlagComment) && !bytes.Text(nullptr)) return false;
  if (flags & kFlagHeaderCrc) {
    // Computed before the stored CRC is read, and those two bytes come straight from input,
    // because the CRC does not cover itself.
    const std::uint16_t expected = bytes.Crc16();
    const int low = input.ReadByte(), high = input.ReadByte();
    if (low < 0 || high < 0 || (low | (high << 8)) != expected) return false;
  }
  // The caller's header is touched only after the checks have passed.
  header.method = method;
  header.isGzip = true;
  header.modificationTime = time;
  header.storedName = std::move(name);
  return true;
}

}  // namespace

GzHeader CGZ::ReadHeader(GzInput& input) {
  GzHeader header;
  const int magic0 = input.ReadByte();
  const int magic1 = input.ReadByte();
  // The default header has method -1, which callers take as a refusal.
  if (magic0 != kMagic0 || magic1 < 0) return header;
  switch (magic1) {
    case kGzipMagic1:
    case kOldGzipMagic1:
      if (!ReadGzipFields(input, static_cast<std::uint8_t>(magic1), header)) header = GzHeader{};
      break;
    case kLzwMagic1: header.method = kGzMethodLzw; break;
    case kPackMagic1: header.method = kGzMethodPack; break;
    case kLzhMagic1: header.method = kGzMethodLzh; break;
    default: break;
  }
  return header;
}

bool ReadGzMemberHeader(GzInput& input, GzHeader& header) {
  GzHeader next;
  if (!ReadGzipFields(input, kGzipMagic1, next)) return false;
  // Only the method is handed on; a later member's name and time are dropped, since the file
  // counts as one member.
  header.method = next.method;
  return true;
}

}  // namespace harrowg9
