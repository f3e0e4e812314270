/*
 * Converts packed pictures between depths, with DIBFromDIB choosing the route. An identical format
 * is copied, anything outside uncompressed 1, 4, 8 and 24 bits goes through GDI, and the rest is
 * handled here by expansion, nearest-colour mapping or dithering. Dithering takes two passes: a
 * 24-bit copy is diffused against a palette, then mapped to that same palette at the target depth.
 * Results are new handles that pass to the caller, while intermediate pictures are freed on the
 * way.
 */
#include "lanvik32/image/depth_conversion.h"

#include <algorithm>
#include <array>
#include <vector>

#include "lanvik32/image/color_quantizer.h"
#include "lanvik32/image/dib_bitmaps.h"
#include "lanvik32/image/dib_colors.h"
#include "lanvik32/image/dib_palette.h"
#include "lanvik32/image/median_cut_palette.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {

namespace {

// The depths the code here converts itself; DIBFromDIB hands others, such as 16 and 32, to GDI.
bool PlainDepth(int bitCount) { return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24; }

// A new bottom-up picture of the source's size whose table is the palette.
HGLOBAL NewWithPalette(const DibLayout& layout, int bitCount, const PaletteColors& palette) {
  // Every entry must be reachable by an index of this depth: 17 colours are refused at 4 bits.
  if (palette.empty() || palette.size() > (std::size_t{1} << bitCount)) return nullptr;
  const HGLOBAL dib = NewDib(layout.width, layout.height, static_cast<WORD>(bitCount), static_cast<DWORD>(palette.size()));
  LockedDib target(dib);
  if (!target) {
    FreeDib(dib);
    return nullptr;
  }
  for (std::size_t i = 0; i < palette.size(); ++i) target.Colors()[i] = QuadOf(palette[i]);
  return dib;
}

// Every pixel of the source as its nearest palette entry.
HGLOBAL MapToPalette(LockedDib& source, const PaletteColors& palette, int bitCount) {
  const DibLayout& layout = source.Layout();
  const HGLOBAL dib = NewWithPalette(layout, bitCount, palette);
  LockedDib target(dib);
  if (!target) return nullptr;
  const DibColorReader reader(source);
  NearestColorFinder nearest(palette);
  for (LONG y = 0; y < layout.height; ++y) {
    const BYTE* in = source.PictureRow(y);
    BYTE* out = target.PictureRow(y);
    for (LONG x = 0; x < layout.width; ++x) {
      const Rgb c = reader.At(in, x);
      WriteRawPixel(out, x, bitCount, nearest.Nearest(c.red, c.green, c.blue));
    }
  }
  return dib;
}

// Builds the palette and the indices in one call to the quantiser, so this route diffuses errors
// even though its callers did not ask for dithering.
HGLOBAL QuantizedDib(LockedDib& source) {
  const DibLayout& layout = source.Layout();
  const std::vector<BYTE> triples = PackedTriples(source);
  std::vector<BYTE> indices(static_cast<std::size_t>(layout.width) * layout.height);
  BYTE blues[256], greens[256], reds[256];
  int chosen = 0;
  if (QuantizeTrueColor(triples.data(), layout.width, layout.height, indices.data(), blues, greens, reds, 256,
                        &chosen) != 0)
    return nullptr;
  PaletteColors palette;
  // The quantiser returns separate blue, green and red arrays, and possibly fewer than 256
  // colours; only the chosen ones enter the table.
  for (int i = 0; i < chosen; ++i) palette.push_back(EntryOf(reds[i], greens[i], blues[i]));
  const HGLOBAL dib = NewWithPalette(layout, 8, palette);
  LockedDib target(dib);
  if (!target) return nullptr;
  // The triples kept the stored row order.
  for (LONG row = 0; row < layout.height; ++row) {
    // The new picture is bottom-up, so rows of a top-down source are reversed: with height 10, row
    // 0 goes to stored row 9.
    const LONG y = layout.topDown ? layout.height - 1 - row : row;
    std::copy_n(indices.data() + static_cast<std::size_t>(row) * layout.width, layout.width, target.StoredRow(y));
  }
  return dib;
}

// The palette a dithered reduction aims at.
PaletteColors DitherPalette(LockedDib& source, HGLOBAL dib, int bitCount, int kind) {
  const unsigned colors = 1u << bitCount;
  switch (kind) {
    case 2: return PaletteWithBudget(source, colors);
    case 3: {
      if (source.Layout().bitCount == 24) return DibPaletteColors(source, 3, colors);
      // For kind 3 an indexed source is expanded first, as the palette is taken from 24-bit
      // pixels. The temporary copy is unlocked at the end of the inner block, before it is freed.
      const HGLOBAL expanded = ExpandDibToTrueColor(dib);
      PaletteColors palette;
      {
        LockedDib trueColor(expanded);
        if (trueColor) palette = DibPaletteColors(trueColor, 3, colors);
      }
      FreeDib(expanded);
      return palette;
    }
    case 4: return SettingsBlockPalette(bitCount);
    default: return DepthPalette(bitCount, kind);
  }
}

}  // namespace

