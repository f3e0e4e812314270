/*
 * Keeps sets of pixels as cairo regions behind HRGN handles, and uses them to clip and paint
 * device contexts. Rectangles go straight to cairo, while polygons, ellipses and rounded
 * rectangles are rasterised by RegionFromPath. Functions that look up a handle hold DrawLock for
 * as long as they touch the object or the context. The clip sits in the context's state, where an
 * empty pointer means unclipped; combining edits start from the copy ClipOrDevice returns, change
 * it and store it back.
 */
#include "platform/draw/regions.h"

#include <algorithm>

#include "platform/draw/device_context_internal.h"
#include "platform/draw/shape_paths.h"

namespace platform {

using draw::DeviceContext;
using draw::DrawLock;

namespace {

// Takes over the caller's region: the one a new object starts with is released first, then
// replaced. The caller must not destroy its pointer afterwards.
HRGN AddRegion(cairo_region_t* region) {
  auto object = std::make_shared<draw::RegionObject>();
  cairo_region_destroy(object->region);
  object->region = region;
  return static_cast<HRGN>(draw::AddObject(std::move(object)));
}

// Cairo stores a region as non-overlapping rectangles, so their number gives the kind. An L shape
// needs two and is therefore COMPLEXREGION.
int KindOf(const cairo_region_t* region) {
  const int count = cairo_region_num_rectangles(region);
  return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts corners in either order, so width and height never come out negative. Box(10, 5, 2, 8)
// gives left 2, top 5, width 8, height 3.
cairo_rectangle_int_t Box(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return cairo_rectangle_int_t{left, top, right - left, bottom - top};
}

// The clip region, or the whole device when there is none.
cairo_region_t* ClipOrDevice(const DeviceContext& dc) {
  // Both branches return a region the caller owns. Changing it leaves the stored clip alone until
  // the caller puts the result back.
  if (dc.state.clip) return cairo_region_copy(dc.state.clip.get());
  // Without a target the device counts as 0 x 0, which makes the starting region empty.
  const cairo_rectangle_int_t device{0, 0, dc.target ? dc.target->Width() : 0, dc.target ? dc.target->Height() : 0};
  return cairo_region_create_rectangle(&device);
}

// Shared body of IntersectClipRect and ExcludeClipRect. With no clip set on a 100 x 80 device,
// excluding (0, 0, 100, 20) leaves the single rectangle (0, 20, 100, 80), so the result is
// SIMPLEREGION.
int ClipRect(HDC hdc, int left, int top, int right, int bottom, bool intersect) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return ERROR;
  if (dc->recording) {
    // The record takes the arguments before they are mapped, because recordings are kept in
    // logical units.
    dc->recording->push_back(draw::MakeRecord(
        intersect ? DrawRecordKind::IntersectClipRect : DrawRecordKind::ExcludeClipRect, {left, top, right, bottom}));
  }
  const RECT r = draw::ToDeviceRect(*dc, left, top, right, bottom);
  // A mapping that flips an axis can swap the edges, so the mapped corners are put in order again.
  const cairo_rectangle_int_t box = Box(r.left, r.top, r.right, r.bottom);
  cairo_region_t* clip = ClipOrDevice(*dc);
  if (intersect) cairo_region_intersect_rectangle(clip, &box);
  else cairo_region_subtract_rectangle(clip, &box);
  // The state keeps this very region rather than a copy, so it is not destroyed here and KindOf
  // can still read it.
  dc->state.clip = draw::MakeRegion(clip);
  return KindOf(clip);
}

// The region in device pixels as the context's mapping places logical coordinates.
cairo_region_t* MappedRegion(const DeviceContext& dc, const cairo_region_t* region) {
  const draw::Mapping& m = dc.state.mapping;
  // Equal extents mean a scale of one whatever their size; with all origins at zero as well,
  // logical and device coordinates coincide and a plain copy is enough.
  const bool identity = m.windowOrg.x == 0 && m.windowOrg.y == 0 && m.viewportOrg.x == 0 && m.viewportOrg.y == 0 &&
                        m.windowExt.cx == m.viewportExt.cx && m.windowExt.cy == m.viewportExt.cy;
  if (identity) return cairo_region_copy(region);
  // Otherwise each rectangle is mapped on its own and added by union, so pieces that touch or
  // overlap after scaling merge into one valid region.
  cairo_region_t* mapped = cairo_region_create();
  for (int i = 0; i < cairo_region_num_rectangles(region); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    const RECT d = draw::ToDeviceRect(dc, r.x, r.y, r.x + r.width, r.y + r.height);
    const cairo_rectangle_int_t box{d.left, d.top, d.right - d.left, d.bottom - d.top};
    cairo_region_union_rectangle(mapped, &box);
  }
  return mapped;
}

// Shared body of PaintRgn and FillRgn. A null brush means the context's selected brush with its
// current raster operation; a given brush is always painted with R2_COPYPEN, whatever rop2 the
// context holds.
BOOL Paint(HDC hdc, HRGN region, HBRUSH brush) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  const auto object = draw::Find<draw::RegionObject>(region);
  if (!dc || !object || !dc->target) return FALSE;
  draw::PaintSource paint;
  int rop2 = dc->state.rop2;
  if (brush) {
    const auto brushObject = draw::Find<draw::BrushObject>(brush);
    if (!brushObject) return FALSE;
    paint = draw::BrushPaint(*dc, *brushObject);
    rop2 = R2_COPYPEN;
  } else {
    paint = draw::BrushPaint(*dc);
  }
  // The early returns all come before this allocation, so none of them has to release the mapped
  // region.
  cairo_region_t* mapped = MappedRegion(*dc, object->region);
  // The lambda holds only the pointer, so the mapped region must stay alive until FillPath has
  // returned. Its rectangles do not overlap, which is why the winding rule fills exactly the
  // region.
  const draw::PathFunction path = [mapped](cairo_t* cr) {
    for (int i = 0; i < cairo_region_num_rectangles(mapped); ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(mapped, i, &r);
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
  };
  dc->target->FillPath(path, WINDING, paint, rop2, dc->state.clip.get());
  cairo_rectangle_int_t box;
  cairo_region_get_extents(mapped, &box);
  // The drawn area is reported as the bounding box of the whole region, not cut down to the clip.
  draw::NoteDrawn(*dc, RECT{box.x, box.y, box.x + box.width, box.y + box.height});
  cairo_region_destroy(mapped);
  return TRUE;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  const cairo_rectangle_int_t box = Box(left, top, right, bottom);
  return AddRegion(cairo_region_create_rectangle(&box));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// Builds one region from several polygons whose points lie one after another in a single array.
// With counts {3, 4} the first polygon takes points 0 to 2 and the second points 3 to 6.
HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode) {
  if (!points || !counts || polygons <= 0) return nullptr;
  std::vector<std::vector<POINT>> shapes;
  const POINT* p = points;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) return nullptr;
    shapes.emplace_back(p, p + counts[i]);
    // Advances for short polygons too, so those skipped later for having fewer than three points
    // do not shift the ones after them.
    p += counts[i];
  }
  return AddRegion(draw::RegionFromPath(
      [&shapes](cairo_t* cr) {
        // All polygons go into one path and are filled together, so fillMode also decides what
        // happens where they overlap: under ALTERNATE a polygon inside another cuts a hole.
        for (const std::vector<POINT>& shape : shapes) {
          if (shape.size() < 3) continue;
          cairo_move_to(cr, shape[0].x, shape[0].y);
          for (const POINT& q : shape) cairo_line_to(cr, q.x, q.y);
          cairo_close_path(cr);
        }
      },
      fillMode));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

// Halving in floating point keeps odd sizes centred: a box 5 wide starting at 0 has its centre at
// 2.5 and a radius of 2.5.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  const cairo_rectangle_int_t b = Box(left, top, right, bottom);
  return AddRegion(draw::RegionFromPath(
      [b](cairo_t* cr) { draw::EllipsePath(cr, b.x + b.width / 2.0, b.y + b.height / 2.0, b.width / 2.0, b.height / 2.0); },
      ALTERNATE));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  const cairo_rectangle_int_t b = Box(left, top, right, bottom);
  return AddRegion(draw::RegionFromPath(
      [b, width, height](cairo_t* cr) {
        draw::RoundRectPath(cr, b.x, b.y, b.x + b.width, b.y + b.height, width, height);
      },
      ALTERNATE));
}

