/*
 * Replays drawing calls on a cairo context as on paper, where paint is laid over what is there and
 * the result is not read back. Each drawing method goes through Begin, which saves the cairo
 * state, sets the clip and chooses the source. When Begin succeeds, the caller adds its own
 * settings, draws and calls cairo_restore, so nothing leaks into the next call. Raster operations
 * are reduced to what cairo can lay down; some that depend on inverting the paper draw nothing.
 */
#include "platform/draw/vector_target.h"

namespace platform::draw {

namespace {

// Takes 0xRRGGBB and scales each byte to 0..1, so 0xFF8000 becomes about 1, 0.5, 0.
void SetRgb(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// The binary operations as paper knows them: a fixed colour, the pen's colour or its inverse,
// or nothing.
enum class PaperOp { Skip, Copy, Black, White, Inverse };

// R2_NOT is skipped because it depends on the paper alone. Operations not listed, such as
// R2_XORPEN, fall back to painting the plain colour.
PaperOp PaperOpOf(int rop2) {
  switch (rop2) {
    case R2_NOP:
    case R2_NOT: return PaperOp::Skip;
    case R2_BLACK: return PaperOp::Black;
    case R2_WHITE: return PaperOp::White;
    case R2_NOTCOPYPEN:
    case R2_NOTMERGEPEN:
    case R2_NOTMASKPEN:
    case R2_NOTXORPEN: return PaperOp::Inverse;
    default: return PaperOp::Copy;
  }
}

}  // namespace

// On false the cairo state is untouched and the caller must not restore; on true exactly one saved
// state is open and the caller must restore it.
bool VectorTarget::Begin(const cairo_region_t* clip, const PaintSource& paint, int rop2) {
  // Outside a page there is nothing to draw on.
  if (paint.none || !cr_) return false;
  const PaperOp op = PaperOpOf(rop2);
  if (op == PaperOp::Skip) return false;
  cairo_save(cr_);
  // cairo_save does not cover the current path, so a leftover one would otherwise become part of
  // the clip or the shape.
  cairo_new_path(cr_);
  // All rectangles go into one path before a single cairo_clip, since clipping one by one would
  // keep only their intersection. An empty region leaves an empty clip, so nothing shows; a null
  // one adds no limit.
  if (clip) {
    const int count = cairo_region_num_rectangles(clip);
    for (int i = 0; i < count; ++i) {
      cairo_rectangle_int_t box;
      cairo_region_get_rectangle(clip, i, &box);
      cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
    }
    cairo_clip(cr_);
  }
  switch (op) {
    case PaperOp::Black: SetRgb(cr_, 0); break;
    case PaperOp::White: SetRgb(cr_, 0xFFFFFF); break;
    // The mask drops the inverted top byte: 0x0000FF becomes 0xFFFF00.
    case PaperOp::Inverse: SetRgb(cr_, ~paint.rgb & 0xFFFFFF); break;
    default: {
      cairo_pattern_t* pattern = paint.CreateCairoPattern();
      cairo_set_source(cr_, pattern);
      // cairo_set_source holds its own reference, so this one can go.
      cairo_pattern_destroy(pattern);
      break;
    }
  }
  return true;
}

void VectorTarget::FillPath(const PathFunction& path, int fillRule, const PaintSource& paint, int rop2,
                            const cairo_region_t* clip) {
  if (!Begin(clip, paint, rop2)) return;
  cairo_set_fill_rule(cr_, fillRule == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  path(cr_);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void VectorTarget::StrokePath(const PathFunction& path, double width, const PaintSource& paint, int rop2,
                              const cairo_region_t* clip) {
  if (!Begin(clip, paint, rop2)) return;
  cairo_set_line_width(cr_, width);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  path(cr_);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void VectorTarget::DrawCosmeticPolyline(const std::vector<POINT>& points, int penStyle, std::uint32_t color,
                                        std::optional<std::uint32_t> gapColor, int rop2, const cairo_region_t* clip) {
  if (points.size() < 2) return;
  const auto trace = [&](cairo_t* cr) {
    // Half a unit moves the line to pixel centres: a vertical line at x = 10, one unit wide,
    // covers exactly 10 to 11.
    cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
  };
  // Lengths alternate between drawn and left out, so {9, 6, 3, 6} is a long dash, a gap, a dot and
  // a gap. An empty list means a solid line.
  std::vector<double> dashes;
  switch (penStyle & PS_STYLE_MASK) {
    case PS_DASH: dashes = {18, 6}; break;
    case PS_DOT: dashes = {3, 3}; break;
    case PS_DASHDOT: dashes = {9, 6, 3, 6}; break;
    case PS_DASHDOTDOT: dashes = {9, 3, 3, 3, 3, 3}; break;
    case PS_ALTERNATE: dashes = {1, 1}; break;
    default: break;
  }
  // The gap colour goes down first as a solid line, and the dashes are then drawn over it. A solid
  // pen has no gaps and skips this.
  if (gapColor && !dashes.empty()) {
    if (Begin(clip, PaintSource::Solid(*gapColor), rop2)) {
      cairo_set_line_width(cr_, 1);
      trace(cr_);
      cairo_stroke(cr_);
      cairo_restore(cr_);
    }
  }
  if (!Begin(clip, PaintSource::Solid(color), rop2)) return;
  cairo_set_line_width(cr_, 1);
  // Butt caps keep the dashes at their stated length; round or square ones would add half a unit
  // at each end and close the one-unit gaps of PS_ALTERNATE.
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  if (!dashes.empty()) cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
  trace(cr_);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void VectorTarget::PatternRect(const RECT& rect, const PaintSource& paint, DWORD rop3, const cairo_region_t* clip) {
  // This byte is the operation's truth table; for PATCOPY it is 0xF0. The cases for 0x00 and 0xFF
  // replace the paint, so they fill even when the given paint is none.
  const unsigned table = (rop3 >> 16) & 0xFF;
  PaintSource source = paint;
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  switch (table) {
    case 0x00: source = PaintSource::Solid(0); break;
    case 0xFF: source = PaintSource::Solid(0xFFFFFF); break;
    case 0xF0: break;
    case 0xA0: op = CAIRO_OPERATOR_MULTIPLY; break;  // pattern AND paper
    case 0xFA: op = CAIRO_OPERATOR_SCREEN; break;    // pattern OR paper
    default: return;  // operations that invert the paper
  }
  if (!Begin(clip, source, R2_COPYPEN)) return;
  // Multiply and screen match AND and OR exactly where channels are fully off or on; values
  // between are blended.
  cairo_set_operator(cr_, op);
  cairo_rectangle(cr_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

// The bounds go unused, as cairo needs no scratch area here. Text sent with R2_NOT leaves no mark.
void VectorTarget::DrawGlyphs(const PathFunction& draw, const RECT&, std::uint32_t color, int rop2,
                              const cairo_region_t* clip) {
  if (!Begin(clip, PaintSource::Solid(color), rop2)) return;
  draw(cr_);
  cairo_restore(cr_);
}

void VectorTarget::Blit(const RECT& dest, bool mirrorX, bool mirrorY, const SourceImage& image, const PaintSource*,
                        DWORD rop3, int stretchMode, const cairo_region_t* clip) {
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  if (dw <= 0 || dh <= 0 || image.width <= 0 || image.height <= 0) return;
  const unsigned table = (rop3 >> 16) & 0xFF;
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  bool invert = false;
  switch (table) {
    case 0xCC: break;
    case 0x33: invert = true; break;
    case 0x88: op = CAIRO_OPERATOR_MULTIPLY; break;  // source AND paper
    case 0xEE: op = CAIRO_OPERATOR_SCREEN; break;    // source OR paper
    // These results do not depend on the image, so PatternRect handles them.
    case 0x00:
    case 0xFF:
    case 0xF0: PatternRect(dest, PaintSource::Solid(0), rop3, clip); return;
    default: return;
  }
  // Left-out pixels are transparent (premultiplied: all zero).
  std::vector<std::uint32_t> pixels(image.pixels);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Present pixels get full alpha, so their colours need no premultiplying. Inverted, 0x00FF00
    // becomes 0xFFFF00FF.
    pixels[i] = image.Present(i) ? 0xFF000000 | ((invert ? ~pixels[i] : pixels[i]) & 0xFFFFFF) : 0;
  }
  // The surface uses the vector's memory without copying it, so `pixels` must outlive the surface.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, image.width, image.height,
                                                                 image.width * 4);
  if (!Begin(clip, PaintSource::Solid(0), R2_COPYPEN)) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_set_operator(cr_, op);
  // A mirrored axis starts at the far edge and runs backwards. For a destination from 10 to 110
  // and an image 50 wide, the scale is 2 from 10, or -2 from 110; either way the image covers 10
  // to 110.
  cairo_translate(cr_, mirrorX ? dest.right : dest.left, mirrorY ? dest.bottom : dest.top);
  cairo_scale(cr_, (mirrorX ? -1.0 : 1.0) * dw / image.width, (mirrorY ? -1.0 : 1.0) * dh / image.height);
  cairo_set_source_surface(cr_, surface, 0, 0);
  // The filter belongs to the source pattern, so it is set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr_), stretchMode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr_, 0, 0, image.width, image.height);
  cairo_fill(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(surface);
}

void VectorTarget::BlendImage(int x, int y, const SourceImage& image, const cairo_region_t* clip) {
  std::vector<std::uint32_t> premultiplied(image.pixels.size());
  for (std::size_t i = 0; i < premultiplied.size(); ++i) {
    const std::uint32_t p = image.pixels[i];
    const unsigned a = p >> 24;
    // Cairo expects colours already multiplied by alpha, and adding 127 rounds to nearest: 200 at
    // alpha 128 gives 25727 / 255, which is 100.
    const auto scale = [a](unsigned c) { return (c * a + 127) / 255; };
    premultiplied[i] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
  }
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(premultiplied.data()), CAIRO_FORMAT_ARGB32, image.width, image.height,
      image.width * 4);
  if (Begin(clip, PaintSource::Solid(0), R2_COPYPEN)) {
    cairo_set_source_surface(cr_, surface, x, y);
    // Painting is unbounded, but outside the image the source is transparent, so the paper there
    // stays unchanged.
    cairo_paint(cr_);
    cairo_restore(cr_);
  }
  cairo_surface_destroy(surface);
}

}  // namespace platform::draw
