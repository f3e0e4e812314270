// WriteTiffFile: little-endian, one row per strip, data items before the IFD and the strips
// after it; the whole file is made in memory and stored at once.
#include <cstring>
#include <string>
#include <vector>

#include "common/stored_file_writer.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/tiff_file.h"
#include "lanvik32/image/tiff_lzw_encoder.h"

namespace lanvik32 {

namespace {

// Field types of the IFD entries, taking 2, 4 and 8 bytes a value; the sizes given to `place`
// below follow from them.
constexpr std::uint16_t kShort = 3, kLong = 4, kRational = 5;
constexpr std::uint32_t kMetresPerHundredInches = 3937;  // pixels per metre to dots per inch: x * 100 / 3937

// Both Put helpers overwrite bytes that `out` already has and never grow it, so the string must
// reach past the last byte written. Shifting puts the low byte first whatever the host's byte
// order.
void PutWord(std::string& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<char>(v);
  out[at + 1] = static_cast<char>(v >> 8);
}
void PutLong(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
}

// PackBits: runs of two or more equal bytes, literal stretches up to the next three equal
// bytes; neither longer than 127, and never the header byte -128.
void PackBits(const BYTE* bytes, std::size_t count, std::string& out) {
  std::size_t i = 0;
  while (i < count) {
    std::size_t run = 1;
    while (i + run < count && run < 127 && bytes[i + run] == bytes[i]) ++run;
    if (run >= 2) {
      // The header is 1 - run, from -1 down to -126: three bytes 41 become FE 41. What is left of
      // a longer run is taken up by the next pass.
      out += static_cast<char>(1 - static_cast<int>(run));
      out += static_cast<char>(bytes[i]);
      i += run;
      continue;
    }
    // The byte at `i` differs from the next one or is the last, so `end` moves at least one step
    // and the outer loop cannot stall. A mere pair inside a stretch stays literal: 01 02 02 03
    // becomes 03 01 02 02 03.
    std::size_t end = i;
    while (end < count && end - i < 127 &&
           !(end + 2 < count && bytes[end] == bytes[end + 1] && bytes[end] == bytes[end + 2]))
      ++end;
    out += static_cast<char>(end - i - 1);
    out.append(reinterpret_cast<const char*>(bytes + i), end - i);
    i = end;
  }
}

// Dots per inch as a rational of whole numbers.
void PutResolution(std::string& out, std::size_t at, std::int32_t perMetre, std::uint32_t size) {
  const auto m = static_cast<std::uint64_t>(perMetre);
  // Exact for multiples of 3937: 3937 pixels per metre give 100/1.
  std::uint64_t numerator = m * 100 / kMetresPerHundredInches, denominator = 1;
  if (m % kMetresPerHundredInches != 0) {
    // Scaling by the picture's size keeps a fraction: size 640 at 3000 per metre gives 64000/839,
    // about 76.28, where whole division gives 76.
    numerator = std::uint64_t{size} * 100;
    denominator = std::uint64_t{size} * kMetresPerHundredInches / m;
    // Falls back to the truncated whole number when a part outgrows 32 bits or the denominator
    // comes out as 0: size 1 at 4000 per metre gives 101/1.
    if (denominator == 0 || numerator > UINT32_MAX || denominator > UINT32_MAX) {
      numerator = m * 100 / kMetresPerHundredInches;
      denominator = 1;
    }
  }
  PutLong(out, at, static_cast<std::uint32_t>(numerator));
  PutLong(out, at + 4, static_cast<std::uint32_t>(denominator));
}

// `value` is the value itself when it fits in four bytes, otherwise the file offset where the
// values start.
struct IfdEntry {
  std::uint16_t tag, type;
  std::uint32_t count, value;
};

}  // namespace

int WriteTiffFile(std::string_view path, HGLOBAL dib) {
  ViewerSettingsBlock* block = SettingsBlock();
  LockedDib picture(dib);
  if (block == nullptr || !picture || !picture.HasRows()) return 0;
  const DibLayout& layout = picture.Layout();
  const unsigned d = layout.bitCount;
  if (d != 1 && d != 4 && d != 8 && d != 24) return 0;
  const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(picture.Data());
  const std::uint32_t colors = d <= 8 ? 1u << d : 0;
  const std::uint16_t samples = colors != 0 ? 1 : 3;
  const std::uint16_t bitsPerSample = static_cast<std::uint16_t>(d / samples);
  // Length without the DIB's row padding, rounded up to a whole byte: 10 pixels at 1 bit take 2
  // bytes, 5 pixels at 4 bits take 3.
  const std::size_t rowBytes = (static_cast<std::size_t>(layout.width) * d + 7) / 8;
  const auto width = static_cast<std::uint32_t>(layout.width), strips = static_cast<std::uint32_t>(layout.height);
  const bool compress = block->TiffCompress != 0;
  // PackBits (32773) serves 1-bit pictures, LZW (5) the deeper ones.
  const std::uint16_t compression = !compress ? 1 : bitsPerSample == 1 ? 32773 : 5;
  block->TiffSamplesPerPixel = samples;
  block->TiffRowBytes = static_cast<std::uint32_t>(rowBytes);
  block->TiffRowsPerStrip = 1;

  // Data items after the header, each at the next free offset.
  std::uint32_t next = 8;
  // Offsets start at 8, so a 0 in the variables below can stand for an absent item. Every size
  // asked for is even, which keeps the items and the IFD on the word boundaries TIFF wants.
  auto place = [&next](std::uint32_t bytes) {
    const std::uint32_t at = next;
    next += bytes;
    return at;
  };
  const std::uint32_t bitsAt = samples == 3 ? place(6) : 0;
  const std::uint32_t offsetsAt = strips > 1 ? place(4 * strips) : 0;
  const std::uint32_t countsAt = strips > 1 ? place(4 * strips) : 0;
  const std::uint32_t xAt = header.biXPelsPerMeter != 0 ? place(8) : 0;
  const std::uint32_t yAt = header.biYPelsPerMeter != 0 ? place(8) : 0;
  const bool withMap = colors != 0 && d > 1;
  const std::uint32_t mapAt = withMap ? place(6 * colors) : 0;

  // TIFF wants the tags in rising order, so the optional entries are appended in order after 279.
  // Three bit depths need six bytes, so for 24-bit pictures entry 258 holds an offset.
  std::vector<IfdEntry> entries = {
      {254, kLong, 1, 0},
      {256, kLong, 1, width},
      {257, kLong, 1, strips},
      {258, kShort, samples, samples == 3 ? bitsAt : bitsPerSample},
      {259, kShort, 1, compression},
      {262, kShort, 1, bitsPerSample == 1 ? 1u : samples == 3 ? 2u : 3u},
      {273, kLong, strips, offsetsAt},
      {277, kShort, 1, samples},
      {278, kLong, 1, 1},
      {279, kLong, strips, countsAt},
  };
  if (xAt != 0) entries.push_back({282, kRational, 1, xAt});
  if (yAt != 0) entries.push_back({283, kRational, 1, yAt});
  if (xAt != 0 || yAt != 0) entries.push_back({296, kShort, 1, 2});
  if (withMap) entries.push_back({320, kShort, 3 * colors, mapAt});
  const std::uint32_t ifdAt = next;
  // Entry count, 12 bytes an entry, and the offset of a next IFD, left 0 for none. A 24-bit
  // picture of two rows without resolution has its IFD at 30 and, with ten entries, its first
  // strip at 156.
  next += 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;

  std::string out(next, '\0');
  out[0] = out[1] = 'I';
  PutWord(out, 2, 42);
  PutLong(out, 4, ifdAt);
  if (samples == 3)
    for (int i = 0; i < 3; ++i) PutWord(out, bitsAt + 2 * i, 8);
  if (xAt != 0) PutResolution(out, xAt, header.biXPelsPerMeter, width);
  if (yAt != 0) PutResolution(out, yAt, header.biYPelsPerMeter, strips);
  for (std::uint32_t i = 0; withMap && i < colors; ++i) {
    // A colour table shorter than the depth allows is filled up with black, since the map must
    // hold 2^d entries.
    const RGBQUAD c = i < layout.colors ? picture.Colors()[i] : RGBQUAD{};
    // The map holds all reds, then all greens, then all blues. The factor 257 spreads 0-255 over
    // the full 16 bits: 255 becomes 65535.
    PutWord(out, mapAt + 2 * i, static_cast<std::uint16_t>(c.rgbRed * 257));
    PutWord(out, mapAt + 2 * (colors + i), static_cast<std::uint16_t>(c.rgbGreen * 257));
    PutWord(out, mapAt + 2 * (2 * colors + i), static_cast<std::uint16_t>(c.rgbBlue * 257));
  }
  PutWord(out, ifdAt, static_cast<std::uint16_t>(entries.size()));
  // Positions rather than pointers, because `out` grows with each strip and may move.
  std::size_t offsetSlot = offsetsAt, countSlot = countsAt;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = ifdAt + 2 + 12 * i;
    PutWord(out, at, entries[i].tag);
    PutWord(out, at + 2, entries[i].type);
    PutLong(out, at + 4, entries[i].count);
    if (entries[i].type == kShort && entries[i].count == 1) PutWord(out, at + 8, static_cast<std::uint16_t>(entries[i].value));
    else PutLong(out, at + 8, entries[i].value);
    // A single strip keeps its offset and length in the entries themselves.
    if (strips == 1 && entries[i].tag == 273) offsetSlot = at + 8;
    if (strips == 1 && entries[i].tag == 279) countSlot = at + 8;
  }