// Replaces the contents of an existing object, so the handle stays valid and its previous shape is
// released.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::RegionObject>(region);
  if (!object) return FALSE;
  const cairo_rectangle_int_t box = Box(left, top, right, bottom);
  cairo_region_destroy(object->region);
  object->region = cairo_region_create_rectangle(&box);
  return TRUE;
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
  std::lock_guard guard(DrawLock());
  const auto target = draw::Find<draw::RegionObject>(destination);
  const auto a = draw::Find<draw::RegionObject>(source1);
  // RGN_COPY never looks at source2; reusing the first source lets the null check below pass when
  // the caller gives none.
  const auto b = mode == RGN_COPY ? a : draw::Find<draw::RegionObject>(source2);
  if (!target || !a || !b) return ERROR;
  // The work is done on a copy, so the destination may be one of the sources, and an unknown mode
  // or a cairo failure leaves it unchanged.
  cairo_region_t* result = cairo_region_copy(a->region);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  switch (mode) {
    case RGN_AND: status = cairo_region_intersect(result, b->region); break;
    case RGN_OR: status = cairo_region_union(result, b->region); break;
    case RGN_XOR: status = cairo_region_xor(result, b->region); break;
    case RGN_DIFF: status = cairo_region_subtract(result, b->region); break;
    case RGN_COPY: break;
    default: status = CAIRO_STATUS_INVALID_STATUS; break;
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(result);
    return ERROR;
  }
  cairo_region_destroy(target->region);
  target->region = result;
  return KindOf(result);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::RegionObject>(region);
  if (!object) return ERROR;
  cairo_region_translate(object->region, dx, dy);
  return KindOf(object->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::RegionObject>(region);
  return object && cairo_region_contains_point(object->region, x, y) ? TRUE : FALSE;
}