HGLOBAL ExpandDibToTrueColor(HGLOBAL dib) {
  LockedDib source(dib);
  if (!source.HasRows() || source.Layout().bitCount > 8) return nullptr;
  const DibLayout& layout = source.Layout();
  const HGLOBAL expanded = NewDib(layout.width, layout.height, 24, 0);
  LockedDib target(expanded);
  if (!target) return nullptr;
  const DibColorReader reader(source);
  for (LONG y = 0; y < layout.height; ++y) {
    const BYTE* in = source.PictureRow(y);
    BYTE* out = target.PictureRow(y);
    for (LONG x = 0; x < layout.width; ++x) {
      const Rgb c = reader.At(in, x);
      out[x * 3] = c.blue;
      out[x * 3 + 1] = c.green;
      out[x * 3 + 2] = c.red;
    }
  }
  return expanded;
}

// At 8 bits, kind 3 uses the diffusing quantiser and kind 2 a median cut with its inverse table.
// Other combinations pick a palette and map each pixel to its nearest entry. The last parameter
// has no effect.
HGLOBAL ReduceTrueColorDib(HGLOBAL dib, int bitCount, int kind, int) {
  LockedDib source(dib);
  if (!source.HasRows() || source.Layout().bitCount != 24 || !PlainDepth(bitCount) || bitCount == 24) return nullptr;
  if (kind == 3 && bitCount == 8) return QuantizedDib(source);
  if (kind == 2 && bitCount == 8) {
    const MedianCutResult cut = MedianCutPalette(source, 256, 0);
    return ReduceThroughInverseTable(source, nullptr, cut.colors, cut.inverse.data());
  }
  const PaletteColors palette = kind == 4 ? SettingsBlockPalette(bitCount) : DibPaletteColors(source, kind, 1u << bitCount);
  return MapToPalette(source, palette, bitCount);
}

HGLOBAL ReduceIndexedDib(HGLOBAL dib, int bitCount, int kind, int option) {
  // These two kinds are not applied to an indexed source here: it is expanded and then reduced
  // with kind 0.
  if (kind == 2 || kind == 3) {
    const HGLOBAL expanded = ExpandDibToTrueColor(dib);
    const HGLOBAL reduced = ReduceTrueColorDib(expanded, bitCount, 0, option);
    FreeDib(expanded);
    return reduced;
  }
  LockedDib source(dib);
  if (!source.HasRows() || source.Layout().bitCount > 8) return nullptr;
  return MapToPalette(source, DepthPalette(bitCount, kind), bitCount);
}

