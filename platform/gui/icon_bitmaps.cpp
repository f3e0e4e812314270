/*
 * Carries pictures between the drawing layer's image lists and wx. On the way out an image is
 * drawn twice, over black and over white, and its colour and alpha are worked out from the two
 * results, since drawing leaves only blended pixels. On the way in a wx picture is written into a
 * 32-bit bitmap with its alpha and added to the list.
 */
#include "platform/gui/icon_bitmaps.h"

#include <wx/image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/image_lists.h"

namespace platform {

namespace {

// The image drawn over a plain background, as 0x00RRGGBB pixels, rows top first.
std::vector<std::uint32_t> DrawnOver(HIMAGELIST list, int index, int width, int height, int stockBrush) {
  // The pixels start as zero and stay so when the drawing surface can't be made.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biWidth = width;
  // A negative height puts the top row first.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dc && target && bits) {
    const HGDIOBJ before = SelectObject(dc, target);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(stockBrush)));
    ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT);
    // The bitmap is taken out of the context before either is deleted.
    SelectObject(dc, before);
    // At 32 bits a pixel the rows have no padding, so one copy takes them all.
    std::memcpy(pixels.data(), bits, pixels.size() * sizeof(std::uint32_t));
  }
  if (target) DeleteObject(target);
  if (dc) DeleteDC(dc);
  return pixels;
}

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

}  // namespace

wxBitmap BitmapFromImageList(HIMAGELIST list, int index) {
  int width = 0;
  int height = 0;
  if (!list || index < 0 || index >= ImageList_GetImageCount(list) || !ImageList_GetIconSize(list, &width, &height) ||
      width <= 0 || height <= 0)
    return wxBitmap();
  // Over black a pixel shows its colour times its alpha; over white that plus the background's
  // share, so the difference of the two gives the alpha back.
  const std::vector<std::uint32_t> overBlack = DrawnOver(list, index, width, height, BLACK_BRUSH);
  const std::vector<std::uint32_t> overWhite = DrawnOver(list, index, width, height, WHITE_BRUSH);
  wxImage image(width, height);
  image.InitAlpha();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      const std::uint32_t dark = overBlack[at];
      const std::uint32_t light = overWhite[at];
      // White adds 255 minus alpha to each channel alike, so green alone is enough. A green of 200
      // at alpha 128 shows about 100 over black and 227 over white: 255 - (227 - 100) = 128.
      const int alpha = std::clamp(255 - (Channel(light, 8) - Channel(dark, 8)), 0, 255);
      const auto colour = [&](int shift) {
        // Undoes the multiplication by alpha: 100 * 255 / 128 = 199, near the 200 it began as. The
        // cap catches rounding above 255, and a clear pixel becomes black instead of dividing by
        // zero.
        return static_cast<unsigned char>(alpha ? std::min(255, Channel(dark, shift) * 255 / alpha) : 0);
      };
      image.SetRGB(x, y, colour(16), colour(8), colour(0));
      image.SetAlpha(x, y, static_cast<unsigned char>(alpha));
    }
  return wxBitmap(image);
}

int AddImageToList(HIMAGELIST list, const wxImage& picture) {
  if (!list || !picture.IsOk()) return -1;
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  const HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HBITMAP strip = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Stays -1 when the bitmap can't be made.
  int index = -1;
  if (strip && bits) {
    // Rows top first, each pixel's bytes blue, green, red and alpha.
    auto* pixel = static_cast<unsigned char*>(bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x, pixel += 4) {
        pixel[0] = picture.GetBlue(x, y);
        pixel[1] = picture.GetGreen(x, y);
        pixel[2] = picture.GetRed(x, y);
        // A picture without alpha goes in fully opaque.
        pixel[3] = picture.HasAlpha() ? picture.GetAlpha(x, y) : 255;
      }
    index = ImageList_Add(list, strip, nullptr);
  }
  if (strip) DeleteObject(strip);
  if (dc) DeleteDC(dc);
  return index;
}

}  // namespace platform
