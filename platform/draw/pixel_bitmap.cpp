/*
 * Stores bitmap pixels in one of two ways, chosen by whether dib_ is set: a cairo image made on
 * demand, or rows of DIB bytes. Read and Write hide the difference by passing 0x00RRGGBB pixels.
 * Drawing is bracketed by BeginDraw and EndDraw, which lend out the cairo image itself or, for a
 * DIB, a temporary copy. Cairo requires a flush before its image memory is touched directly and a
 * dirty mark after it is changed, so both recur throughout.
 */
#include "platform/draw/pixel_bitmap.h"

#include <algorithm>
#include <cstring>

namespace platform::draw {

std::shared_ptr<PixelBitmap> PixelBitmap::NewColor(int width, int height) {
  std::shared_ptr<PixelBitmap> bitmap = NewColorPixel();
  bitmap->width_ = width;
  bitmap->height_ = height;
  // Making the image now lets a size that cairo refuses show up as a null bitmap instead of
  // failing at the first drawing.
  if (!bitmap->Color()) return nullptr;
  return bitmap;
}

std::shared_ptr<PixelBitmap> PixelBitmap::NewColorPixel() {
  std::shared_ptr<PixelBitmap> bitmap(new PixelBitmap);
  bitmap->width_ = 1;
  bitmap->height_ = 1;
  return bitmap;
}

// A failure is not remembered: color_ stays null and the next call tries again. The member is
// mutable so that this can happen in a const method.
cairo_surface_t* PixelBitmap::Color() const {
  if (color_) return color_;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // New device bitmaps are black, as their memory is zero.
  cairo_surface_flush(surface);
  // A surface without pixels (a window not yet sized) has no memory to clear.
  if (unsigned char* data = cairo_image_surface_get_data(surface))
    std::memset(data, 0, static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) * height_);
  cairo_surface_mark_dirty(surface);
  color_ = surface;
  return color_;
}

std::shared_ptr<PixelBitmap> PixelBitmap::NewDib(DibFormat format) {
  std::shared_ptr<PixelBitmap> bitmap(new PixelBitmap);
  bitmap->width_ = format.width;
  bitmap->height_ = format.height;
  // The size has to be taken before the format is moved into dib_.
  bitmap->bits_.assign(format.ImageBytes(), 0);
  bitmap->dib_ = std::move(format);
  return bitmap;
}

std::shared_ptr<PixelBitmap> PixelBitmap::NewMonochrome(int width, int height) {
  DibFormat format;
  format.width = width;
  format.height = height;
  format.bitCount = 1;
  // Index 0 is black and 1 is white, so the zeroed bits of a new bitmap read as black.
  format.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  std::shared_ptr<PixelBitmap> bitmap = NewDib(std::move(format));
  bitmap->monochrome_ = true;
  return bitmap;
}

PixelBitmap::~PixelBitmap() {
  if (color_) cairo_surface_destroy(color_);
}

void PixelBitmap::Read(int x, int y, int w, int h, std::uint32_t* out, int outStride) const {
  // An empty area may come with no buffer at all (a window laid out at no width).
  if (w <= 0 || h <= 0) return;
  if (!dib_) {
    if (!color_) {
      // Nothing wrote on it yet: black.
      for (int row = 0; row < h; ++row) std::fill_n(out + static_cast<std::size_t>(row) * outStride, w, 0u);
      return;
    }
    cairo_surface_flush(color_);
    const std::uint32_t* data = SurfacePixels(color_);
    const int stride = SurfaceStride(color_);
    for (int row = 0; row < h; ++row) {
      const std::uint32_t* from = data + static_cast<std::size_t>(y + row) * stride + x;
      std::uint32_t* to = out + static_cast<std::size_t>(row) * outStride;
      // Cairo leaves the top byte of an RGB24 pixel undefined; clearing it gives callers plain
      // colours they can compare.
      for (int i = 0; i < w; ++i) to[i] = from[i] & 0xFFFFFF;
    }
    return;
  }
  for (int row = 0; row < h; ++row) {
    // Callers count rows from the top, and StoredRow turns that into the row's place in the DIB
    // bytes.
    const BYTE* stored = bits_.data() + dib_->Stride() * dib_->StoredRow(y + row);
    DecodeRow(*dib_, stored, x, w, out + static_cast<std::size_t>(row) * outStride);
  }
}

