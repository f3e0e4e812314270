/*
 * Turns packed DIB blocks into new blocks, or paints them, by locking the source and working row
 * by row. ConvertDibForDisplay first settles the settings block's DisplayPalette, then either
 * reduces the pixels directly through an inverse table or goes by way of a device bitmap, which
 * BitmapToPicture8 can bring back as 8-bit indexes. After such a conversion the palette left in
 * the settings block belongs to the returned picture, so the two have to be used together.
 */
#include "harrowg9/preview/viewers/preview_dibs.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "common/preview_host.h"
#include "harrowg9/preview/viewers/preview_palettes.h"
#include "lanvik32/image/dib_bitmaps.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/nearest_color.h"
#include "platform/draw/palettes.h"

namespace harrowg9 {

namespace {

constexpr std::size_t kInverseTableBytes = 32 * 1024;

bool HasColorTable(const lanvik32::DibLayout& layout) { return layout.colors != 0; }

bool IsCompressed(const lanvik32::DibLayout& layout) {
  return layout.compression == lanvik32::BI_RLE4 || layout.compression == lanvik32::BI_RLE8;
}

}  // namespace

platform::HGLOBAL AllocateDib(platform::LONG width, platform::LONG height, int bitCount) {
  // Depths in between go up to the next one, so 2 becomes 4 and 16 becomes 24; 32 comes down to
  // 24, and zero or less counts as 1.
  const int bits = bitCount <= 1 ? 1 : bitCount <= 4 ? 4 : bitCount <= 8 ? 8 : 24;
  return lanvik32::AllocateDib(width, height, bits);
}

platform::HGLOBAL FlipDibRows(platform::HGLOBAL dib) {
  lanvik32::LockedDib source(dib);
  if (!source || !source.HasRows()) return nullptr;
  const lanvik32::DibLayout& layout = source.Layout();
  platform::HGLOBAL copy = nullptr;
  platform::BYTE* data = lanvik32::LockNewBlock(source.Size(), copy);
  if (data == nullptr) return nullptr;
  // The header goes over unchanged, so reversing the rows turns the picture upside down. With
  // three rows, row 0 of the copy is row 2 of the source.
  std::memcpy(data, source.Data(), layout.bitsOffset);
  for (platform::LONG row = 0; row < layout.height; ++row)
    std::memcpy(data + layout.bitsOffset + static_cast<std::size_t>(row) * layout.rowBytes,
                source.StoredRow(layout.height - 1 - row), layout.rowBytes);
  platform::GlobalUnlock(copy);
  return copy;
}

platform::HGLOBAL BitmapToPicture8(platform::HBITMAP bitmap, platform::HPALETTE palette) {
  std::vector<platform::PALETTEENTRY> entries(kPreviewPaletteColors);
  const platform::UINT count =
      palette != nullptr ? platform::GetPaletteEntries(palette, 0, kPreviewPaletteColors, entries.data()) : 0;
  if (count == 0) return nullptr;
  entries.resize(count);
  // The bitmap's colours as they are, then each pixel the index of its nearest palette colour.
  const platform::HGLOBAL wide = lanvik32::DibFromBitmapAs(bitmap, lanvik32::BI_RGB, 24, palette);
  platform::HGLOBAL indexed = nullptr;
  {
    // If the read-back failed, no target is made and null is returned. The inner block ends both
    // locks before the 24-bit picture is freed.
    lanvik32::LockedDib source(wide);
    indexed = source ? lanvik32::NewDib(source.Layout().width, source.Layout().height, 8, count) : nullptr;
    lanvik32::LockedDib target(indexed);
    if (target) {
      for (platform::UINT i = 0; i < count; ++i)
        target.Colors()[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
      // Remembers the index found for each colour, so the palette is searched once per distinct
      // colour and not once per pixel.
      std::unordered_map<std::uint32_t, platform::BYTE> nearest;
      for (platform::LONG y = 0; y < source.Layout().height; ++y) {
        const platform::BYTE* from = source.PictureRow(y);
        platform::BYTE* to = target.PictureRow(y);
        for (platform::LONG x = 0; x < source.Layout().width; ++x) {
          const platform::BYTE* pixel = from + x * 3;
          // Pixels are stored blue, green, red: bytes 16, 32, 48 give the key 0x302010.
          const std::uint32_t rgb = (std::uint32_t{pixel[2]} << 16) | (pixel[1] << 8) | pixel[0];
          const auto [known, added] = nearest.try_emplace(rgb, 0);
          if (added) known->second = static_cast<platform::BYTE>(platform::draw::NearestIndex(entries, rgb));
          to[x] = known->second;
        }
      }
    }
  }
  lanvik32::FreeDib(wide);
  return indexed;
}

platform::HGLOBAL ConvertDibForDisplay(platform::HGLOBAL dib, platform::DWORD compression, platform::WORD bitCount) {
  lanvik32::LockedDib picture(dib);
  if (!picture) return nullptr;
  const lanvik32::DibLayout layout = picture.Layout();
  // An exact match returns before the palette is touched, so DisplayPalette stays as it was.
  if (layout.compression == compression && layout.bitCount == bitCount) return lanvik32::CopyDib(dib);
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr || settings->PaletteEntries == nullptr) return nullptr;

  if (settings->DisplayPalette != nullptr) platform::DeleteObject(settings->DisplayPalette);
  // Cleared at once, so that a failure below leaves null in the settings block and not a deleted
  // handle.
  settings->DisplayPalette = nullptr;
  std::vector<platform::BYTE> inverse;
  // A 4-bit picture with a colour table keeps its own colours here, even when 8 bits are asked
  // for. The other branch is left to uncompressed pictures without a table that go to 8 bits or
  // less, whose palette has to be made from the pixels.
  if (bitCount > 8 || IsCompressed(layout) || HasColorTable(layout)) {
    if (PaletteFromDib(dib, settings->PaletteEntries) != 0)
      settings->DisplayPalette = platform::CreatePalette(settings->PaletteEntries);
  } else {
    if (bitCount == 8) inverse.resize(kInverseTableBytes);
    settings->DisplayPalette = MakePalette(picture.Data(), inverse.empty() ? nullptr : inverse.data(),
                                           settings->PaletteEntries, kPreviewPaletteColors, 0);
  }
  if (settings->DisplayPalette == nullptr) return nullptr;

  // The inverse table has a size just when a picture without a colour table goes to 8 bits, for
  // instance 24 to 8. The same picture going to 4 bits has none and passes through the bitmap
  // below.
  if (bitCount == 8 && compression == lanvik32::BI_RGB && !IsCompressed(layout) && !inverse.empty())
    return DibReduce(picture.Data(), nullptr, settings->DisplayPalette, inverse.data());

  const platform::HBITMAP bitmap = lanvik32::BitmapFromDib(dib, settings->DisplayPalette);
  if (bitmap == nullptr) return nullptr;
  // Read back at the depth asked for, not always at 8 bits, so a caller gets the format it named.
  const platform::HGLOBAL converted =
      bitCount == 8 && compression == lanvik32::BI_RGB
          ? BitmapToPicture8(bitmap, settings->DisplayPalette)
          : lanvik32::DibFromBitmapAs(bitmap, compression, bitCount, settings->DisplayPalette);
  platform::DeleteObject(bitmap);
  return converted;
}

platform::BOOL StretchDibNearest(platform::HDC dc, platform::HGLOBAL dib, int x, int y, int width, int height) {
  lanvik32::LockedDib source(dib);
  if (!source || !source.HasRows() || width <= 0 || height <= 0) return platform::FALSE;
  const lanvik32::DibLayout& layout = source.Layout();
  // Pixels are copied as whole bytes, one or three each, so depths that pack several pixels into a
  // byte cannot be handled.
  if (layout.bitCount != 8 && layout.bitCount != 24) return platform::FALSE;
  const platform::HGLOBAL scaled = lanvik32::NewDibLike(source, width, height);
  int rows = 0;
  {
    lanvik32::LockedDib target(scaled);
    if (target) {
      const std::size_t pixelBytes = layout.bitCount / 8;
      for (int row = 0; row < height; ++row) {
        // Rounding down keeps the result below the source height: from 100 rows to 40, target row
        // 39 reads row 97. The product is 64-bit so that large sizes do not overflow.
        const auto sourceRow = static_cast<platform::LONG>(static_cast<long long>(row) * layout.height / height);
        const platform::BYTE* from = source.PictureRow(sourceRow);
        platform::BYTE* to = target.PictureRow(row);
        for (int column = 0; column < width; ++column) {
          const auto sourceColumn = static_cast<std::size_t>(static_cast<long long>(column) * layout.width / width);
          std::memcpy(to + column * pixelBytes, from + sourceColumn * pixelBytes, pixelBytes);
        }
      }
      // Both rectangles have the same size, so GDI has no scaling left to do; zero rows drawn
      // becomes FALSE.
      rows = platform::StretchDIBits(dc, x, y, width, height, 0, 0, width, height, target.Bits(),
                                     reinterpret_cast<const platform::BITMAPINFO*>(target.Data()),
                                     platform::DIB_RGB_COLORS, platform::SRCCOPY);
    }
  }
  lanvik32::FreeDib(scaled);
  return rows != 0 ? platform::TRUE : platform::FALSE;
}

}  // namespace harrowg9