// Compares the pixels covered, not the handles. An unknown handle on either side gives FALSE.
BOOL EqualRgn(HRGN a, HRGN b) {
  std::lock_guard guard(DrawLock());
  const auto x = draw::Find<draw::RegionObject>(a), y = draw::Find<draw::RegionObject>(b);
  return x && y && cairo_region_equal(x->region, y->region) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* box) {
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::RegionObject>(region);
  if (!object || !box) return ERROR;
  cairo_rectangle_int_t r;
  cairo_region_get_extents(object->region, &r);
  *box = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
  return KindOf(object->region);
}

int SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

// Takes the region as device pixels and does not apply the mapping, unlike ClipRect. A null region
// is accepted only with RGN_COPY, where it removes the clip; any other mode combines with the
// current clip, or with the whole device when none is set.
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return ERROR;
  if (!region) {
    if (mode != RGN_COPY) return ERROR;
    dc->state.clip.reset();
    return SIMPLEREGION;
  }
  const auto object = draw::Find<draw::RegionObject>(region);
  if (!object) return ERROR;
  cairo_region_t* clip = nullptr;
  if (mode == RGN_COPY) {
    clip = cairo_region_copy(object->region);
  } else {
    clip = ClipOrDevice(*dc);
    switch (mode) {
      case RGN_AND: cairo_region_intersect(clip, object->region); break;
      case RGN_OR: cairo_region_union(clip, object->region); break;
      case RGN_XOR: cairo_region_xor(clip, object->region); break;
      case RGN_DIFF: cairo_region_subtract(clip, object->region); break;
      // The working copy has not been handed to the state yet, so it must be released here; the
      // old clip stays in force.
      default: cairo_region_destroy(clip); return ERROR;
    }
  }
  dc->state.clip = draw::MakeRegion(clip);
  return KindOf(clip);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ClipRect(hdc, left, top, right, bottom, true);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ClipRect(hdc, left, top, right, bottom, false);
}

int GetClipBox(HDC hdc, RECT* box) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !box) return ERROR;
  cairo_region_t* clip = ClipOrDevice(*dc);
  cairo_rectangle_int_t r;
  cairo_region_get_extents(clip, &r);
  const int kind = KindOf(clip);
  cairo_region_destroy(clip);
  // Both corners are converted and then sorted, because a mapping with an upward y axis turns the
  // device's top edge into the larger logical value.
  const POINT a = draw::ToLogical(*dc, r.x, r.y), b = draw::ToLogical(*dc, r.x + r.width, r.y + r.height);
  *box = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return kind;
}

int GetClipRgn(HDC hdc, HRGN region) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  const auto object = draw::Find<draw::RegionObject>(region);
  if (!dc || !object) return -1;
  if (!dc->state.clip) return 0;
  // The region object must already exist; its old shape is dropped only once a clip is known to be
  // set, so a result of 0 leaves it as it was.
  cairo_region_destroy(object->region);
  object->region = cairo_region_copy(dc->state.clip.get());
  return 1;
}

BOOL PaintRgn(HDC hdc, HRGN region) { return Paint(hdc, region, nullptr); }
// Null is refused here because Paint would take it to mean the selected brush.
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) { return brush ? Paint(hdc, region, brush) : FALSE; }

}  // namespace platform
