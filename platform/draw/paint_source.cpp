/*
 * Makes the cairo counterpart of PaintSource::At for vector devices: one solid colour, or an image
 * of the tile repeated from the brush origin.
 */
#include "platform/draw/paint_source.h"

namespace platform::draw {

cairo_pattern_t* PaintSource::CreateCairoPattern() const {
  if (!tiled) {
    return cairo_pattern_create_rgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  }
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tileWidth, tileHeight);
  cairo_surface_flush(image);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image));
  const int stride = cairo_image_surface_get_stride(image) / 4;
  for (int y = 0; y < tileHeight; ++y) {
    for (int x = 0; x < tileWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * tileWidth + x;
      // Opaque pixels get alpha 0xFF, so ARGB32's premultiplied colours equal the plain ones; 0 is
      // fully transparent and keeps the destination.
      data[y * stride + x] = tileOpaque[i] ? (0xFF000000u | tile[i]) : 0;
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
  cairo_surface_destroy(image);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t matrix;
  // A pattern's matrix maps drawing coordinates to tile coordinates, hence the minus: with originX
  // 3, x = 3 samples tile column 0.
  cairo_matrix_init_translate(&matrix, -originX, -originY);
  cairo_pattern_set_matrix(pattern, &matrix);
  return pattern;
}

}  // namespace platform::draw
