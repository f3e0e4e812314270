#pragma once
// Drawing on a printed page: shapes, lines and text go to cairo as vectors and text, in device
// pixels of the printer's nominal resolution. Raster operations that need the destination have
// no meaning on paper; they draw as the nearest operation that does not.
#include "platform/draw/render_target.h"

namespace platform::draw {

class VectorTarget final : public RenderTarget {
 public:
  // `cr` maps one unit to one device pixel; the target does not own it.
  VectorTarget(cairo_t* cr, int width, int height) : cr_(cr), width_(width), height_(height) {}

  bool IsVector() const override { return true; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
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
  std::optional<std::uint32_t> GetPixel(int, int) override { return std::nullopt; }

  void SetContext(cairo_t* cr) { cr_ = cr; }

 private:
  // Saves the context, clips it and sets the source for the operation; false when the
  // operation leaves the page as it is.
  bool Begin(const cairo_region_t* clip, const PaintSource& paint, int rop2);
  cairo_t* cr_;
  int width_;
  int height_;
};

}  // namespace platform::draw
