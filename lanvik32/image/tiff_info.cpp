// ReadTiffInfo: the library's own IFD walk, every offset and count checked against the file.
#include <cstring>
#include <set>

#include "lanvik32/image/decoded_image_info.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/tiff_file.h"

namespace lanvik32 {

namespace {

// Bounds the walk along a chain of IFDs that never repeats an offset but goes on and on.
constexpr int kMaxIfds = 64;
constexpr unsigned kUncompressedText = 39, kCompressedText = 73, kCcittText = 248, kFax3Text = 249,
                   kFax4Text = 250, kPackbitsText = 251;

enum TiffTag : std::uint16_t {
  kNewSubfileType = 254,
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kSamplesPerPixel = 277,
};

// Bytes of one value of a field type; 0 for types the walk does not read.
unsigned TypeSize(std::uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                  // SHORT, SSHORT
    case 4: case 9: case 11: return 4;         // LONG, SLONG, FLOAT
    case 5: case 10: case 12: return 8;        // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;
  }
}

// Reads at absolute offsets and decodes numbers in the file's byte order. If the size cannot be
// had, length_ stays 0 and reads of one byte or more fail.
class TiffInput {
 public:
  explicit TiffInput(platform::FileHandle file) : file_(file) {
    platform::LONGLONG size = 0;
    if (platform::GetFileSizeEx(file, &size)) length_ = static_cast<std::uint64_t>(size);
  }
  std::uint64_t Length() const { return length_; }
  bool Read(std::uint64_t offset, void* buffer, std::size_t count) {
    // Compared in two steps so that offset + count cannot overflow. With a length of 100, 12 bytes
    // at offset 96 are refused because 12 exceeds the 4 that are left.
    if (offset > length_ || count > length_ - offset) return false;
    platform::LONGLONG position = 0;
    platform::DWORD read = 0;
    // Seeks before each read, so callers need not care where the file pointer stands; it is left
    // after the bytes read. A short read counts as a failure.
    return platform::SetFilePointerEx(file_, static_cast<platform::LONGLONG>(offset), &position, platform::FILE_BEGIN) &&
           platform::ReadFile(file_, buffer, static_cast<platform::DWORD>(count), &read) && read == count;
  }
  std::uint16_t Word(const BYTE* p) const {
    return bigEndian ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
  }
  std::uint32_t Long(const BYTE* p) const {
    // The top byte is widened to unsigned first: as a plain int, a value of 128 or more shifted by
    // 24 would reach the sign bit.
    return bigEndian ? std::uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3]
                     : std::uint32_t{p[3]} << 24 | p[2] << 16 | p[1] << 8 | p[0];
  }
  // An entry's first value: inline values sit at the start of the value field.
  std::uint32_t Value(std::uint16_t type, const BYTE* field) const {
    // The type decides the width because short values are left-aligned in the field. A big-endian
    // SHORT 8 is stored as 00 08 00 00; read as a LONG it would be 0x80000.
    switch (TypeSize(type)) {
      case 1: return field[0];
      case 2: return Word(field);
      default: return Long(field);
    }
  }
  bool bigEndian = false;

 private:
  platform::FileHandle file_;
  std::uint64_t length_ = 0;
};

// 0 stands for a scheme without a text, and ReadTiffInfo then leaves the caller's text field
// alone.
unsigned CompressionText(std::uint32_t compression) {
  switch (compression) {
    case 0: case 1: return kUncompressedText;
    case 2: return kCcittText;
    case 3: return kFax3Text;
    case 4: return kFax4Text;
    case 5: return kCompressedText;
    case 32773: return kPackbitsText;
    default: return 0;
  }
}

}  // namespace

void SwapWords(const void* source, void* target, std::size_t count) {
  const auto* in = static_cast<const BYTE*>(source);
  auto* out = static_cast<BYTE*>(target);
  for (std::size_t i = 0; i < count; ++i) {
    // Both bytes are fetched before either is stored, which is what makes swapping in place work.
    const BYTE a = in[i * 2], b = in[i * 2 + 1];
    out[i * 2] = b;
    out[i * 2 + 1] = a;
  }
}

void SwapLongs(const void* source, void* target, std::size_t count) {
  const auto* in = static_cast<const BYTE*>(source);
  auto* out = static_cast<BYTE*>(target);
  for (std::size_t i = 0; i < count; ++i) {
    BYTE v[4];
    // The copy in v keeps the four source bytes intact while the target, possibly the same memory,
    // is overwritten.
    std::memcpy(v, in + i * 4, 4);
    for (int k = 0; k < 4; ++k) out[i * 4 + k] = v[3 - k];
  }
}

