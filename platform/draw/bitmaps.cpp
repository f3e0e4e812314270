/*
 * Creates bitmaps and moves pixels between them, DIB memory in a caller's layout, and device
 * contexts. Handles are resolved to objects under the draw lock, layouts are parsed by
 * ReadDibFormat or DecodeDib, and pixels pass between formats as rows of 32-bit colour values. The
 * stretching calls first gather their source into a SourceImage and then give it to the
 * destination target's Blit with the brush, raster operation and clip. BitBlt calls StretchBlt
 * while holding the draw lock, so that lock has to be re-entrant.
 */
#include "platform/draw/bitmaps.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/base/last_error.h"
#include "platform/draw/device_context_internal.h"
#include "platform/draw/dib_pixels.h"
#include "platform/draw/palette_tables.h"
#include "platform/draw/raster_target.h"
#include "platform/draw/raster_ops.h"
#include "platform/draw/rle_codec.h"

namespace platform {

using draw::DeviceContext;
using draw::DrawLock;

namespace {

// Takes a factory's result directly: null pixels become a null handle, so callers need no check of
// their own before registering the bitmap.
HBITMAP AddBitmap(std::shared_ptr<draw::PixelBitmap> pixels, bool dibSection) {
  if (!pixels) return nullptr;
  auto object = std::make_shared<draw::BitmapObject>();
  object->pixels = std::move(pixels);
  object->dibSection = dibSection;
  return static_cast<HBITMAP>(draw::AddObject(std::move(object)));
}

// Compared as pixels, not bytes: width x height x 4 can pass the 64-bit range.
bool SizeAllowed(int width, int height) {
  return width > 0 && height > 0 && static_cast<std::int64_t>(width) * height <= draw::kMaxDibBytes / 4;
}

// Gives exactly `count` entries: surplus palette entries are dropped and missing ones stay zero,
// which is black. The fields are reordered because RGBQUAD stores blue first.
std::vector<RGBQUAD> Quads(const std::vector<PALETTEENTRY>& entries, std::size_t count) {
  std::vector<RGBQUAD> quads(count);
  for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
    quads[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  }
  return quads;
}

// The table GetDIBits gives an indexed picture: a DIB section's own at its own depth, else
// black and white, the sixteen standard colours or the halftone palette.
std::vector<RGBQUAD> TableFor(const draw::PixelBitmap& bitmap, int bitCount) {
  if (bitmap.Format() && bitmap.Format()->bitCount == bitCount) return bitmap.Format()->colors;
  switch (bitCount) {
    case 1: return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    case 4: {
      const std::vector<PALETTEENTRY>& s = draw::StaticColors();
      // Picks 16 of the static colours: entries 0 to 7, then 12, then 13 to the end. Entries 8 to
      // 11 are left out, so with 20 static colours the count is 8 + 1 + 7 = 16.
      std::vector<PALETTEENTRY> vga(s.begin(), s.begin() + 7);
      vga.push_back(s[7]);
      vga.push_back(s[12]);
      vga.insert(vga.end(), s.begin() + 13, s.end());
      return Quads(vga, 16);
    }
    default: return Quads(draw::HalftoneEntries(), 256);
  }
}

// Null for a null context, for one without a target and for a target that is not a raster, so
// callers test one pointer for all three.
draw::RasterTarget* RasterOf(DeviceContext* dc) { return dc ? dynamic_cast<draw::RasterTarget*>(dc->target.get()) : nullptr; }

// Device pixels of a source context's rectangle; outside the source they read black.
draw::SourceImage ReadSource(DeviceContext& source, const RECT& r, const DeviceContext& dest) {
  draw::SourceImage image;
  image.width = r.right - r.left;
  image.height = r.bottom - r.top;
  // Everything starts at zero and only the part inside the bitmap is read over it. A source
  // without a raster keeps this all-black image.
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  draw::RasterTarget* raster = RasterOf(&source);
  if (!raster) return image;
  const draw::PixelBitmap& pixels = *raster->bitmap();
  const int x0 = std::max<LONG>(r.left, 0), y0 = std::max<LONG>(r.top, 0);
  const int x1 = std::min<LONG>(r.right, pixels.Width()), y1 = std::min<LONG>(r.bottom, pixels.Height());
  for (int y = y0; y < y1 && x1 > x0; ++y) {
    // The clipped run lands at its place in the requested rectangle. With r.left at -3, x0 is 0
    // and the first pixel read goes to column 3.
    pixels.Read(x0, y, x1 - x0, 1, image.pixels.data() + static_cast<std::size_t>(y - r.top) * image.width + (x0 - r.left),
                image.width);
  }
  // Monochrome meets colour through the contexts' colours.
  const draw::RasterTarget* destRaster = dynamic_cast<const draw::RasterTarget*>(dest.target.get());
  // A destination that is not a raster counts as colour, so a monochrome source is still given the
  // destination's text and background colours.
  const bool destMono = destRaster && destRaster->bitmap()->IsMonochrome();
  if (pixels.IsMonochrome() && !destMono) {
    const std::uint32_t fore = draw::ResolveColor(dest, dest.state.textColor), back = draw::ResolveColor(dest, dest.state.bkColor);
    for (std::uint32_t& p : image.pixels) p = p == 0 ? fore : back;
  } else if (!pixels.IsMonochrome() && destMono) {
    // The key comes from the source context, whereas the opposite direction above takes both
    // colours from the destination.
    const std::uint32_t key = draw::ResolveColor(source, source.state.bkColor);
    for (std::uint32_t& p : image.pixels) p = p == key ? 0xFFFFFF : 0;
  }
  return image;
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !SizeAllowed(width, height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const draw::RasterTarget* raster = RasterOf(dc);
  // A raster is not enough: the context must also be a memory context for its monochrome format to
  // be copied.
  if (dc->kind == draw::DcKind::Memory && raster && raster->bitmap()->IsMonochrome()) {
    return AddBitmap(draw::PixelBitmap::NewMonochrome(width, height), false);
  }
  return AddBitmap(draw::PixelBitmap::NewColor(width, height), false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (!SizeAllowed(width, height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard guard(DrawLock());
  if (planes * bitsPerPixel == 1) {
    std::shared_ptr<draw::PixelBitmap> mono = draw::PixelBitmap::NewMonochrome(width, height);
    if (bits) {
      // The caller's rows are padded to 16 bits while the bitmap uses its own stride, hence the
      // copy row by row. A width of 17 gives (17 + 15) / 16 = 2 words, or 4 bytes. The smaller of
      // the two row sizes is copied, so neither side is overrun.
      const std::size_t source = ((static_cast<std::size_t>(width) + 15) / 16) * 2;
      const draw::DibFormat& f = *mono->Format();
      for (int y = 0; y < height; ++y) {
        std::memcpy(mono->Bits() + f.Stride() * f.StoredRow(y), static_cast<const BYTE*>(bits) + source * y,
                    std::min(source, f.Stride()));
      }
    }
    return AddBitmap(std::move(mono), false);
  }
  std::shared_ptr<draw::PixelBitmap> color = draw::PixelBitmap::NewColor(width, height);
  if (color && bits && planes * bitsPerPixel == 32) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // At 32 bits a row is a multiple of 4 bytes and has no padding, so the whole picture can be
    // copied at once.
    std::memcpy(pixels.data(), bits, pixels.size() * 4);
    // Drops the top byte, which carries no colour: 0x80FF0000 becomes 0x00FF0000. Leftover bits
    // there would upset comparisons with plain colour values, as in ReadSource.
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    color->Write(0, 0, width, height, pixels.data(), width);
  }
  return AddBitmap(std::move(color), false);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD) {
  std::lock_guard guard(DrawLock());
  // Cleared before any check, so a caller never finds a stale pointer after a refused header.
  if (bits) *bits = nullptr;
  const DeviceContext* dc = hdc ? draw::FindDC(hdc) : nullptr;
  std::vector<WORD> indices;
  std::optional<draw::DibFormat> format = draw::ReadDibFormat(info, usage, &indices);
  // Compressed layouts are refused because the caller addresses pixels directly in this memory,
  // and RLE rows have no fixed position.
  if (!format || (info->bmiHeader.biCompression != BI_RGB && info->bmiHeader.biCompression != BI_BITFIELDS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The table holds palette indices here, not colours. They are resolved now through the palette
  // selected in the context; without a palette, or for an index past its end, the colour is black.
  // The bitmap keeps the resulting colours, not the indices.
  if (usage == DIB_PAL_COLORS) {
    const auto* palette = dc ? dynamic_cast<const draw::PaletteObject*>(dc->state.palette.object.get()) : nullptr;
    for (std::size_t i = 0; i < indices.size(); ++i) {
      PALETTEENTRY e{};
      if (palette && indices[i] < palette->entries.size()) e = palette->entries[indices[i]];
      format->colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
  }
  std::shared_ptr<draw::PixelBitmap> pixels = draw::PixelBitmap::NewDib(*format);
  if (bits) *bits = pixels->Bits();
  return AddBitmap(std::move(pixels), true);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header) return nullptr;
  // Negated in 64 bits because the lowest 32-bit height has no positive counterpart: it becomes
  // 2147483648 and is refused below. A top-down height of -480 becomes 480.
  const std::int64_t rows = header->biHeight < 0 ? -std::int64_t{header->biHeight} : header->biHeight;
  if (rows > INT32_MAX) return nullptr;
  const int height = static_cast<int>(rows);
  const HBITMAP bitmap = CreateCompatibleBitmap(hdc ? hdc : nullptr, header->biWidth, height);
  // Neither call is made under a lock held here; each takes the draw lock for itself. The bitmap's
  // size comes from `header`, while the layout of the bits comes from `info`.
  if (bitmap && (init & CBM_INIT) && bits && info) SetDIBits(hdc, bitmap, 0, static_cast<UINT>(height), bits, info, usage);
  return bitmap;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::BitmapObject>(bitmap);
  // The context must exist even though no pixel or colour below is taken from it.
  if (!draw::FindDC(hdc) || !object || !info) return 0;
  const draw::PixelBitmap& pixels = *object->pixels;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // A bit count of zero is a query: the header is filled with the bitmap's own format and no
  // pixels are copied. Rows round up to 4 bytes, so 10 pixels at 1 bit take (10 + 31) / 32 = 1
  // unit, or 4 bytes.
  if (h.biBitCount == 0) {
    h.biWidth = pixels.Width();
    h.biHeight = pixels.Height();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(pixels.BitsPerPixel());
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(((static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4 * h.biHeight);
    return 1;
  }
  const DWORD compression = h.biCompression;
  if (h.biWidth != pixels.Width()) return 0;
  if (h.biBitCount <= 8) {
    const std::vector<RGBQUAD> table = TableFor(pixels, h.biBitCount);
    // Zero stands for a full table of 2 to the power of the bit count, which is how the table is
    // copied for parsing below.
    h.biClrUsed = 0;
    std::memcpy(info->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
  }
  // With a 40-byte header the masks lie directly after it, where bmiColors begins. If all three
  // are zero the caller gets defaults: 5-6-5 for 16 bits, 8-8-8 otherwise. Masks already set are
  // respected.
  if (compression == BI_BITFIELDS && h.biSize == 40) {
    DWORD* masks = reinterpret_cast<DWORD*>(info->bmiColors);
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) {
      const DWORD defaults16[] = {0xF800, 0x07E0, 0x001F}, defaults32[] = {0xFF0000, 0xFF00, 0xFF};
      std::memcpy(masks, h.biBitCount == 16 ? defaults16 : defaults32, sizeof defaults16);
    }
  }
  // Rows are produced in the plain layout first; RLE packs them afterwards.
  BITMAPINFOHEADER plainHeader = h;
  if (compression == BI_RLE4 || compression == BI_RLE8) plainHeader.biCompression = BI_RGB;
  // A private copy with room for the largest table, 256 entries, so the compression can be changed
  // for parsing without touching the caller's header.
  std::vector<BYTE> plainInfo(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  std::memcpy(plainInfo.data(), &plainHeader, sizeof plainHeader);
  std::memcpy(plainInfo.data() + sizeof plainHeader, info->bmiColors,
              h.biBitCount <= 8 ? (std::size_t{1} << h.biBitCount) * sizeof(RGBQUAD) : 3 * sizeof(DWORD));
  std::optional<draw::DibFormat> format = draw::ReadDibFormat(reinterpret_cast<const BITMAPINFO*>(plainInfo.data()));
  // The parsed height is positive for both row orders, with the direction kept in topDown, so one
  // comparison serves both.
  if (!format || format->height != pixels.Height()) return 0;
  if (compression == BI_RLE4 || compression == BI_RLE8) {
    // RLE4 goes with 4-bit pixels and no other depth, and RLE pictures are stored bottom-up, so a
    // top-down request fails.
    if ((compression == BI_RLE4) != (format->bitCount == 4) || format->topDown) return 0;
    std::vector<BYTE> plain(format->ImageBytes());
    std::vector<std::uint32_t> row(format->width);
    for (int y = 0; y < format->height; ++y) {
      pixels.Read(0, y, format->width, 1, row.data(), format->width);
      draw::EncodeRow(*format, row.data(), 0, format->width, plain.data() + format->Stride() * format->StoredRow(y));
    }
    const std::vector<BYTE> packed = draw::EncodeRle(compression, *format, plain.data());
    if (bits) {
      // On entry biSizeImage is the room the caller has; on return it is the packed size. A first
      // call without bits learns the size, and a second call with it passes this test.
      if (h.biSizeImage < packed.size()) return 0;
      std::memcpy(bits, packed.data(), packed.size());
    }
    h.biSizeImage = static_cast<DWORD>(packed.size());
    return format->height;
  }
  h.biSizeImage = static_cast<DWORD>(format->ImageBytes());
  if (!bits) return static_cast<int>(format->height);
  if (start >= static_cast<UINT>(format->height)) return 0;
  const UINT end = std::min<UINT>(start + lines, static_cast<UINT>(format->height));
  std::vector<std::uint32_t> row(format->width);
  for (UINT stored = start; stored < end; ++stored) {
    // Converts a stored row to a picture row. The same function serves both directions because
    // flipping twice gives the original: in a bottom-up picture of 10 rows, stored row 8 is
    // picture row 1.
    const int y = format->StoredRow(static_cast<int>(stored));
    pixels.Read(0, y, format->width, 1, row.data(), format->width);
    // The output begins with the first requested row, so row `start` is written at offset zero.
    BYTE* out = static_cast<BYTE*>(bits) + format->Stride() * (stored - start);
    // Padding reads as zero, so equal pictures give equal bytes.
    std::memset(out, 0, format->Stride());
    draw::EncodeRow(*format, row.data(), 0, format->width, out);
  }
  return static_cast<int>(end - start);
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::BitmapObject>(bitmap);
  const DeviceContext* dc = hdc ? draw::FindDC(hdc) : nullptr;
  if (!object || !info || !bits) return 0;
  draw::DecodedDib dib = draw::DecodeDib(info, bits, usage, dc);
  if (!dib.bitmap) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  draw::PixelBitmap& target = *object->pixels;
  const draw::DibFormat& format = *dib.bitmap->Format();
  const UINT end = std::min<UINT>(start + lines, static_cast<UINT>(format.height));
  // Only the overlap is written, but `row` still holds a full source row because Read fills
  // format.width pixels.
  const int width = std::min(format.width, target.Width());
  std::vector<std::uint32_t> row(format.width);
  UINT stored = 0;
  for (UINT s = start; s < end; ++s) {
    const int y = format.StoredRow(static_cast<int>(s));
    // Rows below the target's bottom edge are passed over and left out of the returned count.
    if (y >= target.Height()) continue;
    dib.bitmap->Read(0, y, format.width, 1, row.data(), format.width);
    if (dib.written.empty()) {
      target.Write(0, y, width, 1, row.data(), format.width);
    } else {
      // Pixels an RLE picture skips keep what the bitmap held.
      const std::uint8_t* written = dib.written.data() + static_cast<std::size_t>(s) * format.width;
      for (int x = 0; x < width; ++x) {
        if (written[x]) target.Write(x, y, 1, 1, &row[x], 1);
      }
    }
    ++stored;
  }
  // Checked after the loop, so a damaged picture still leaves its readable pixels in the bitmap
  // although the call reports failure.
  if (dib.damaged) {
    SetLastError(ERROR_INVALID_DATA);
    return 0;
  }
  return static_cast<int>(stored);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !dc->target || !info || !bits) return 0;
  const std::optional<draw::DibFormat> format = draw::ReadDibFormat(info, usage);
  if (!format) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A recording context stores the call instead of drawing it: coordinates stay logical, and
  // header, table and pixels are copied, so the record does not depend on the caller's memory. RLE
  // data has no size computable from its dimensions, so biSizeImage supplies it.
  if (dc->recording) {
    const std::size_t header = draw::DibHeaderAndTableBytes(info->bmiHeader);
    const bool rle = info->bmiHeader.biCompression == BI_RLE4 || info->bmiHeader.biCompression == BI_RLE8;
    const std::size_t pixels = rle ? info->bmiHeader.biSizeImage : format->ImageBytes();
    DrawRecord record = draw::MakeRecord(DrawRecordKind::StretchDIBits, {xDest, yDest, destWidth, destHeight, xSrc, ySrc,
                                                                         srcWidth, srcHeight, static_cast<LONG>(rop)});
    record.bytes.resize(header + pixels);
    std::memcpy(record.bytes.data(), info, header);
    std::memcpy(record.bytes.data() + header, bits, pixels);
    dc->recording->push_back(std::move(record));
    return format->height;
  }
  draw::DecodedDib dib = draw::DecodeDib(info, bits, usage, dc);
  if (!dib.bitmap || srcWidth <= 0 || srcHeight <= 0) return 0;
  // Source rows count from the picture's bottom for bottom-up pictures.
  const int top = format->topDown ? ySrc : format->height - ySrc - srcHeight;
  draw::SourceImage image;
  image.width = srcWidth;
  image.height = srcHeight;
  image.pixels.assign(static_cast<std::size_t>(srcWidth) * srcHeight, 0);
  // Pixels an RLE picture skips with a delta (or never reaches) keep what the device shows.
  if (!dib.written.empty()) image.present.assign(image.pixels.size(), 0);
  for (int y = 0; y < srcHeight; ++y) {
    const int py = top + y;
    if (py < 0 || py >= format->height) continue;
    // Clips the columns to the picture. With xSrc -2 and srcWidth 5, columns 0 to 2 are read and
    // placed from column 2 of the image; the rest stays zero.
    const int x0 = std::max(xSrc, 0), x1 = std::min(xSrc + srcWidth, format->width);
    if (x1 <= x0) continue;
    const std::size_t row = static_cast<std::size_t>(y) * srcWidth;
    dib.bitmap->Read(x0, py, x1 - x0, 1, image.pixels.data() + row + (x0 - xSrc), srcWidth);
    if (!dib.written.empty()) {
      // The written marks follow stored order, not picture order, so the row is converted before
      // indexing.
      const std::size_t stored = static_cast<std::size_t>(format->StoredRow(py)) * format->width;
      for (int x = x0; x < x1; ++x) image.present[row + (x - xSrc)] = dib.written[stored + x];
    }
  }
  const POINT a = draw::ToDevice(*dc, xDest, yDest), b = draw::ToDevice(*dc, xDest + destWidth, yDest + destHeight);
  // Blit gets an ordered rectangle, and the direction lost by sorting the corners is passed
  // separately as the two mirror flags.
  const RECT dest{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  const draw::PaintSource pattern = draw::BrushPaint(*dc);
  dc->target->Blit(dest, b.x < a.x, b.y < a.y, image, &pattern, rop, dc->state.stretchMode, dc->state.clip.get());
  draw::NoteDrawn(*dc, dest);
  if (dib.damaged) {
    SetLastError(ERROR_INVALID_DATA);
    return 0;
  }
  return format->height;
}

BOOL StretchBlt(HDC hdest, int x, int y, int width, int height, HDC hsource, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dest = draw::FindDC(hdest);
  if (!dest || !dest->target) return FALSE;
  DeviceContext* source = nullptr;
  // Operations that ignore the source, such as a pure pattern fill, work with a null source
  // handle.
  if (draw::Rop3UsesSource(rop)) {
    source = draw::FindDC(hsource);
    if (!source) return FALSE;
  }
  if (dest->recording) return FALSE;
  const POINT a = draw::ToDevice(*dest, x, y), b = draw::ToDevice(*dest, x + width, y + height);
  const RECT rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  draw::SourceImage image;
  bool mirrorX = b.x < a.x, mirrorY = b.y < a.y;
  if (source) {
    const POINT sa = draw::ToDevice(*source, xSrc, ySrc), sb = draw::ToDevice(*source, xSrc + srcWidth, ySrc + srcHeight);
    const RECT sourceRect{std::min(sa.x, sb.x), std::min(sa.y, sb.y), std::max(sa.x, sb.x), std::max(sa.y, sb.y)};
    if (sourceRect.right <= sourceRect.left || sourceRect.bottom <= sourceRect.top) return FALSE;
    // The source is copied out before anything is drawn, so a blit within one bitmap does not read
    // pixels it has just overwritten.
    image = ReadSource(*source, sourceRect, *dest);
    // Mirroring on both sides cancels out: a negative width for source and destination alike draws
    // the picture the right way round.
    mirrorX = mirrorX != (sb.x < sa.x);
    mirrorY = mirrorY != (sb.y < sa.y);
  } else {
    // Blit takes an image in any case, so an operation without a source gets a single black pixel.
    image.width = image.height = 1;
    image.pixels = {0};
  }
  const draw::PaintSource pattern = draw::BrushPaint(*dest);
  dest->target->Blit(rect, mirrorX, mirrorY, image, &pattern, rop, dest->state.stretchMode, dest->state.clip.get());
  draw::NoteDrawn(*dest, rect);
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop) {
  std::lock_guard guard(DrawLock());
  DeviceContext* from = draw::FindDC(source);
  int srcWidth = width, srcHeight = height;
  DeviceContext* to = draw::FindDC(dest);
  if (from && to) {
    // Equal device sizes: the source extent follows its own mapping.
    srcWidth = static_cast<int>(std::lround(width * draw::DeviceScaleX(*to) / draw::DeviceScaleX(*from)));
    srcHeight = static_cast<int>(std::lround(height * draw::DeviceScaleY(*to) / draw::DeviceScaleY(*from)));
  }
  return StretchBlt(dest, x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight, rop);
}

}  // namespace platform
