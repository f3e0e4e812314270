#pragma once
// The pixels of a bitmap. A device bitmap keeps 32-bit colour in a cairo image; a DIB section
// or a monochrome bitmap keeps its rows in DIB layout, where callers may read and write them,
// and drawing goes through a colour copy of the touched rectangle whose changed pixels are
// written back (so pixels nothing drew on keep their exact index). A device bitmap's cairo image
// is made when it is first written or drawn on: a screen context that is only asked about the
// screen (a run without windows) loads no drawing library.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/draw/cairo_library.h"
#include "platform/draw/dib_format.h"

namespace platform::draw {

class PixelBitmap {
 public:
  static std::shared_ptr<PixelBitmap> NewColor(int width, int height);
  // A black 1x1 device bitmap whose image waits for the first write or drawing (the screen's
  // and a recording's context).
  static std::shared_ptr<PixelBitmap> NewColorPixel();
  static std::shared_ptr<PixelBitmap> NewDib(DibFormat format);
  static std::shared_ptr<PixelBitmap> NewMonochrome(int width, int height);
  ~PixelBitmap();
  PixelBitmap(const PixelBitmap&) = delete;
  PixelBitmap& operator=(const PixelBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return dib_ ? dib_->bitCount : 32; }
  bool IsMonochrome() const { return dib_ && dib_->bitCount == 1 && monochrome_; }
  const DibFormat* Format() const { return dib_ ? &*dib_ : nullptr; }
  DibFormat* MutableFormat() { return dib_ ? &*dib_ : nullptr; }
  BYTE* Bits() { return dib_ ? bits_.data() : nullptr; }

  // Pixels as 0x00RRGGBB, rows top first; the rectangle must lie inside the bitmap.
  void Read(int x, int y, int w, int h, std::uint32_t* out, int outStride) const;
  void Write(int x, int y, int w, int h, const std::uint32_t* in, int inStride);
  std::uint32_t PixelAt(int x, int y) const;

  // A colour image of the rectangle (inside the bitmap) to draw on; its pixel (0, 0) is the
  // bitmap's (originX, originY). EndDraw takes the drawing into the bitmap.
  struct DrawAccess {
    cairo_surface_t* surface = nullptr;
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> before;
  };
  DrawAccess BeginDraw(int x, int y, int w, int h);
  void EndDraw(DrawAccess& access);

 private:
  PixelBitmap() = default;

  // The device bitmap's image, made black at the first call; null when cairo cannot make it.
  cairo_surface_t* Color() const;

  int width_ = 0;
  int height_ = 0;
  mutable cairo_surface_t* color_ = nullptr;
  std::optional<DibFormat> dib_;
  bool monochrome_ = false;
  std::vector<BYTE> bits_;
};

// Pointer and stride of a cairo RGB24 image's pixels.
inline std::uint32_t* SurfacePixels(cairo_surface_t* surface) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
}
inline int SurfaceStride(cairo_surface_t* surface) { return cairo_image_surface_get_stride(surface) / 4; }

}  // namespace platform::draw