HGLOBAL DitherDibCopy(HGLOBAL dib, const PaletteColors& palette) {
  if (palette.empty()) return nullptr;
  HGLOBAL copy = nullptr;
  {
    LockedDib source(dib);
    if (!source.HasRows()) return nullptr;
    copy = source.Layout().bitCount == 24 ? CopyDib(dib) : ExpandDibToTrueColor(dib);
  }
  LockedDib target(copy);
  if (!target.HasRows() || target.Layout().bitCount != 24) {
    FreeDib(copy);
    return nullptr;
  }
  const DibLayout& layout = target.Layout();
  NearestColorFinder nearest(palette);
  // Adds a share of the error directly to a neighbour's byte, dropping shares beyond the row's
  // ends. Each share is cut towards zero: an error of 10 passes on 4, 0, 3 and 1, so 2 are lost.
  // Clamping at once keeps the byte from wrapping.
  const auto spread = [&](BYTE* row, LONG x, int c, int error, int sixteenths) {
    if (x < 0 || x >= layout.width) return;
    BYTE& value = row[x * 3 + c];
    value = static_cast<BYTE>(std::clamp(value + error * sixteenths / 16, 0, 255));
  };
  // The last row is not matched to the palette and may keep other colours; a one-row picture is
  // returned unchanged. MapDibToPalette settles those pixels afterwards.
  for (LONG y = 0; y + 1 < layout.height; ++y) {
    BYTE* row = target.PictureRow(y);
    BYTE* below = target.PictureRow(y + 1);
    for (LONG x = 0; x < layout.width; ++x) {
      BYTE* pixel = row + x * 3;
      const PALETTEENTRY& chosen = palette[nearest.Nearest(pixel[2], pixel[1], pixel[0])];
      // The differences must be taken before the pixel is overwritten with the chosen colour.
      // Bytes are stored blue first, while the finder takes red first.
      const int errors[3] = {pixel[0] - chosen.peBlue, pixel[1] - chosen.peGreen, pixel[2] - chosen.peRed};
      pixel[0] = chosen.peBlue;
      pixel[1] = chosen.peGreen;
      pixel[2] = chosen.peRed;
      for (int c = 0; c < 3; ++c) {
        spread(row, x + 1, c, errors[c], 7);
        spread(below, x + 1, c, errors[c], 1);
        spread(below, x, c, errors[c], 5);
        spread(below, x - 1, c, errors[c], 3);
      }
    }
  }
  return copy;
}

HGLOBAL MapDibToPalette(HGLOBAL dib, const PaletteColors& palette, int bitCount) {
  LockedDib source(dib);
  if (!source.HasRows() || source.Layout().bitCount != 24 || !PlainDepth(bitCount) || bitCount == 24) return nullptr;
  return MapToPalette(source, palette, bitCount);
}

extern "C" HGLOBAL DIBFromDIB(HGLOBAL dib, DWORD compression, WORD bitCount, platform::BOOL dither, int kind,
                              int option) {
  DWORD sourceCompression = 0;
  int sourceBits = 0;
  PaletteColors palette;
  {
    LockedDib source(dib);
    if (!source) return nullptr;
    sourceCompression = source.Layout().compression;
    sourceBits = source.Layout().bitCount;
    // When format and depth already match, the palette kind, option and dither flag are ignored.
    if (compression == sourceCompression && bitCount == sourceBits) return CopyDib(dib);
    const bool plain = source.HasRows() && sourceCompression == BI_RGB && compression == BI_RGB &&
                       PlainDepth(sourceBits) && PlainDepth(bitCount);
    if (!plain) return ConvertDibThroughGdi(dib, bitCount, compression, kind);
    // The palette is taken from the original pixels while they are locked, and only for a
    // reduction in depth; the dither flag does nothing when the depth grows.
    if (dither && bitCount < sourceBits) palette = DitherPalette(source, dib, bitCount, kind);
  }
  if (!dither || bitCount > sourceBits) {
    if (sourceBits == 24) return ReduceTrueColorDib(dib, bitCount, kind, option);
    if (bitCount == 24) return ExpandDibToTrueColor(dib);
    return ReduceIndexedDib(dib, bitCount, kind, option);
  }
  // For an 8-bit source and 4 bits wanted, this diffuses a 24-bit copy against up to 16 colours
  // and then writes 4-bit indices. Both calls need the same palette, so that diffused pixels find
  // their own colour again.
  const HGLOBAL dithered = DitherDibCopy(dib, palette);
  const HGLOBAL mapped = MapDibToPalette(dithered, palette, bitCount);
  FreeDib(dithered);
  return mapped;
}

}  // namespace lanvik32
