/*
 * Builds pictures from bitmaps, raw planes or stored icon data, keeps them in one handle table and
 * draws them. Each creation path ends in AddIconImage, the one place that makes a handle; cursors
 * go into the same table and differ by a flag. Drawing fetches a picture through FindIconImage,
 * scales it to device pixels and passes it to DrawMaskedImage. The table is touched under
 * DrawLock, and functions here call one another while holding it, so that lock must let its own
 * thread take it again.
 */
#include "platform/draw/icons.h"

#include <cstring>

#include "platform/base/last_error.h"
#include "platform/draw/dib_pixels.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/handle_table.h"
#include "platform/draw/masked_image.h"

namespace platform {

using draw::DrawLock;
using draw::MaskedImage;

namespace draw {

namespace {

// The picture is const and shared, so a caller that got it from FindIconImage can keep using it
// after the handle is destroyed.
struct IconRecord {
  std::shared_ptr<const MaskedImage> image;
  bool icon = true;
  POINT hotSpot;
};

// Built on first use. HandleTable steps by 16 before handing out a key, so the first icon is
// 0x20010.
HandleTable<HICON, IconRecord>& Icons() {
  static HandleTable<HICON, IconRecord> icons(0x20000);
  return icons;
}

}  // namespace

// Takes over the picture and returns null for an empty one, without setting the last error.
HICON AddIconImage(MaskedImage image, bool icon, POINT hotSpot) {
  if (image.width <= 0 || image.height <= 0) return nullptr;
  std::lock_guard guard(DrawLock());
  return Icons().Add(IconRecord{std::make_shared<const MaskedImage>(std::move(image)), icon, hotSpot});
}

std::shared_ptr<const MaskedImage> FindIconImage(HICON icon) {
  std::lock_guard guard(DrawLock());
  const IconRecord* record = Icons().Find(icon);
  return record ? record->image : nullptr;
}

}  // namespace draw

namespace {

// Drops the table's reference only; the pixels go when the last shared pointer does.
bool Remove(HICON icon) {
  std::lock_guard guard(DrawLock());
  return draw::Icons().Remove(icon);
}

// A 1-bit plane, rows `stride` bytes apart: one byte a pixel, 1 for a set bit.
std::vector<std::uint8_t> Plane(const BYTE* bits, int width, int height, std::size_t stride, bool topDown) {
  std::vector<std::uint8_t> plane(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // The result is top row first either way: with topDown false and a height of 32, y = 0 reads
    // stored row 31.
    const BYTE* row = bits + stride * (topDown ? y : height - 1 - y);
    // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, shifted right by 5.
    for (int x = 0; x < width; ++x) plane[static_cast<std::size_t>(y) * width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  return plane;
}

HICON FromPlanes(bool icon, POINT hotSpot, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                 const BYTE* xorBits) {
  const int depth = planes * bitsPixel;
  // Only the product of planes and bits counts, so 1 x 32 and 32 x 1 are both accepted. The 4096
  // limit keeps the sizes computed below small.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || !andBits || !xorBits || (depth != 1 && depth != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  MaskedImage image;
  image.width = width;
  image.height = height;
  // Rows are padded to whole 16-bit words: a width of 17 gives (17 + 15) / 16 * 2 = 4 bytes.
  image.mask = Plane(andBits, width, height, ((static_cast<std::size_t>(width) + 15) / 16) * 2, true);
  image.color.resize(image.mask.size());
  if (depth == 1) {
    const std::vector<std::uint8_t> xorPlane = Plane(xorBits, width, height, ((static_cast<std::size_t>(width) + 15) / 16) * 2, true);
    for (std::size_t i = 0; i < xorPlane.size(); ++i) image.color[i] = xorPlane[i] ? 0xFFFFFFFF : 0xFF000000;
  } else {
    // 32-bit rows need no padding, so the plane is one block. The caller's buffer must hold width
    // x height x 4 bytes, as no length is passed. The fourth bytes are then overwritten with 255,
    // so no alpha is taken from them.
    std::memcpy(image.color.data(), xorBits, image.color.size() * 4);
    for (std::uint32_t& pixel : image.color) pixel |= 0xFF000000;
  }
  return draw::AddIconImage(std::move(image), icon, hotSpot);
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info) return nullptr;
  // Held until the pixels are copied, so both bitmaps stay as they were looked up.
  std::lock_guard guard(DrawLock());
  const auto mask = draw::Find<draw::BitmapObject>(info->hbmMask);
  const auto color = draw::Find<draw::BitmapObject>(info->hbmColor);
  // A null colour bitmap selects the monochrome form, but a colour handle that is not found is an
  // error.
  if (!mask || (info->hbmColor && !color)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const draw::PixelBitmap& maskPixels = *mask->pixels;
  MaskedImage image;
  if (color) {
    const draw::PixelBitmap& colorPixels = *color->pixels;
    // The mask is read at the colour bitmap's size, so it has to cover it; a larger mask is cut to
    // its top left part.
    if (maskPixels.Width() < colorPixels.Width() || maskPixels.Height() < colorPixels.Height()) return nullptr;
    image = draw::ImageFromBitmap(colorPixels, 0, 0, colorPixels.Width(), colorPixels.Height());
    draw::MaskFromBitmap(maskPixels, 0, 0, image);
  } else {
    // A monochrome icon: the AND plane over the XOR plane.
    if (maskPixels.Height() < 2) return nullptr;
    const int height = maskPixels.Height() / 2;
    // The lower half supplies the colours and the upper half the mask: a 32 x 64 bitmap gives a 32
    // x 32 icon. ImageFromBitmap goes first because MaskFromBitmap takes its size from the image.
    image = draw::ImageFromBitmap(maskPixels, 0, height, maskPixels.Width(), height);
    draw::MaskFromBitmap(maskPixels, 0, 0, image);
  }
  return draw::AddIconImage(std::move(image), info->fIcon != FALSE,
                            POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)});
}

HICON CreateIcon(const void*, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                 const BYTE* xorBits) {
  // An icon's hot spot is its centre, (16, 16) for 32 x 32.
  return FromPlanes(true, POINT{width / 2, height / 2}, width, height, planes, bitsPixel, andBits, xorBits);
}

HCURSOR CreateCursor(const void*, int xHotSpot, int yHotSpot, int width, int height, const void* andPlane,
                     const void* xorPlane) {
  return FromPlanes(false, POINT{xHotSpot, yHotSpot}, width, height, 1, 1, static_cast<const BYTE*>(andPlane),
                    static_cast<const BYTE*>(xorPlane));
}

HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD, int width, int height, UINT) {
  POINT hotSpot;
  if (bits && !icon) {
    if (size < 4) return nullptr;
    // Two little-endian values: the bytes 5, 0, 3, 0 give the hot spot (5, 3).
    hotSpot = POINT{bits[0] | (bits[1] << 8), bits[2] | (bits[3] << 8)};
    bits += 4;
    size -= 4;
  }
  if (!bits || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  // A copy with the colour part's height: the whole picture, then the mask after it.
  BITMAPINFOHEADER header;
  std::memcpy(&header, bits, sizeof header);
  // The height covers picture and mask together, so it must be positive and even.
  if (header.biSize != sizeof header || header.biHeight <= 0 || header.biHeight % 2 != 0 ||
      header.biCompression != BI_RGB) {
    return nullptr;
  }
  header.biHeight /= 2;
  // A stored size may count the mask too, so it is not kept beside the halved height.
  header.biSizeImage = 0;
  const std::size_t prefix = draw::DibHeaderAndTableBytes(header);
  if (prefix > size) return nullptr;
  std::vector<BYTE> info(bits, bits + prefix);
  std::memcpy(info.data(), &header, sizeof header);
  const std::optional<draw::DibFormat> format = draw::ReadDibFormat(reinterpret_cast<const BITMAPINFO*>(info.data()));
  if (!format) return nullptr;
  // Mask rows here are padded to 32 bits, unlike the 16 of raw planes: a width of 48 takes 8
  // bytes, not 6.
  const std::size_t maskStride = ((static_cast<std::size_t>(format->width) + 31) / 32) * 4;
  // Proves that header, colours and mask all lie within the data before any pixel is read.
  if (prefix + format->ImageBytes() + maskStride * format->height > size) return nullptr;
  std::lock_guard guard(DrawLock());
  const draw::DecodedDib colors =
      draw::DecodeDib(reinterpret_cast<const BITMAPINFO*>(info.data()), bits + prefix, DIB_RGB_COLORS, nullptr);
  if (!colors.bitmap) return nullptr;
  MaskedImage image = draw::ImageFromBitmap(*colors.bitmap, 0, 0, format->width, format->height);
  // The mask follows the colours directly and is stored bottom row first, hence topDown false.
  image.mask = Plane(bits + prefix + format->ImageBytes(), format->width, format->height, maskStride, false);
  // Scaling needs both sizes; if either is 0 the picture keeps its own.
  if (width > 0 && height > 0) image = draw::Scaled(image, width, height);
  return draw::AddIconImage(std::move(image), icon != FALSE, hotSpot);
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  std::lock_guard guard(DrawLock());
  const draw::IconRecord* found = draw::Icons().Find(icon);
  if (!found || !info) return FALSE;
  const draw::IconRecord& record = *found;
  // Each bitmap becomes a GDI object of its own, so deleting it leaves the icon intact. A colour
  // bitmap is returned even for an icon made from a monochrome one, and the mask has single
  // height.
  const auto add = [](std::shared_ptr<draw::PixelBitmap> pixels) {
    auto object = std::make_shared<draw::BitmapObject>();
    object->pixels = std::move(pixels);
    return static_cast<HBITMAP>(draw::AddObject(std::move(object)));
  };
  info->fIcon = record.icon ? TRUE : FALSE;
  info->xHotspot = static_cast<DWORD>(record.hotSpot.x);
  info->yHotspot = static_cast<DWORD>(record.hotSpot.y);
  info->hbmMask = add(draw::MaskBitmapOf(*record.image));
  info->hbmColor = add(draw::ColorBitmapOf(*record.image));
  return TRUE;
}

BOOL DestroyIcon(HICON icon) { return Remove(icon) ? TRUE : FALSE; }
BOOL DestroyCursor(HCURSOR cursor) { return Remove(cursor) ? TRUE : FALSE; }

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH background, UINT flags) {
  std::lock_guard guard(DrawLock());
  draw::DeviceContext* dc = draw::FindDC(hdc);
  const std::shared_ptr<const MaskedImage> image = draw::FindIconImage(icon);
  if (!dc || !dc->target || !image || dc->recording) return FALSE;
  // With a width of 0, a 48-pixel icon draws 48 units wide, or 32 with DI_DEFAULTSIZE.
  const int fallbackWidth = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : image->width;
  const int fallbackHeight = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : image->height;
  const RECT logical{x, y, x + (width > 0 ? width : fallbackWidth), y + (height > 0 ? height : fallbackHeight)};
  if (background) FillRect(hdc, &logical, background);
  const RECT dest = draw::ToDeviceRect(*dc, logical.left, logical.top, logical.right, logical.bottom);
  // Scaled sizes its vectors from these extents, so they must be positive.
  if (dest.right <= dest.left || dest.bottom <= dest.top) return FALSE;
  const MaskedImage scaled = draw::Scaled(*image, dest.right - dest.left, dest.bottom - dest.top);
  // Keeps the two part bits: flags of 0xB leave 3, which draws both parts.
  const UINT parts = flags & DI_NORMAL;
  if (parts == 0) return FALSE;
  draw::DrawMaskedImage(*dc, scaled, dest.left, dest.top,
                        parts == DI_NORMAL ? draw::ImagePart::Both
                                           : parts == DI_MASK ? draw::ImagePart::Mask : draw::ImagePart::Colors);
  return TRUE;
}

}  // namespace platform
