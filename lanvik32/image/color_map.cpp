/*
 * Picks the colours that occur most often in a 16-, 24- or 32-bit picture. PopularityColors sorts
 * the pixels into 65536 cells of 5 red, 6 green and 5 blue bits, ranks the cells by count and
 * turns the leading ones back into colours. `made` is set only at the end, so a picture whose
 * format or masks do not suit comes back without it.
 */
#include "lanvik32/image/color_map.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "lanvik32/image/dib_colors.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kCells = 65536;

// Red 255, green 128, blue 64 give 31 << 11 | 32 << 5 | 8 = 64520.
std::size_t CellOf(BYTE red, BYTE green, BYTE blue) {
  return (std::size_t{red} >> 3 << 11) | (std::size_t{green} >> 2 << 5) | (blue >> 3);
}

// Stops at 65535, as wrapping to 0 would rank the commonest colour last.
void Count(std::vector<std::uint16_t>& counts, std::size_t cell) {
  if (counts[cell] != UINT16_MAX) ++counts[cell];
}

// A mask's channel on the 0-255 scale; masks wider than 8 bits lose their lowest bits.
struct MaskChannel {
  int shift = 0;
  int bits = 0;
  // A 10-bit mask 0x3FF00000 has shift 20 and becomes shift 22 with 8 bits.
  bool Prepare(DWORD mask) {
    if (!ContiguousMask(mask, shift, bits)) return false;
    if (bits > 8) {
      shift += bits - 8;
      bits = 8;
    }
    return true;
  }
  // A 5-bit channel tops out at 31 << 3 = 248, not 255.
  BYTE Of(DWORD pixel) const { return static_cast<BYTE>(((pixel >> shift) & ((1u << bits) - 1)) << (8 - bits)); }
};

}  // namespace

ColorMapResult PopularityColors(const BYTE* dib, const DibLayout& layout, unsigned colors) {
  ColorMapResult result;
  const int bits = layout.bitCount;
  if (layout.headerSize == 12 || (bits != 16 && bits != 24 && bits != 32)) return result;
  std::vector<std::uint16_t> counts(kCells, 0);
  const BYTE* pixels = dib + layout.bitsOffset;
  if (bits == 24) {
    for (LONG row = 0; row < layout.height; ++row) {
      const BYTE* p = pixels + static_cast<std::size_t>(row) * layout.rowBytes;
      for (LONG x = 0; x < layout.width; ++x, p += 3) Count(counts, CellOf(p[2], p[1], p[0]));
    }
  } else {
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bits == 32) {
      masks[0] = 0xFF0000;
      masks[1] = 0xFF00;
      masks[2] = 0xFF;
    }
    if (layout.compression != BI_RGB) std::memcpy(masks, dib + 40, sizeof masks);
    MaskChannel channels[3];
    for (int i = 0; i < 3; ++i) {
      if (!channels[i].Prepare(masks[i])) {
        result.masksNotContiguous = true;
        return result;
      }
    }
    // One run over the pixel words: a 16-bit row's padding counts as one more pixel.
    const std::size_t step = static_cast<std::size_t>(bits / 8);
    const std::size_t words = layout.rowBytes * layout.height / step;
    for (std::size_t i = 0; i < words; ++i) {
      const BYTE* p = pixels + i * step;
      const DWORD pixel = bits == 16 ? DWORD{p[0]} | (DWORD{p[1]} << 8)
                                     : DWORD{p[0]} | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16) | (DWORD{p[3]} << 24);
      Count(counts, CellOf(channels[0].Of(pixel), channels[1].Of(pixel), channels[2].Of(pixel)));
    }
  }
  std::vector<std::uint16_t> order(kCells);
  std::iota(order.begin(), order.end(), 0);
  // Equal counts keep cell order, lowest number first.
  std::stable_sort(order.begin(), order.end(), [&](std::uint16_t a, std::uint16_t b) { return counts[a] > counts[b]; });
  // Cells that were never counted fill up the list when the picture has fewer colours than asked
  // for.
  for (unsigned i = 0; i < std::min<unsigned>(colors, kCells); ++i) {
    const unsigned cell = order[i];
    // Cell 64520 comes back as 248, 128, 64: the bits dropped on the way in read as 0.
    result.colors.push_back(EntryOf(static_cast<BYTE>((cell >> 8) & 0xF8), static_cast<BYTE>((cell >> 3) & 0xFC),
                                    static_cast<BYTE>((cell << 3) & 0xF8)));
  }
  result.made = true;
  return result;
}

}  // namespace lanvik32
