/*
 * Turns GDI shape calls in logical units into device-pixel geometry and either paints it or
 * records it. Nearly every call passes through Run, which takes the draw lock, finds the context
 * and then appends a record or calls the drawing lambda. The lambdas convert coordinates and give
 * DrawShape a path for the brush and one for the pen. Pen paths are in index space, where whole
 * numbers are pixel centres; fills are in edge space, where pixel n spans n to n + 1. FillRect,
 * FrameRect and InvertRect end in PatBlt, which uses the brush alone.
 */
#include "platform/draw/drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/device_context.h"
#include "platform/draw/device_context_internal.h"
#include "platform/draw/raster_ops.h"
#include "platform/draw/shape_paths.h"
#include "platform/draw/system_colors.h"

namespace platform {

using draw::DeviceContext;
using draw::DrawLock;
using draw::PathFunction;

namespace {

// Right and bottom are exclusive, hence the + 1 on each point. Points (2,3) and (5,3) give
// {2,3,6,4}, and a margin of 1 widens that to {1,2,7,5}. A fractional margin is rounded up so the
// box never falls short of the pen.
RECT BoundsOf(const std::vector<std::vector<POINT>>& lines, double margin) {
  RECT box{0, 0, 0, 0};
  bool first = true;
  for (const auto& line : lines) {
    for (const POINT& p : line) {
      if (first) box = RECT{p.x, p.y, p.x + 1, p.y + 1};
      box = RECT{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + 1),
                 std::max(box.bottom, p.y + 1)};
      first = false;
    }
  }
  const LONG m = static_cast<LONG>(std::ceil(margin));
  return RECT{box.left - m, box.top - m, box.right + m, box.bottom + m};
}

// Draws a shape: `fill` (edge space) with the brush when given, then `outline` (index space)
// with the pen.
void DrawShape(DeviceContext& dc, const PathFunction* fill, const PathFunction& outline) {
  const cairo_region_t* clip = dc.state.clip.get();
  if (fill) dc.target->FillPath(*fill, dc.state.polyFillMode, draw::BrushPaint(dc), dc.state.rop2, clip);
  const draw::PenObject& pen = draw::CurrentPen(dc);
  const std::vector<std::vector<POINT>> lines = draw::FlattenToPixels(outline);
  // Only geometric pens grow with the device scale; other pens stay one pixel wide whatever the
  // mapping.
  double width = pen.geometric ? pen.width * draw::DeviceScaleX(dc) : 1;
  // Noted before the PS_NULL return, because the brush may have painted even when no pen line
  // follows.
  draw::NoteDrawn(dc, BoundsOf(lines, width));
  if (pen.style == PS_NULL) return;
  const std::uint32_t color = draw::ResolveColor(dc, pen.color);
  // Widths under 1.5 are drawn as pixel lines: a geometric pen of width 1 at scale 1.4 still takes
  // this branch, at scale 1.5 it is stroked.
  if (width < 1.5) {
    // The spaces of a broken line get the background colour only in OPAQUE mode; otherwise gap
    // stays empty. Solid and inside-frame pens have no spaces to colour.
    std::optional<std::uint32_t> gap;
    if (dc.state.bkMode == OPAQUE && pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME) {
      gap = draw::ResolveColor(dc, dc.state.bkColor);
    }
    for (const auto& line : lines) dc.target->DrawCosmeticPolyline(line, pen.style, color, gap, dc.state.rop2, clip);
  } else {
    // The outline is in index space and StrokePath works in edge space, so half a pixel moves the
    // line onto pixel centres.
    dc.target->StrokePath(draw::Shifted(outline, 0.5, 0.5), width, draw::PaintSource::Solid(color), dc.state.rop2, clip);
  }
}

// Runs a drawing call: a recording context keeps the record, others draw.
template <typename Draw>
BOOL Run(HDC hdc, DrawRecordKind kind, std::vector<LONG> args, Draw draw, std::vector<POINT> points = {},
         std::vector<int> counts = {}) {
  // LineTo and FillRect already hold this lock when they get here, so DrawLock() has to be
  // re-entrant. The lambda runs before Run returns, which is why callers may capture their
  // arguments and arrays by reference.
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !dc->target) return FALSE;
  if (dc->recording) {
    DrawRecord record = draw::MakeRecord(kind, std::move(args));
    record.points = std::move(points);
    record.counts = std::move(counts);
    dc->recording->push_back(std::move(record));
    return TRUE;
  }
  return draw(*dc);
}

