#pragma once
// Where a device context's drawing lands, in device pixels: a raster target (a bitmap or a
// window's backing surface) applies raster operations pixel by pixel and keeps edges sharp; a
// vector target (a printed page) hands shapes and text to cairo as they are. Clip regions are
// in device pixels; null clips to the device only.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/draw/cairo_library.h"
#include "platform/draw/gdi_types.h"
#include "platform/draw/paint_source.h"

namespace platform::draw {

using PathFunction = std::function<void(cairo_t*)>;

// Pixels handed to a blit: `width` x `height`, rows top first, 0x00RRGGBB (or 0xAARRGGBB where
// an alpha is asked for).
struct SourceImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint8_t> present;  // 0 for pixels the picture leaves out; empty: all there
  bool Present(std::size_t index) const { return present.empty() || present[index]; }
};

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  virtual bool IsVector() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Fills a path (pixel edges at whole numbers) with the paint.
  virtual void FillPath(const PathFunction& path, int fillRule, const PaintSource& paint, int rop2,
                        const cairo_region_t* clip) = 0;
  // Strokes a path with a pen of that width, round ends and joins.
  virtual void StrokePath(const PathFunction& path, double width, const PaintSource& paint, int rop2,
                          const cairo_region_t* clip) = 0;
  // One-pixel lines through pixel centres; the gaps of a styled pen get `gapColor` when set.
  virtual void DrawCosmeticPolyline(const std::vector<POINT>& points, int penStyle, std::uint32_t color,
                                    std::optional<std::uint32_t> gapColor, int rop2, const cairo_region_t* clip) = 0;
  // A rectangle painted with a ternary raster operation (pattern and destination only).
  virtual void PatternRect(const RECT& rect, const PaintSource& paint, DWORD rop3, const cairo_region_t* clip) = 0;
  // Text: `draw` shows glyphs on a context in device pixels; `bounds` encloses them.
  virtual void DrawGlyphs(const PathFunction& draw, const RECT& bounds, std::uint32_t color, int rop2,
                          const cairo_region_t* clip) = 0;
  // The image stretched over `dest` (a negative width or height mirrors it) and combined with
  // a ternary raster operation; `pattern` when the operation uses one. Pixels the image leaves
  // out leave the destination alone.
  virtual void Blit(const RECT& dest, bool mirrorX, bool mirrorY, const SourceImage& image, const PaintSource* pattern,
                    DWORD rop3, int stretchMode, const cairo_region_t* clip) = 0;
  // An image with alpha (0xAARRGGBB, not premultiplied) laid over `dest` at its own size.
  virtual void BlendImage(int x, int y, const SourceImage& image, const cairo_region_t* clip) = 0;

  virtual std::optional<std::uint32_t> GetPixel(int x, int y) = 0;
};

}  // namespace platform::draw
