/*
 * Turns a DIB header into a checked DibFormat and uses that format to move rows between stored
 * bytes and 0x00RRGGBB pixels. ReadDibFormat comes first: the row functions do no checks of their
 * own on depth or width and rely on the masks and colours it filled in. Channels of masked pixels
 * are widened to 8 bits on reading and cut back on writing, while indexed pixels go through the
 * colour table in both directions.
 */
#include "platform/draw/dib_format.h"

#include <cstring>
#include <limits>

#include "platform/draw/nearest_color.h"

namespace platform::draw {

namespace {

// Position of the lowest set bit: 0x03E0 gives 5. An empty mask gives 0; without that test the
// loop would never end.
int MaskShift(DWORD mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Length of the run of ones that starts at the lowest set bit: 0x03E0 is shifted down to 0x1F,
// which gives 5.
int MaskBits(DWORD mask) {
  mask >>= MaskShift(mask);
  int bits = 0;
  while (mask & 1) {
    mask >>= 1;
    ++bits;
  }
  return bits;
}

BYTE ExtractChannel(DWORD pixel, DWORD mask) {
  if (mask == 0) return 0;
  const int bits = MaskBits(mask);
  const DWORD value = (pixel & mask) >> MaskShift(mask);
  // Wider channels keep their top 8 bits: a 10-bit value loses its lowest 2.
  if (bits >= 8) return static_cast<BYTE>(value >> (bits - 8));
  // Widen by repeating the top bits, so full scale stays full scale.
  const DWORD max = (1u << bits) - 1;
  // Half of max is added so that the division rounds. For 5 bits, 16 gives (4080 + 15) / 31 = 132
  // and 31 gives 255.
  return static_cast<BYTE>((value * 255 + max / 2) / max);
}

DWORD InsertChannel(BYTE channel, DWORD mask) {
  if (mask == 0) return 0;
  const int bits = MaskBits(mask);
  // Narrowing drops the low bits, which brings back a 5-bit value widened by ExtractChannel: 132
  // >> 3 is 16 again.
  const DWORD value = bits >= 8 ? static_cast<DWORD>(channel) << (bits - 8) : channel >> (8 - bits);
  return (value << MaskShift(mask)) & mask;
}

}  // namespace

// With a 40-byte header, 8 bits and biClrUsed 0 count 256 entries, 40 + 1024 = 1064 bytes; 16 bits
// with BI_BITFIELDS count three masks, 52 bytes.
std::size_t DibHeaderAndTableBytes(const BITMAPINFOHEADER& header) {
  std::size_t table = 0;
  if (header.biBitCount <= 8) {
    const DWORD full = 1u << header.biBitCount;
    table = (header.biClrUsed != 0 && header.biClrUsed < full ? header.biClrUsed : full) * sizeof(RGBQUAD);
  } else if (header.biCompression == BI_BITFIELDS && header.biSize == 40) {
    table = 3 * sizeof(DWORD);
  }
  return header.biSize + table;
}

std::optional<DibFormat> ReadDibFormat(const BITMAPINFO* info, UINT usage, std::vector<WORD>* paletteIndices) {
  if (info == nullptr) return std::nullopt;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // The smallest LONG has no positive counterpart, so negating it for f.height would overflow.
  if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) {
    return std::nullopt;
  }
  DibFormat f;
  f.width = h.biWidth;
  f.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  f.topDown = h.biHeight < 0;
  f.bitCount = h.biBitCount;
  switch (f.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
  }
  switch (h.biCompression) {
    case BI_RGB: break;
    case BI_RLE8:
      if (f.bitCount != 8 || f.topDown) return std::nullopt;
      break;
    case BI_RLE4:
      if (f.bitCount != 4 || f.topDown) return std::nullopt;
      break;
    case BI_BITFIELDS:
      if (f.bitCount != 16 && f.bitCount != 32) return std::nullopt;
      break;
    default: return std::nullopt;
  }
  if (static_cast<std::int64_t>(f.Stride()) * f.height > kMaxDibBytes) return std::nullopt;
  const BYTE* tail = reinterpret_cast<const BYTE*>(info) + h.biSize;
  if (f.bitCount <= 8) {
    const DWORD full = 1u << f.bitCount;
    if (h.biClrUsed > full) return std::nullopt;
    const DWORD count = h.biClrUsed != 0 ? h.biClrUsed : full;
    if (usage == DIB_PAL_COLORS) {
      if (paletteIndices) paletteIndices->assign(reinterpret_cast<const WORD*>(tail), reinterpret_cast<const WORD*>(tail) + count);
      // The colours stay zero here. The caller has to fill them through a palette from
      // paletteIndices, as DecodeDib does.
      f.colors.resize(count);
    } else {
      f.colors.resize(count);
      std::memcpy(f.colors.data(), tail, count * sizeof(RGBQUAD));
    }
  } else if (h.biCompression == BI_BITFIELDS) {
    f.compression = BI_BITFIELDS;
    std::memcpy(f.masks, tail, sizeof f.masks);
    // One or two empty masks are accepted, and their channels read as 0; with all three empty no
    // pixel could carry a colour.
    if (f.masks[0] == 0 && f.masks[1] == 0 && f.masks[2] == 0) return std::nullopt;
  } else if (f.bitCount == 16) {
    f.masks[0] = 0x7C00;
    f.masks[1] = 0x03E0;
    f.masks[2] = 0x001F;
  } else if (f.bitCount == 32) {
    f.masks[0] = 0xFF0000;
    f.masks[1] = 0xFF00;
    f.masks[2] = 0xFF;
  }
  return f;
}

// x0 counts pixels within the stored row, while `out` is filled from its start. An index past the
// table does not stop the row: that pixel turns black, the rest are still decoded, and only the
// result tells the caller.
bool DecodeRow(const DibFormat& f, const BYTE* row, int x0, int count, std::uint32_t* out) {
  bool inTable = true;
  const auto fromIndex = [&](unsigned index) -> std::uint32_t {
    if (index >= f.colors.size()) {
      inTable = false;
      return 0;
    }
    return RgbOf(f.colors[index]);
  };
  for (int i = 0; i < count; ++i) {
    const int x = x0 + i;
    switch (f.bitCount) {
      // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted right by 5.
      case 1: out[i] = fromIndex((row[x >> 3] >> (7 - (x & 7))) & 1); break;
      case 4: out[i] = fromIndex((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4); break;
      case 8: out[i] = fromIndex(row[x]); break;
      case 16: {
        const DWORD p = row[2 * x] | (row[2 * x + 1] << 8);
        out[i] = (static_cast<std::uint32_t>(ExtractChannel(p, f.masks[0])) << 16) |
                 (static_cast<std::uint32_t>(ExtractChannel(p, f.masks[1])) << 8) | ExtractChannel(p, f.masks[2]);
        break;
      }
      case 24: out[i] = (static_cast<std::uint32_t>(row[3 * x + 2]) << 16) | (row[3 * x + 1] << 8) | row[3 * x]; break;
      case 32: {
        DWORD p;
        std::memcpy(&p, row + 4 * x, 4);
        // Without BI_BITFIELDS the low three bytes already are the pixel, so only the top byte has
        // to be cleared.
        out[i] = f.compression == BI_BITFIELDS
                     ? (static_cast<std::uint32_t>(ExtractChannel(p, f.masks[0])) << 16) |
                           (static_cast<std::uint32_t>(ExtractChannel(p, f.masks[1])) << 8) |
                           ExtractChannel(p, f.masks[2])
                     : p & 0xFFFFFF;
        break;
      }
    }
  }
  return inTable;
}

int NearestColorIndex(const std::vector<RGBQUAD>& colors, std::uint32_t rgb) { return NearestIndex(colors, rgb); }

void EncodeRow(const DibFormat& f, const std::uint32_t* in, int x0, int count, BYTE* row) {
  // No pixel can equal this start value, since the top byte is cut off below. The first pixel
  // therefore always searches the table, and later ones of the same colour as their neighbour
  // reuse its index.
  std::uint32_t lastRgb = 0xFFFFFFFF;
  int lastIndex = 0;
  const auto indexOf = [&](std::uint32_t rgb) {
    if (rgb != lastRgb) {
      lastRgb = rgb;
      lastIndex = NearestColorIndex(f.colors, rgb);
    }
    return lastIndex;
  };
  for (int i = 0; i < count; ++i) {
    const int x = x0 + i;
    const std::uint32_t p = in[i] & 0xFFFFFF;
    switch (f.bitCount) {
      case 1: {
        const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        // Only this pixel's bit changes, so pixels of the row outside x0 to x0 + count - 1 keep
        // their value. The 4-bit case keeps the other half of its byte for the same reason.
        if (indexOf(p) & 1) row[x >> 3] |= bit; else row[x >> 3] &= static_cast<BYTE>(~bit);
        break;
      }
      case 4: {
        const BYTE v = static_cast<BYTE>(indexOf(p) & 0x0F);
        BYTE& cell = row[x >> 1];
        cell = (x & 1) ? static_cast<BYTE>((cell & 0xF0) | v) : static_cast<BYTE>((cell & 0x0F) | (v << 4));
        break;
      }
      case 8: row[x] = static_cast<BYTE>(indexOf(p)); break;
      case 16: {
        const DWORD v = InsertChannel(static_cast<BYTE>(p >> 16), f.masks[0]) |
                        InsertChannel(static_cast<BYTE>(p >> 8), f.masks[1]) |
                        InsertChannel(static_cast<BYTE>(p), f.masks[2]);
        // Low byte first, matching how DecodeRow puts the two bytes together.
        row[2 * x] = static_cast<BYTE>(v);
        row[2 * x + 1] = static_cast<BYTE>(v >> 8);
        break;
      }
      case 24:
        row[3 * x] = static_cast<BYTE>(p);
        row[3 * x + 1] = static_cast<BYTE>(p >> 8);
        row[3 * x + 2] = static_cast<BYTE>(p >> 16);
        break;
      case 32: {
        const DWORD v = f.compression == BI_BITFIELDS ? InsertChannel(static_cast<BYTE>(p >> 16), f.masks[0]) |
                                                            InsertChannel(static_cast<BYTE>(p >> 8), f.masks[1]) |
                                                            InsertChannel(static_cast<BYTE>(p), f.masks[2])
                                                      : p;
        std::memcpy(row + 4 * x, &v, 4);
        break;
      }
    }
  }
}

}  // namespace platform::draw