void PixelBitmap::Write(int x, int y, int w, int h, const std::uint32_t* in, int inStride) {
  if (w <= 0 || h <= 0) return;
  if (!dib_) {
    cairo_surface_t* color = Color();
    if (!color) return;
    cairo_surface_flush(color);
    std::uint32_t* data = SurfacePixels(color);
    const int stride = SurfaceStride(color);
    for (int row = 0; row < h; ++row) {
      // The top byte is copied as it comes, since Read masks it off again.
      std::memcpy(data + static_cast<std::size_t>(y + row) * stride + x, in + static_cast<std::size_t>(row) * inStride,
                  static_cast<std::size_t>(w) * 4);
    }
    cairo_surface_mark_dirty(color);
    return;
  }
  for (int row = 0; row < h; ++row) {
    BYTE* stored = bits_.data() + dib_->Stride() * dib_->StoredRow(y + row);
    EncodeRow(*dib_, in + static_cast<std::size_t>(row) * inStride, x, w, stored);
  }
}

std::uint32_t PixelBitmap::PixelAt(int x, int y) const {
  std::uint32_t pixel = 0;
  Read(x, y, 1, 1, &pixel, 1);
  return pixel;
}

// A device bitmap lends its whole image with origin (0, 0), whatever rectangle was asked for, so
// callers must place their drawing by the returned origin. A DIB lends a copy of just that
// rectangle. The surface is null when the image cannot be made.
PixelBitmap::DrawAccess PixelBitmap::BeginDraw(int x, int y, int w, int h) {
  DrawAccess access;
  access.width = w;
  access.height = h;
  if (!dib_) {
    access.width = width_;
    access.height = height_;
    cairo_surface_t* color = Color();
    if (!color) return access;
    cairo_surface_flush(color);
    // The extra reference balances the destroy in EndDraw, which is the same for both kinds.
    access.surface = cairo_surface_reference(color);
    return access;
  }
  access.originX = x;
  access.originY = y;
  access.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(access.surface);
  Read(x, y, w, h, SurfacePixels(access.surface), SurfaceStride(access.surface));
  cairo_surface_mark_dirty(access.surface);
  // The pixels as they were before drawing, packed without padding: the stride is w here, while
  // the surface may have a wider one.
  access.before.resize(static_cast<std::size_t>(w) * h);
  Read(x, y, w, h, access.before.data(), w);
  return access;
}

void PixelBitmap::EndDraw(DrawAccess& access) {
  if (!access.surface) return;
  cairo_surface_flush(access.surface);
  if (!dib_) {
    cairo_surface_mark_dirty(color_);
  } else {
    const std::uint32_t* data = SurfacePixels(access.surface);
    const int stride = SurfaceStride(access.surface);
    for (int row = 0; row < access.height; ++row) {
      BYTE* stored = bits_.data() + dib_->Stride() * dib_->StoredRow(access.originY + row);
      for (int i = 0; i < access.width; ++i) {
        const std::uint32_t now = data[static_cast<std::size_t>(row) * stride + i] & 0xFFFFFF;
        // Encoding goes from colour to index and need not give back the index that was there, for
        // instance when a colour table holds the same colour twice. Pixels whose colour is
        // unchanged are therefore not touched.
        if (now != access.before[static_cast<std::size_t>(row) * access.width + i]) {
          EncodeRow(*dib_, &now, access.originX + i, 1, stored);
        }
      }
    }
  }
  cairo_surface_destroy(access.surface);
  // With the surface cleared, a second EndDraw on the same access does nothing.
  access.surface = nullptr;
}

}  // namespace platform::draw