void CopyTiffEntry(void* target, const void* source) { std::memmove(target, source, 12); }

int ReadTiffInfo(platform::FileHandle file, ViewerImageInfo* info) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (info == nullptr || block == nullptr) return 0;
  TiffInput input(file);
  BYTE header[8];
  if (!input.Read(0, header, sizeof header)) return 0;
  // The byte order has to be known before the first call of Word or Long, the check for 42
  // included.
  if (header[0] == 'M' && header[1] == 'M') input.bigEndian = true;
  else if (header[0] != 'I' || header[1] != 'I') return 0;
  if (input.Word(header + 2) != 42) return 0;
  block->TiffBigEndian = input.bigEndian ? 1 : 0;

  // Compression and samples start at the values that hold when their tags are absent. Bits per
  // sample starts at 0, so a file that never states it is refused after the walk.
  std::uint32_t width = 0, height = 0, compression = 1, samples = 1, bitsPerSample = 0;
  std::set<std::uint32_t> visited;
  std::uint32_t offset = input.Long(header + 4);
  // Inserting the offset both detects a loop and counts the IFDs: the 64th is still read, the 65th
  // ends the walk. Ending here is no failure; the values gathered so far are judged below.
  while (offset != 0 && offset < input.Length() && visited.insert(offset).second &&
         visited.size() <= kMaxIfds) {
    BYTE countBytes[2];
    if (!input.Read(offset, countBytes, 2)) return 0;
    const std::uint16_t count = input.Word(countBytes);
    // Reset for each IFD, so one without this tag counts as the full picture.
    std::uint32_t subfileType = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
      BYTE entry[12];
      if (!input.Read(offset + 2 + std::uint64_t{i} * 12, entry, sizeof entry)) return 0;
      const std::uint16_t tag = input.Word(entry);
      const std::uint16_t type = input.Word(entry + 2);
      const std::uint32_t valueCount = input.Long(entry + 4);
      // Widened to 64 bits before multiplying, since a count near 2^32 times 8 would wrap and look
      // small.
      const std::uint64_t dataBytes = std::uint64_t{valueCount} * TypeSize(type);
      // Values too big for the entry lie elsewhere in the file, and must lie inside it.
      if (dataBytes > 4 && (input.Long(entry + 8) > input.Length() || dataBytes > input.Length() - input.Long(entry + 8)))
        continue;
      const std::uint32_t value = input.Value(type, entry + 8);
      switch (tag) {
        case kNewSubfileType: subfileType = value; break;
        case kImageWidth: width = value; break;
        case kImageLength: height = value; break;
        case kCompression: compression = value; break;
        case kSamplesPerPixel: samples = value; break;
        case kBitsPerSample:
          // Three SHORTs take 6 bytes and do not fit, so for RGB the field holds an offset. Only
          // the first value is read and stands for all samples: 8, 8, 8 gives 8, and later 3 * 8 =
          // 24 bits.
          if (dataBytes > 4) {
            BYTE first[2];
            if (!input.Read(input.Long(entry + 8), first, 2)) return 0;
            bitsPerSample = input.Word(first);
          } else {
            bitsPerSample = value;
          }
          break;
        default: break;
      }
    }
    // A non-zero type, such as a reduced-resolution copy, sends the walk on to the next IFD.
    if (subfileType == 0) break;
    BYTE next[4];
    // The link to the next IFD follows the last entry: for 10 entries at offset 8 it lies at 8 + 2
    // + 120 = 130.
    if (!input.Read(offset + 2 + std::uint64_t{count} * 12, next, 4)) return 0;
    offset = input.Long(next);
  }
  // Both checks come before the first write to info, so a refused file leaves the caller's
  // structure untouched.
  if (samples < 1 || samples > 3) return 0;
  const std::uint32_t bits = samples * bitsPerSample;
  if (bits == 0 || bits > 48) return 0;
  block->TiffSamplesPerPixel = static_cast<std::uint16_t>(samples);
  info->ImageWidth = width;
  info->ImageHeight = height;
  info->ImagePlanes = 1;
  // 8 bits give 256 colours. From 24 bits on the count stays at 2^24, which also keeps the shift
  // below the width of the type for depths up to 48.
  info->ImageColorCount = bits >= 24 ? 0x1000000u : 1u << bits;
  block->ImageBitDepth = static_cast<std::uint16_t>(bits);
  block->ImageCompression = 0;
  if (const unsigned text = CompressionText(compression); text != 0) CopyCompressionText(info->ImageCompressionText, text);
  return 1;
}

}  // namespace lanvik32