  // The encoder gets a real row size only when LZW is used, and its error is checked only then.
  TiffLzwEncoder lzw(compress && compression == 5 ? rowBytes : 0);
  if (compress && compression == 5 && lzw.Error() != kTiffLzwDone) return 0;
  for (std::uint32_t y = 0; y < strips; ++y) {
    const BYTE* row = picture.PictureRow(static_cast<LONG>(y));
    const std::size_t start = out.size();
    if (!compress) out.append(reinterpret_cast<const char*>(row), rowBytes);
    else if (compression == 32773) PackBits(row, rowBytes, out);
    else if (lzw.EncodeStrip(row, rowBytes, out) != kTiffLzwDone) return 0;
    // Checked before the casts below, so each strip's offset and length fit their 32-bit fields.
    if (out.size() > UINT32_MAX) return 0;
    PutLong(out, offsetSlot, static_cast<std::uint32_t>(start));
    PutLong(out, countSlot, static_cast<std::uint32_t>(out.size() - start));
    offsetSlot += 4;
    countSlot += 4;
  }
  // Set before the file is stored, so it holds the full length even when storing fails.
  block->TiffNextOffset = static_cast<std::uint32_t>(out.size());
  return WriteStoredFile(path, out) ? 1 : 0;
}

}  // namespace lanvik32