std::vector<POINT> DevicePoints(const DeviceContext& dc, const POINT* points, int count) {
  std::vector<POINT> out(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out[i] = draw::ToDevice(dc, points[i].x, points[i].y);
  return out;
}

// The returned function owns its copy of the shapes, so it stays usable after the caller's vectors
// are gone. Empty shapes are skipped because shape[0] is read first.
PathFunction PolylinePath(std::vector<std::vector<POINT>> shapes, bool close) {
  return [shapes = std::move(shapes), close](cairo_t* cr) {
    for (const auto& shape : shapes) {
      if (shape.empty()) continue;
      cairo_move_to(cr, shape[0].x, shape[0].y);
      for (const POINT& p : shape) cairo_line_to(cr, p.x, p.y);
      if (close) cairo_close_path(cr);
    }
  };
}

// Shared by Arc, Pie and Chord, which differ only in the record kind and in how ArcPath closes the
// curve. An open arc encloses nothing, so it passes no fill path.
BOOL ArcShape(HDC hdc, DrawRecordKind kind, draw::ArcKind arc, int l, int t, int r, int b, int x1, int y1, int x2,
              int y2) {
  return Run(hdc, kind, {l, t, r, b, x1, y1, x2, y2}, [&](DeviceContext& dc) {
    const RECT d = draw::ToDeviceRect(dc, l, t, r, b);
    double sx, sy, ex, ey;
    draw::ToDeviceExact(dc, x1, y1, sx, sy);
    draw::ToDeviceExact(dc, x2, y2, ex, ey);
    // The outline runs through the centres of the box's outer pixels.
    const PathFunction outline = [=](cairo_t* cr) {
      // The radial points arrive in edge space; taking off 0.5 puts them in the same index space
      // as the box.
      draw::ArcPath(cr, d.left, d.top, d.right - 1, d.bottom - 1, sx - 0.5, sy - 0.5, ex - 0.5, ey - 0.5, arc);
    };
    const PathFunction fill = draw::Shifted(outline, 0.5, 0.5);
    DrawShape(dc, arc == draw::ArcKind::Arc ? nullptr : &fill, outline);
    return TRUE;
  });
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.currentPos;
  // The position is kept in logical units and converted only when a line is drawn, so a mapping
  // change in between also moves the start of the next line.
  dc->state.currentPos = POINT{x, y};
  // A LineTo record holds just its end point, so the start of a line can only be known from the
  // records before it.
  if (dc->recording) dc->recording->push_back(draw::MakeRecord(DrawRecordKind::MoveTo, {x, y}));
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return FALSE;
  // The old position is saved and the new one stored before Run, so the position advances whether
  // the line is drawn, recorded or refused.
  const POINT from = dc->state.currentPos;
  dc->state.currentPos = POINT{x, y};
  return Run(hdc, DrawRecordKind::LineTo, {x, y}, [&](DeviceContext& d) {
    const POINT a = draw::ToDevice(d, from.x, from.y), b = draw::ToDevice(d, x, y);
    DrawShape(d, nullptr, PolylinePath({{a, b}}, false));
    return TRUE;
  });
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return Run(
      hdc, DrawRecordKind::Polyline, {}, [&](DeviceContext& dc) {
        DrawShape(dc, nullptr, PolylinePath({DevicePoints(dc, points, count)}, false));
        return TRUE;
      },
      std::vector<POINT>(points, points + count));
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const int* counts, int polygons) {
  if (!points || !counts || polygons <= 0) return FALSE;
  int total = 0;
  // Each polygon needs at least two points. The sum tells how much of the flat point array to
  // copy: counts {3, 4} give 7, and the second polygon starts at points[3].
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  return Run(
      hdc, polygons == 1 ? DrawRecordKind::Polygon : DrawRecordKind::PolyPolygon, {},
      [&](DeviceContext& dc) {
        std::vector<std::vector<POINT>> shapes;
        const POINT* p = points;
        for (int i = 0; i < polygons; ++i) {
          shapes.push_back(DevicePoints(dc, p, counts[i]));
          p += counts[i];
        }
        // All polygons go into one path, so the fill mode decides how overlapping ones combine;
        // filling them one by one would paint every overlap.
        const PathFunction fill = PolylinePath(shapes, true);
        DrawShape(dc, &fill, PolylinePath(shapes, true));
        return TRUE;
      },
      std::vector<POINT>(points, points + total), std::vector<int>(counts, counts + polygons));
}

BOOL Polygon(HDC hdc, const POINT* points, int count) { return PolyPolygon(hdc, points, &count, 1); }

BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count) {
  // The test for fewer than 4 must come first: count is unsigned, so 0 - 1 wraps to 4294967295,
  // which is divisible by 3 and would pass.
  if (!points || count < 4 || (count - 1) % 3 != 0) return FALSE;
  return Run(
      hdc, DrawRecordKind::PolyBezier, {}, [&](DeviceContext& dc) {
        const std::vector<POINT> p = DevicePoints(dc, points, static_cast<int>(count));
        DrawShape(dc, nullptr, [p](cairo_t* cr) {
          cairo_move_to(cr, p[0].x, p[0].y);
          // Each step takes two control points and an end point, and the curve starts where the
          // last one ended. Seven points give curves at i = 1 and i = 4.
          for (std::size_t i = 1; i + 2 < p.size(); i += 3) {
            cairo_curve_to(cr, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
          }
        });
        return TRUE;
      },
      std::vector<POINT>(points, points + count));
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return Run(hdc, DrawRecordKind::Rectangle, {left, top, right, bottom}, [&](DeviceContext& dc) {
    const RECT d = draw::ToDeviceRect(dc, left, top, right, bottom);
    // An empty box succeeds without drawing.
    if (d.right - d.left < 1 || d.bottom - d.top < 1) return TRUE;
    // The fill leaves out the last column and row, which belong to the pen. For a box from 10 to
    // 20 it covers pixels 10 to 18, while the outline runs along 10 and 19.
    const PathFunction fill = [d](cairo_t* cr) { cairo_rectangle(cr, d.left, d.top, d.right - d.left - 1, d.bottom - d.top - 1); };
    DrawShape(dc, &fill, [d](cairo_t* cr) {
      cairo_rectangle(cr, d.left, d.top, d.right - 1 - d.left, d.bottom - 1 - d.top);
    });
    return TRUE;
  });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return Run(hdc, DrawRecordKind::RoundRect, {left, top, right, bottom, width, height}, [&](DeviceContext& dc) {
    const RECT d = draw::ToDeviceRect(dc, left, top, right, bottom);
    // The corner sizes stay fractional, so small corners keep their shape under scaling.
    const double w = width * draw::DeviceScaleX(dc), h = height * draw::DeviceScaleY(dc);
    const PathFunction outline = [=](cairo_t* cr) { draw::RoundRectPath(cr, d.left, d.top, d.right - 1, d.bottom - 1, w, h); };
    const PathFunction fill = draw::Shifted(outline, 0.5, 0.5);
    DrawShape(dc, &fill, outline);
    return TRUE;
  });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return Run(hdc, DrawRecordKind::Ellipse, {left, top, right, bottom}, [&](DeviceContext& dc) {
    const RECT d = draw::ToDeviceRect(dc, left, top, right, bottom);
    const PathFunction outline = [d](cairo_t* cr) {
      // Centre and radii come from the outer pixel centres: a box from 0 to 10 gives centre 4.5
      // and radius 4.5, so the curve spans 0 to 9.
      draw::EllipsePath(cr, (d.left + d.right - 1) / 2.0, (d.top + d.bottom - 1) / 2.0, (d.right - d.left - 1) / 2.0,
                        (d.bottom - d.top - 1) / 2.0);
    };
    const PathFunction fill = draw::Shifted(outline, 0.5, 0.5);
    DrawShape(dc, &fill, outline);
    return TRUE;
  });
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(hdc, DrawRecordKind::Arc, draw::ArcKind::Arc, l, t, r, b, x1, y1, x2, y2);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(hdc, DrawRecordKind::Pie, draw::ArcKind::Pie, l, t, r, b, x1, y1, x2, y2);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(hdc, DrawRecordKind::Chord, draw::ArcKind::Chord, l, t, r, b, x1, y1, x2, y2);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  // Refused before the context is looked up, so an operation that needs a source is never recorded
  // either.
  if (draw::Rop3UsesSource(rop)) return FALSE;
  return Run(hdc, DrawRecordKind::PatBlt, {x, y, width, height, static_cast<LONG>(rop)}, [&](DeviceContext& dc) {
    const RECT d = draw::ToDeviceRect(dc, x, y, x + width, y + height);
    dc.target->PatternRect(d, draw::BrushPaint(dc), rop, dc.state.clip.get());
    draw::NoteDrawn(dc, d);
    return TRUE;
  });
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  // A small number names a system colour (index + 1), as brush arguments allow.
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(brush);
  if (value > 0 && value <= 31) brush = GetSysColorBrush(static_cast<int>(value - 1));
  std::lock_guard guard(DrawLock());
  // Both handles are checked before the selection is touched, so a bad one leaves the context as
  // it was.
  if (!draw::Find<draw::BrushObject>(brush) || !draw::FindDC(hdc)) return 0;
  // PatBlt paints with the selected brush, so this one is swapped in for the call and the old one
  // put back. The lock is held throughout, so no other thread holding it sees the temporary brush.
  const HGDIOBJ previousBrush = SelectObject(hdc, brush);
  const BOOL done = PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
  SelectObject(hdc, previousBrush);
  return done;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) return 0;
  // For {0,0,10,5} the top is {0,0,10,1} and the bottom {0,4,10,5}. The sides overlap at the
  // corners, which is harmless because PATCOPY just writes the brush again.
  const RECT sides[] = {{rect->left, rect->top, rect->right, rect->top + 1},
                        {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                        {rect->left, rect->top, rect->left + 1, rect->bottom},
                        {rect->right - 1, rect->top, rect->right, rect->bottom}};
  for (const RECT& side : sides) {
    if (!FillRect(hdc, &side, brush)) return 0;
  }
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  return rect ? PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT)
              : FALSE;
}

}  // namespace platform
