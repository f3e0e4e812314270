#pragma once
// Pictures with transparency, as icons and image lists keep them: colours with an AND mask
// (set bits let the destination show through, and the colour is then XORed onto it), or colours
// with their own alpha. Drawn onto any context.
#include <cstdint>
#include <vector>

#include "platform/draw/device_context_internal.h"
#include "platform/draw/pixel_bitmap.h"

namespace platform::draw {

struct MaskedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> color;  // 0xAARRGGBB, rows top first; alpha counts with hasAlpha
  std::vector<std::uint8_t> mask;    // 1 where the destination shows through
  bool hasAlpha = false;

  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

// The colours of part of a bitmap (its alpha when it is a 32-bit DIB with any), fully opaque.
MaskedImage ImageFromBitmap(const PixelBitmap& bitmap, int x, int y, int width, int height);
// The image's mask from a monochrome bitmap's part: white bits are set.
void MaskFromBitmap(const PixelBitmap& bitmap, int x, int y, MaskedImage& image);
// The image taken to another size, nearest pixels.
MaskedImage Scaled(const MaskedImage& image, int width, int height);
// A picture of the image alone: its colours, or its mask as white (set) and black bits.
std::shared_ptr<PixelBitmap> ColorBitmapOf(const MaskedImage& image);
std::shared_ptr<PixelBitmap> MaskBitmapOf(const MaskedImage& image);

enum class ImagePart { Mask, Colors, Both };
// Draws the image with its top left at device (x, y): the mask alone, the colours alone (copied),
// or both: alpha images blend, masked ones AND their mask and XOR their colours (on paper, where
// there is nothing to XOR with, masked pixels are left alone).
void DrawMaskedImage(DeviceContext& dc, const MaskedImage& image, int x, int y, ImagePart part);

// Icons and cursors are masked images behind HICON handles (icons.cpp).
HICON AddIconImage(MaskedImage image, bool icon, POINT hotSpot);
std::shared_ptr<const MaskedImage> FindIconImage(HICON icon);

}  // namespace platform::draw
