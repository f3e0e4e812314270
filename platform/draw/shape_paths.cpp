/*
 * Adds curved shapes to cairo paths and turns finished paths into pixel regions or point lists.
 * The curves are drawn as unit circles under a scaled matrix, and the caller's matrix is put back
 * afterwards, so a later stroke is not stretched with them. RegionFromPath and FlattenToPixels run
 * a path function on scratch contexts of their own, so such a function must work on whatever
 * context it is given.
 */
#include "platform/draw/shape_paths.h"

#include <cmath>

namespace platform::draw {

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // An empty ellipse adds nothing; a zero scale would also leave cairo with a matrix it cannot
  // invert.
  if (rx <= 0 || ry <= 0) return;
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  // Starts a fresh subpath, so cairo draws no line from an earlier current point to the start of
  // the arc.
  cairo_new_sub_path(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_set_matrix(cr, &saved);
}

void ArcPath(cairo_t* cr, double left, double top, double right, double bottom, double startX, double startY,
             double endX, double endY, ArcKind kind) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double rx = (right - left) / 2, ry = (bottom - top) / 2;
  if (rx <= 0 || ry <= 0) return;
  // Dividing by the radii turns each point into an angle on the unit circle, so the points need
  // not lie on the ellipse. For the box (0, 0, 100, 50), start (100, 25) gives 0 and end (50, 0)
  // gives -pi/2: the quarter from the right up to the top. Equal start and end angles give the
  // full ellipse, as a2 is then lowered by a whole turn.
  const double a1 = std::atan2((startY - cy) / ry, (startX - cx) / rx);
  double a2 = std::atan2((endY - cy) / ry, (endX - cx) / rx);
  // Counter-clockwise on a y-down device runs towards smaller angles.
  while (a2 >= a1) a2 -= 2 * M_PI;
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  if (kind == ArcKind::Pie) {
    // The centre is set before the matrix changes, as it is in the caller's coordinates. The arc
    // then joins it with a line to its start, and closing the path draws the second side.
    cairo_move_to(cr, cx, cy);
  } else {
    cairo_new_sub_path(cr);
  }
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc_negative(cr, 0, 0, 1, a1, a2);
  cairo_set_matrix(cr, &saved);
  if (kind != ArcKind::Arc) cairo_close_path(cr);
}

void RoundRectPath(cairo_t* cr, double left, double top, double right, double bottom, double width, double height) {
  // Corner radii are limited to half the rectangle: a corner width of 20 on a rectangle 12 wide
  // gives rx 6, and the straight top edge vanishes.
  const double rx = std::min(width / 2, (right - left) / 2), ry = std::min(height / 2, (bottom - top) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    return;
  }
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  const auto corner = [&](double x, double y, double from) {
    // Each corner starts again from the caller's matrix; otherwise the translations and scales
    // would pile up.
    cairo_set_matrix(cr, &saved);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
  };
  cairo_new_sub_path(cr);
  // The corners run clockwise from the top right, each starting at the angle where the previous
  // one ended. Cairo joins consecutive arcs with the straight edges, so another order would make
  // them cross.
  corner(right - rx, top + ry, -M_PI / 2);
  corner(right - rx, bottom - ry, 0);
  corner(left + rx, bottom - ry, M_PI / 2);
  corner(left + rx, top + ry, M_PI);
  cairo_set_matrix(cr, &saved);
  cairo_close_path(cr);
}

// Runs the path twice, first to measure it and then to fill a mask of just that size, so the
// function must produce the same shape both times. An empty path yields an empty region.
cairo_region_t* RegionFromPath(const PathFunction& path, int fillRule) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* measure = cairo_create(scratch);
  path(measure);
  double x0, y0, x1, y1;
  cairo_path_extents(measure, &x0, &y0, &x1, &y1);
  cairo_destroy(measure);
  cairo_surface_destroy(scratch);
  // Rounding outwards keeps partly covered edge pixels inside the mask: x from 0.5 to 9.2 gives
  // left 0 and width 10.
  const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
  const int width = static_cast<int>(std::ceil(x1)) - left, height = static_cast<int>(std::ceil(y1)) - top;
  cairo_region_t* region = cairo_region_create();
  if (width <= 0 || height <= 0) return region;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(mask);
  cairo_translate(cr, -left, -top);
  // Without antialiasing a mask pixel is either set or clear, so the scan below needs only a test
  // for zero.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, fillRule == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  path(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Cairo requires a flush before the pixels of a surface are read directly.
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  std::vector<cairo_rectangle_int_t> runs;
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      while (x < width && data[y * stride + x] == 0) ++x;
      const int start = x;
      while (x < width && data[y * stride + x] != 0) ++x;
      // Each stretch of set pixels becomes a rectangle one pixel high, moved back by left and top.
      // A row 0 0 1 1 1 0 1 gives one of width 3 at 2 and one of width 1 at 6.
      if (x > start) runs.push_back(cairo_rectangle_int_t{left + start, top + y, x - start, 1});
    }
  }
  cairo_surface_destroy(mask);
  cairo_region_destroy(region);
  return cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size()));
}

std::vector<std::vector<POINT>> FlattenToPixels(const PathFunction& path) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  cairo_set_tolerance(cr, 0.1);
  path(cr);
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  std::vector<std::vector<POINT>> lines;
  const auto add = [&](double x, double y) {
    const POINT p{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    std::vector<POINT>& line = lines.back();
    // Neighbouring points that round to the same pixel are kept once: 10.2 and 10.4 on one row
    // both become 10.
    if (line.empty() || line.back().x != p.x || line.back().y != p.y) line.push_back(p);
  };
  // The header's length counts the header and its points, so the step lands on the next header.
  // The flattened copy has lines in place of curves, hence no case for them.
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t& d = flat->data[i];
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO:
        lines.emplace_back();
        add(flat->data[i + 1].point.x, flat->data[i + 1].point.y);
        break;
      case CAIRO_PATH_LINE_TO:
        if (lines.empty()) lines.emplace_back();
        add(flat->data[i + 1].point.x, flat->data[i + 1].point.y);
        break;
      case CAIRO_PATH_CLOSE_PATH:
        if (!lines.empty() && !lines.back().empty()) {
          const POINT first = lines.back().front();
          lines.back().push_back(first);
        }
        break;
      default: break;
    }
  }
  cairo_path_destroy(flat);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return lines;
}

PathFunction Shifted(const PathFunction& path, double dx, double dy) {
  // The path is captured by value, so the result may outlive the argument. Restoring the matrix
  // keeps the shift from reaching what the caller draws next.
  return [path, dx, dy](cairo_t* cr) {
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_translate(cr, dx, dy);
    path(cr);
    cairo_set_matrix(cr, &saved);
  };
}

}  // namespace platform::draw
