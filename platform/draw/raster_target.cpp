/*
 * Draws shapes, lines, glyphs and images into a pixel bitmap. Paths and cosmetic lines first
 * become masks of coverage bytes cut to the device and the clip's extents, and Compose merges
 * paint through a mask with the binary raster operation. Rectangle fills and images need no mask
 * and work out each pixel directly. Both routes write through ForEachPixel, which opens the
 * bitmap, applies the exact clip and stores the result, so the callers' lambdas only decide a
 * pixel's new colour.
 */
#include "platform/draw/raster_target.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/cosmetic_line.h"
#include "platform/draw/raster_ops.h"

namespace platform::draw {

namespace {

// Rectangles that do not meet collapse to zero size instead of a negative one: spans 10..20 and
// 30..40 give left 30 and right 20, and right is then raised to 30.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A null clip means the whole device. For a real clip this is only the bounding box, so a region
// of several rectangles still needs the exact test in ForEachPixel.
RECT ClipExtents(const cairo_region_t* clip, const RECT& device) {
  if (!clip) return device;
  cairo_rectangle_int_t box;
  cairo_region_get_extents(clip, &box);
  return Intersect(device, RECT{box.x, box.y, box.x + box.width, box.y + box.height});
}

// Mixes each 8-bit channel by alpha out of 255; the added 127 rounds to nearest. With s = 200, d =
// 100 and alpha = 64 the sum is 31900, and (31900 + 127) / 255 gives 125. The top byte of the
// result is zero.
std::uint32_t Blend(std::uint32_t src, std::uint32_t dst, unsigned alpha) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

template <typename Visit>
void RasterTarget::ForEachPixel(const RECT& rect, const cairo_region_t* clip, const Visit& visit) {
  const RECT device{0, 0, Width(), Height()};
  const RECT area = Intersect(rect, ClipExtents(clip, device));
  if (IsEmpty(area)) return;
  // Access is asked for just the affected area, so the surface may start at originX/originY rather
  // than at device (0, 0); both are subtracted from every index below.
  PixelBitmap::DrawAccess access =
      bitmap_->BeginDraw(area.left, area.top, area.right - area.left, area.bottom - area.top);
  std::uint32_t* data = SurfacePixels(access.surface);
  const int stride = SurfaceStride(access.surface);
  const auto visitRect = [&](const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y) {
      std::uint32_t* row = data + static_cast<std::size_t>(y - access.originY) * stride;
      for (int x = r.left; x < r.right; ++x) {
        // The visitor gets a copy without the top byte. It is stored back even when the visitor
        // returns early, which leaves the colour as it was.
        std::uint32_t pixel = row[x - access.originX] & 0xFFFFFF;
        visit(x, y, pixel);
        row[x - access.originX] = pixel;
      }
    }
  };
  if (!clip) {
    visitRect(area);
  } else {
    const int count = cairo_region_num_rectangles(clip);
    // The rectangles of a cairo region do not overlap, so each pixel is visited once; a second
    // visit would undo an inverting operation.
    for (int i = 0; i < count; ++i) {
      cairo_rectangle_int_t box;
      cairo_region_get_rectangle(clip, i, &box);
      const RECT r = Intersect(area, RECT{box.x, box.y, box.x + box.width, box.y + box.height});
      if (!IsEmpty(r)) visitRect(r);
    }
  }
  // The pixels were changed behind cairo's back, so it has to be told before the surface is used
  // again.
  cairo_surface_mark_dirty(access.surface);
  bitmap_->EndDraw(access);
}

// Draws the path into an 8-bit alpha surface and copies out its coverage. The mask's area comes
// from bounds when given, otherwise from measuring the path, so path may be called twice and must
// give the same shape both times.
RasterTarget::Mask RasterTarget::RenderMask(const PathFunction& path, bool stroke, double width, int fillRule,
                                           bool smooth, const RECT* bounds, const cairo_region_t* clip) const {
  Mask mask;
  RECT extent;
  if (bounds) {
    extent = *bounds;
  } else {
    // This surface is never drawn on; it only provides a context in which the path can be
    // measured.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    path(cr);
    double x0, y0, x1, y1;
    if (stroke) {
      cairo_set_line_width(cr, width);
      cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    } else {
      cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    // Rounds outwards and adds a pixel on each side: x from 2.3 to 7.6 becomes 1 to 9.
    extent = RECT{static_cast<LONG>(std::floor(x0)) - 1, static_cast<LONG>(std::floor(y0)) - 1,
                  static_cast<LONG>(std::ceil(x1)) + 1, static_cast<LONG>(std::ceil(y1)) + 1};
  }
  mask.rect = Intersect(extent, ClipExtents(clip, RECT{0, 0, Width(), Height()}));
  // The coverage stays empty here; Compose checks the rectangle before it indexes any coverage.
  if (IsEmpty(mask.rect)) return mask;
  const int w = mask.rect.right - mask.rect.left, h = mask.rect.bottom - mask.rect.top;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(surface);
  // The path speaks in device coordinates, so the mask's corner is moved to the surface's (0, 0).
  cairo_translate(cr, -mask.rect.left, -mask.rect.top);
  // Without antialiasing a pixel is either covered fully or not at all, which gives shapes their
  // hard edges.
  if (!smooth) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, fillRule == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  path(cr);
  if (stroke) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else if (bounds == nullptr || !smooth) {
    // Not reached for a smooth mask with given bounds, the case of DrawGlyphs: there the callback
    // must paint its own coverage instead of just adding a path.
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const BYTE* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  mask.coverage.resize(static_cast<std::size_t>(w) * h);
  // Cairo pads the rows of the surface (a width of 5 takes 8 bytes), while the mask holds them
  // tightly packed, w bytes each.
  for (int y = 0; y < h; ++y) std::copy_n(data + static_cast<std::size_t>(y) * stride, w, mask.coverage.begin() + y * w);
  cairo_surface_destroy(surface);
  return mask;
}

// Applies paint where the mask has coverage. A pixel for which paint.At returns false keeps its
// colour, which is how paint with gaps lets the background through.
void RasterTarget::Compose(const Mask& mask, const PaintSource& paint, int rop2, bool blendEdges,
                           const cairo_region_t* clip) {
  if (IsEmpty(mask.rect) || paint.none || rop2 == R2_NOP) return;
  const int w = mask.rect.right - mask.rect.left;
  ForEachPixel(mask.rect, clip, [&](int x, int y, std::uint32_t& pixel) {
    const unsigned coverage = mask.coverage[static_cast<std::size_t>(y - mask.rect.top) * w + (x - mask.rect.left)];
    if (coverage == 0) return;
    std::uint32_t source;
    if (!paint.At(x, y, source)) return;
    // Partial coverage can be mixed only when the paint simply replaces the destination. Other
    // operations work on bits, so smooth masks are cut at half coverage: 127 leaves the pixel
    // alone, 128 applies the operation in full.
    if (blendEdges && rop2 == R2_COPYPEN) {
      pixel = coverage == 255 ? source : Blend(source, pixel, coverage);
    } else if (!blendEdges || coverage >= 128) {
      pixel = ApplyRop2(rop2, source, pixel);
    }
  });
}

void RasterTarget::FillPath(const PathFunction& path, int fillRule, const PaintSource& paint, int rop2,
                            const cairo_region_t* clip) {
  if (paint.none) return;
  Compose(RenderMask(path, false, 0, fillRule, false, nullptr, clip), paint, rop2, false, clip);
}

// The fill rule passed on has no effect on a stroke.
void RasterTarget::StrokePath(const PathFunction& path, double width, const PaintSource& paint, int rop2,
                              const cairo_region_t* clip) {
  Compose(RenderMask(path, true, width, ALTERNATE, false, nullptr, clip), paint, rop2, false, clip);
}

void RasterTarget::DrawCosmeticPolyline(const std::vector<POINT>& points, int penStyle, std::uint32_t color,
                                        std::optional<std::uint32_t> gapColor, int rop2, const cairo_region_t* clip) {
  if (points.size() < 2) return;
  CosmeticLine line(penStyle);
  std::vector<LinePixel> pixels;
  // Only the device's pixels are kept: a line far longer than the device costs no memory.
  const RECT device{0, 0, Width(), Height()};
  for (std::size_t i = 1; i < points.size(); ++i) {
    line.Segment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, device, pixels);
  }
  if (pixels.empty()) return;
  // The box is half-open, hence the added 1: a single pixel (3, 4) gives 3, 4, 4, 5.
  RECT box{pixels[0].x, pixels[0].y, pixels[0].x + 1, pixels[0].y + 1};
  for (const LinePixel& p : pixels) {
    box = RECT{std::min(box.left, static_cast<LONG>(p.x)), std::min(box.top, static_cast<LONG>(p.y)),
               std::max(box.right, static_cast<LONG>(p.x + 1)), std::max(box.bottom, static_cast<LONG>(p.y + 1))};
  }
  const int w = box.right - box.left;
  // Marking pixels in a mask first means that a pixel touched by several segments goes through the
  // raster operation once per mask, so crossing lines do not cancel out under an inverting one.
  Mask on{box, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * (box.bottom - box.top), 0)};
  Mask off = on;
  for (const LinePixel& p : pixels) {
    const std::size_t i = static_cast<std::size_t>(p.y - box.top) * w + (p.x - box.left);
    (p.on ? on : off).coverage[i] = 255;
  }
  Compose(on, PaintSource::Solid(color), rop2, false, clip);
  // Without a gap colour the gaps of the line leave the destination untouched.
  if (gapColor) Compose(off, PaintSource::Solid(*gapColor), rop2, false, clip);
}

void RasterTarget::PatternRect(const RECT& rect, const PaintSource& paint, DWORD rop3, const cairo_region_t* clip) {
  ForEachPixel(rect, clip, [&](int x, int y, std::uint32_t& pixel) {
    std::uint32_t pattern = 0;
    // Gaps in the paint matter only if the operation reads the pattern. Table 0x55, which inverts
    // the destination, has equal halves and so changes every pixel whatever the paint.
    if (Rop3UsesPattern(rop3) && !paint.At(x, y, pattern)) return;
    pixel = ApplyRop3(rop3, pattern, 0, pixel);
  });
}

// The bounds must enclose all the ink, because the mask ends there and anything outside is lost.
void RasterTarget::DrawGlyphs(const PathFunction& draw, const RECT& bounds, std::uint32_t color, int rop2,
                              const cairo_region_t* clip) {
  Compose(RenderMask(draw, false, 0, ALTERNATE, true, &bounds, clip), PaintSource::Solid(color), rop2, true, clip);
}

void RasterTarget::Blit(const RECT& dest, bool mirrorX, bool mirrorY, const SourceImage& image,
                        const PaintSource* pattern, DWORD rop3, int stretchMode, const cairo_region_t* clip) {
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  if (dw <= 0 || dh <= 0 || image.width <= 0 || image.height <= 0) return;
  std::vector<std::uint32_t> scaled;
  const bool sameSize = dw == image.width && dh == image.height;
  // Maps the centre of a destination pixel to the source pixel beneath it. Widening 2 pixels to 4
  // gives columns 0, 0, 1, 1; the result always stays below the image's width and height. The
  // 64-bit factors keep the products from overflowing.
  const auto sourceIndex = [&](int dx, int dy) {
    const int sx = static_cast<int>((2LL * dx + 1) * image.width / (2LL * dw));
    const int sy = static_cast<int>((2LL * dy + 1) * image.height / (2LL * dh));
    return static_cast<std::size_t>(sy) * image.width + sx;
  };
  if (!sameSize && stretchMode == HALFTONE) {
    // Averaging in cairo keeps thin detail visible when a picture shrinks.
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data())), CAIRO_FORMAT_RGB24,
        image.width, image.height, image.width * 4);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, dw, dh);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, static_cast<double>(dw) / image.width, static_cast<double>(dh) / image.height);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Repeats the border pixels outwards, so that averaging at the edges does not mix in emptiness
    // from beyond the picture.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    scaled.resize(static_cast<std::size_t>(dw) * dh);
    for (int y = 0; y < dh; ++y) {
      std::copy_n(SurfacePixels(target) + static_cast<std::size_t>(y) * SurfaceStride(target), dw, scaled.begin() + y * dw);
    }
    cairo_surface_destroy(target);
    // The source surface used image.pixels in place without a copy, so it must not outlive this
    // call.
    cairo_surface_destroy(source);
  }
  ForEachPixel(dest, clip, [&](int x, int y, std::uint32_t& pixel) {
    int dx = x - dest.left, dy = y - dest.top;
    // Mirroring turns the offset round before both lookups, so nearest and scaled pixels agree:
    // with dw = 4, offset 0 reads 3.
    if (mirrorX) dx = dw - 1 - dx;
    if (mirrorY) dy = dh - 1 - dy;
    const std::size_t nearest = sourceIndex(dx, dy);
    // Presence is decided by the nearest source pixel even when the colour comes from the averaged
    // copy, which carries no such information.
    if (!image.Present(nearest)) return;
    const std::uint32_t source = scaled.empty() ? image.pixels[nearest] : scaled[static_cast<std::size_t>(dy) * dw + dx];
    std::uint32_t patternPixel = 0;
    if (pattern && Rop3UsesPattern(rop3) && !pattern->At(x, y, patternPixel)) return;
    pixel = ApplyRop3(rop3, patternPixel, source & 0xFFFFFF, pixel);
  });
}

// The top byte of each image pixel is its alpha. The colour must not be premultiplied, since Blend
// multiplies it by alpha itself.
void RasterTarget::BlendImage(int x0, int y0, const SourceImage& image, const cairo_region_t* clip) {
  ForEachPixel(RECT{x0, y0, x0 + image.width, y0 + image.height}, clip, [&](int x, int y, std::uint32_t& pixel) {
    const std::uint32_t source = image.pixels[static_cast<std::size_t>(y - y0) * image.width + (x - x0)];
    const unsigned alpha = source >> 24;
    if (alpha == 255) pixel = source & 0xFFFFFF;
    else if (alpha != 0) pixel = Blend(source & 0xFFFFFF, pixel, alpha);
  });
}

// Coordinates outside the device give no value, which keeps them distinct from a black pixel.
std::optional<std::uint32_t> RasterTarget::GetPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return std::nullopt;
  return bitmap_->PixelAt(x, y);
}

}  // namespace platform::draw
