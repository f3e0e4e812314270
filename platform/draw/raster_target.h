#pragma once
// Drawing on pixels: shapes and glyphs become a coverage mask (cairo, without smoothing for
// shapes), which is combined with the destination through the raster operation.
#include <memory>

#include "platform/draw/pixel_bitmap.h"
#include "platform/draw/render_target.h"

namespace platform::draw {

class RasterTarget final : public RenderTarget {
 public:
  explicit RasterTarget(std::shared_ptr<PixelBitmap> bitmap) : bitmap_(std::move(bitmap)) {}

  bool IsVector() const override { return false; }
  int Width() const override { return bitmap_->Width(); }
  int Height() const override { return bitmap_->Height(); }
  void FillPath(const PathFunction& path, int fillRule, const PaintSource& paint, int rop2,
                const cairo_region_t* clip) override;
  void StrokePath(const PathFunction& path, double width, const PaintSource& paint, int rop2,
                  const cairo_region_t* clip) override;
  void DrawCosmeticPolyline(const std::vector<POINT>& points, int penStyle, std::uint32_t color,
                            std::optional<std::uint32_t> gapColor, int rop2, const cairo_region_t* clip) override;
  void PatternRect(const RECT& rect, const PaintSource& paint, DWORD rop3, const cairo_region_t* clip) override;
  void DrawGlyphs(const PathFunction& draw, const RECT& bounds, std::uint32_t color, int rop2,
                  const cairo_region_t* clip) override;
  void Blit(const RECT& dest, bool mirrorX, bool mirrorY, const SourceImage& image, const PaintSource* pattern,
            DWORD rop3, int stretchMode, const cairo_region_t* clip) override;
  void BlendImage(int x, int y, const SourceImage& image, const cairo_region_t* clip) override;
  std::optional<std::uint32_t> GetPixel(int x, int y) override;

  const std::shared_ptr<PixelBitmap>& bitmap() const { return bitmap_; }

 private:
  struct Mask {
    RECT rect{};
    std::vector<std::uint8_t> coverage;
  };
  Mask RenderMask(const PathFunction& path, bool stroke, double width, int fillRule, bool smooth,
                  const RECT* bounds, const cairo_region_t* clip) const;
  void Compose(const Mask& mask, const PaintSource& paint, int rop2, bool blendEdges, const cairo_region_t* clip);
  // Calls `visit(x, y, pixel)` with the bitmap's colour copy for every pixel of `rect` inside the
  // clip. Defined where it is used (raster_target.cpp): the visit is inlined into each pixel loop.
  template <typename Visit>
  void ForEachPixel(const RECT& rect, const cairo_region_t* clip, const Visit& visit);

  std::shared_ptr<PixelBitmap> bitmap_;
};

}  // namespace platform::draw
