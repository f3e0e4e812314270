/*
 * Converts between bitmaps and pictures held as a colour array and a mask array, scales them and
 * puts them on a device context. A mask value of 1 means the destination shows through, and white
 * stands for it in mask bitmaps in both directions. When hasAlpha is set, drawing goes by the top
 * byte of each colour and ignores the mask.
 */
#include "platform/draw/masked_image.h"

namespace platform::draw {

namespace {

// Masked pixels become white and the rest black, the form the AND pass needs.
SourceImage SourceOf(const MaskedImage& image, bool maskPlane) {
  SourceImage source;
  source.width = image.width;
  source.height = image.height;
  source.pixels.resize(image.color.size());
  for (std::size_t i = 0; i < source.pixels.size(); ++i) {
    source.pixels[i] = maskPlane ? (image.mask[i] ? 0xFFFFFF : 0) : image.color[i] & 0xFFFFFF;
  }
  return source;
}

}  // namespace

// The area must lie inside the bitmap, because the alpha bytes are read straight from its storage
// without a range check.
MaskedImage ImageFromBitmap(const PixelBitmap& bitmap, int x, int y, int width, int height) {
  MaskedImage image;
  image.width = width;
  image.height = height;
  image.color.assign(static_cast<std::size_t>(width) * height, 0);
  image.mask.assign(image.color.size(), 0);
  bitmap.Read(x, y, width, height, image.color.data(), width);
  const DibFormat* format = bitmap.Format();
  if (format && format->bitCount == 32 && format->compression == BI_RGB) {
    const BYTE* bits = const_cast<PixelBitmap&>(bitmap).Bits();
    for (int row = 0; row < height; ++row) {
      // StoredRow turns a picture row into its place in memory, so both row orders work.
      const BYTE* stored = bits + format->Stride() * format->StoredRow(y + row);
      for (int column = 0; column < width; ++column) {
        const std::uint32_t alpha = stored[(x + column) * 4 + 3];
        image.color[image.Index(column, row)] |= alpha << 24;
        image.hasAlpha = image.hasAlpha || alpha != 0;
      }
    }
  }
  // Fourth bytes that are all 0 mean a picture without alpha, not an invisible one, so it is made
  // opaque.
  if (!image.hasAlpha) {
    for (std::uint32_t& pixel : image.color) pixel |= 0xFF000000;
  }
  return image;
}

void MaskFromBitmap(const PixelBitmap& bitmap, int x, int y, MaskedImage& image) {
  std::vector<std::uint32_t> bits(image.color.size());
  bitmap.Read(x, y, image.width, image.height, bits.data(), image.width);
  // Only pure white masks a pixel; 0xFFFFFE does not. The image must already have its size and
  // mask array.
  for (std::size_t i = 0; i < bits.size(); ++i) image.mask[i] = (bits[i] & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
}

MaskedImage Scaled(const MaskedImage& image, int width, int height) {
  if (width == image.width && height == image.height) return image;
  MaskedImage scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.hasAlpha = image.hasAlpha;
  scaled.color.resize(static_cast<std::size_t>(width) * height);
  scaled.mask.resize(scaled.color.size());
  for (int y = 0; y < height; ++y) {
    // Samples at pixel centres: from 2 rows to 4, y = 0 to 3 reads rows 0, 0, 1, 1. The result
    // stays below the source height, and the 64-bit product cannot overflow.
    const int sy = static_cast<int>((2LL * y + 1) * image.height / (2LL * height));
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>((2LL * x + 1) * image.width / (2LL * width));
      scaled.color[scaled.Index(x, y)] = image.color[image.Index(sx, sy)];
      scaled.mask[scaled.Index(x, y)] = image.mask[image.Index(sx, sy)];
    }
  }
  return scaled;
}

std::shared_ptr<PixelBitmap> ColorBitmapOf(const MaskedImage& image) {
  // A top-down 32-bit picture, so an alpha travels in its fourth bytes.
  BITMAPINFO info{};
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;
  info.bmiHeader.biBitCount = 32;
  const std::optional<DibFormat> format = ReadDibFormat(&info);
  if (!format) return nullptr;
  std::shared_ptr<PixelBitmap> bitmap = PixelBitmap::NewDib(*format);
  auto* pixels = reinterpret_cast<std::uint32_t*>(bitmap->Bits());
  for (std::size_t i = 0; i < image.color.size(); ++i) {
    // Without alpha the fourth byte is written as 0, so ImageFromBitmap reads the picture back as
    // having none.
    pixels[i] = image.hasAlpha ? image.color[i] : image.color[i] & 0xFFFFFF;
  }
  return bitmap;
}

std::shared_ptr<PixelBitmap> MaskBitmapOf(const MaskedImage& image) {
  std::shared_ptr<PixelBitmap> bitmap = PixelBitmap::NewMonochrome(image.width, image.height);
  const SourceImage mask = SourceOf(image, true);
  bitmap->Write(0, 0, image.width, image.height, mask.pixels.data(), image.width);
  return bitmap;
}

void DrawMaskedImage(DeviceContext& dc, const MaskedImage& image, int x, int y, ImagePart part) {
  if (image.width <= 0 || image.height <= 0) return;
  const RECT dest{x, y, x + image.width, y + image.height};
  const cairo_region_t* clip = dc.state.clip.get();
  NoteDrawn(dc, dest);
  if (part != ImagePart::Both) {
    dc.target->Blit(dest, false, false, SourceOf(image, part == ImagePart::Mask), nullptr, SRCCOPY, COLORONCOLOR, clip);
    return;
  }
  // Vector targets are given an alpha picture too, with the mask turned into alpha 0 or 255,
  // instead of the two raster passes below.
  if (image.hasAlpha || dc.target->IsVector()) {
    SourceImage blended;
    blended.width = image.width;
    blended.height = image.height;
    blended.pixels = image.color;
    if (!image.hasAlpha) {
      for (std::size_t i = 0; i < blended.pixels.size(); ++i) {
        blended.pixels[i] = (blended.pixels[i] & 0xFFFFFF) | (image.mask[i] ? 0u : 0xFF000000u);
      }
    }
    dc.target->BlendImage(x, y, blended, clip);
    return;
  }
  // AND must come before XOR: it clears unmasked pixels to 0, so the XOR then leaves the image's
  // colour there. A masked pixel survives the AND, and a black colour leaves it unchanged while
  // white inverts it: 0x336699 becomes 0xCC9966.
  dc.target->Blit(dest, false, false, SourceOf(image, true), nullptr, SRCAND, COLORONCOLOR, clip);
  dc.target->Blit(dest, false, false, SourceOf(image, false), nullptr, SRCINVERT, COLORONCOLOR, clip);
}

}  // namespace platform::draw
