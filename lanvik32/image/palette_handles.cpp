// The exported palette builders: each fills the caller's LOGPALETTE and answers a palette handle
// (which the caller deletes), or 0.
#include <cstring>
#include <vector>

#include "lanvik32/image/color_map.h"
#include "lanvik32/image/dib_palette.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/median_cut_palette.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"

namespace lanvik32 {

namespace {

// The colours go through the caller's LOGPALETTE when there is one, which must have room for them
// all, so the caller ends up with both the entries and the handle. With no colours the answer is
// null and `fill` stays untouched.
platform::HPALETTE HandleOf(const PaletteColors& colors, LOGPALETTE* fill) {
  if (colors.empty()) return nullptr;
  if (fill != nullptr) {
    FillLogPalette(fill, colors);
    return platform::CreatePalette(fill);
  }
  // LOGPALETTE already contains one entry, so this is one entry more than the colours need. The
  // buffer has to outlive the CreatePalette call below.
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + colors.size() * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
  FillLogPalette(palette, colors);
  return platform::CreatePalette(palette);
}

// The handle of a picture the caller locked.
HGLOBAL HandleOfLocked(const void* dib) { return dib != nullptr ? platform::GlobalHandle(dib) : nullptr; }

}  // namespace

int CopyPaletteEntries(platform::HPALETTE palette, LOGPALETTE* target) {
  const PaletteColors colors = PaletteColorsOf(palette);
  if (colors.empty() || target == nullptr) return 0;
  FillLogPalette(target, colors);
  return static_cast<int>(colors.size());
}

platform::BOOL SetDibColorTableFromPalette(void* dib, platform::HPALETTE palette, platform::BOOL indices) {
  const std::optional<DibLayout> layout = MeasureLockedDib(dib);
  if (!layout) return 0;
  // Answers 1 with nothing changed. A core header is left out because its entries are 3 bytes,
  // while the loop below writes 4-byte ones.
  if (layout->bitCount > 8 || layout->compression == BI_BITFIELDS || layout->headerSize == 12) return 1;
  const PaletteColors colors =
      PaletteColorsOf(palette != nullptr ? palette : static_cast<platform::HPALETTE>(platform::GetStockObject(platform::DEFAULT_PALETTE)));
  auto* table = reinterpret_cast<RGBQUAD*>(static_cast<BYTE*>(dib) + layout->headerSize);
  // The measured entry count keeps the writes inside the block's table.
  const DWORD count = std::min<DWORD>(layout->colors, 256);
  for (DWORD i = 0; i < count; ++i) {
    if (indices) {
      // A table of palette indices: 16-bit numbers in place of the colours.
      const WORD index = static_cast<WORD>(i);
      // Indices are packed two bytes apart, so 256 of them fill the first 512 bytes of a 1024-byte
      // table and the rest keeps its old content.
      std::memcpy(reinterpret_cast<BYTE*>(table) + i * sizeof(WORD), &index, sizeof index);
    } else if (i < colors.size()) {
      // A palette shorter than the table leaves the remaining entries as they were.
      table[i] = QuadOf(colors[i]);
    }
  }
  return 1;
}

void SetHalftoneDisplayPalette() {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return;
  // Handles copied from the block earlier are dead after this, so callers must read DisplayPalette
  // again.
  if (block->DisplayPalette != nullptr) platform::DeleteObject(block->DisplayPalette);
  block->DisplayPalette = platform::CreateHalftonePalette(nullptr);
}

extern "C" platform::HPALETTE CreateDIBPalette(void* dib, LOGPALETTE* palette, int kind, unsigned colors, int) {
  LockedDib picture(HandleOfLocked(dib));
  if (!picture) return nullptr;
  return HandleOf(DibPaletteColors(picture, kind, colors), palette);
}

extern "C" int CreateDIBLogPalette(void* dib, LOGPALETTE* palette, int kind, unsigned colors, int) {
  LockedDib picture(HandleOfLocked(dib));
  // Kind 3 is refused here, although CreateDIBPalette passes it on to DibPaletteColors.
  if (!picture || palette == nullptr || kind == 3) return 0;
  const PaletteColors entries = DibPaletteColors(picture, kind, colors);
  if (entries.empty()) return 0;
  FillLogPalette(palette, entries);
  return 1;
}

extern "C" platform::HPALETTE MakePalette(void* dib, BYTE* inverse, LOGPALETTE* palette, unsigned colors, int reserveKind) {
  LockedDib picture(HandleOfLocked(dib));
  if (!picture) return nullptr;
  const MedianCutResult cut = MedianCutPalette(picture, colors, reserveKind);
  if (cut.colors.empty()) return nullptr;
  // The caller's table needs room for the whole of `cut.inverse`. It is filled before the handle
  // is made, so it holds the table even if CreatePalette then fails.
  if (inverse != nullptr) std::memcpy(inverse, cut.inverse.data(), cut.inverse.size());
  return HandleOf(cut.colors, palette);
}

extern "C" HGLOBAL DibReduce(void* dib, const BYTE* pixels, platform::HPALETTE palette, const BYTE* inverse) {
  LockedDib picture(HandleOfLocked(dib));
  if (!picture) return nullptr;
  return ReduceThroughInverseTable(picture, pixels, PaletteColorsOf(palette), inverse);
}

extern "C" platform::HPALETTE CreateColorMap(void* dib, LOGPALETTE* palette, unsigned colors) {
  const std::optional<DibLayout> layout = MeasureLockedDib(dib);
  // A core header ends after 12 bytes, so writing biClrUsed, at offset 32, would land in its
  // colour table.
  if (!layout || layout->headerSize == 12) return nullptr;
  // This changes the caller's own picture, and it happens before PopularityColors reads the
  // header.
  static_cast<BITMAPINFOHEADER*>(dib)->biClrUsed = DibNumColors(dib);
  const ColorMapResult map = PopularityColors(static_cast<const BYTE*>(dib), *layout, colors);
  // Masks that are not contiguous give the halftone colours instead of a null handle.
  if (map.masksNotContiguous) return HandleOf(HalftonePalette(), palette);
  return map.made ? HandleOf(map.colors, palette) : nullptr;
}

}  // namespace lanvik32
