/*
 * Changes, reads and applies the window and viewport mapping kept in a device context's state. The
 * origin and extent setters and the offset calls go through SetPair, the matching getters through
 * Get, and the point conversions through ToDevice and ToLogical. Calls hold DrawLock from the
 * handle lookup to the last access, since another thread could otherwise delete the context behind
 * the pointer. FindDC takes the same lock again, so it has to be recursive.
 */
#include "platform/draw/coordinate_mapping.h"

#include "platform/draw/device_context_internal.h"

namespace platform {

using draw::DeviceContext;
using draw::DrawLock;

namespace {

// The order is fixed: SetPair uses these values as indexes into its table of record kinds.
enum class Field { WindowOrg, WindowExt, ViewportOrg, ViewportExt };

// `previous` must point to a POINT for the origins and to a SIZE for the extents; `offset` has an
// effect on origins only.
BOOL SetPair(HDC hdc, Field field, LONG x, LONG y, bool offset, void* previous) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return FALSE;
  draw::Mapping& m = dc->state.mapping;
  const bool extent = field == Field::WindowExt || field == Field::ViewportExt;
  if (extent) {
    // Written before the mode test, so a caller gets the current extent even in a fixed mode,
    // where the call changes nothing and still succeeds.
    if (previous) *static_cast<SIZE*>(previous) = field == Field::WindowExt ? m.windowExt : m.viewportExt;
    // Extents belong to the two scalable modes only.
    if (m.mode != MM_ISOTROPIC && m.mode != MM_ANISOTROPIC) return TRUE;
    // Both extents serve as divisors, the window's in ToDevice and the viewport's in ToLogical, so
    // a zero is refused before it is stored.
    if (x == 0 || y == 0) return FALSE;
  } else if (previous) {
    *static_cast<POINT*>(previous) = field == Field::WindowOrg ? m.windowOrg : m.viewportOrg;
  }
  static const DrawRecordKind kinds[] = {DrawRecordKind::SetWindowOrg, DrawRecordKind::SetWindowExt,
                                         DrawRecordKind::SetViewportOrg, DrawRecordKind::SetViewportExt};
  switch (field) {
    case Field::WindowOrg:
      m.windowOrg = offset ? POINT{m.windowOrg.x + x, m.windowOrg.y + y} : POINT{x, y};
      break;
    case Field::ViewportOrg:
      m.viewportOrg = offset ? POINT{m.viewportOrg.x + x, m.viewportOrg.y + y} : POINT{x, y};
      break;
    case Field::WindowExt: m.windowExt = SIZE{x, y}; break;
    case Field::ViewportExt: m.viewportExt = SIZE{x, y}; break;
  }
  if (dc->recording) {
    // An offset is recorded as the origin it leads to: (10, 10) moved by (5, 0) gives a
    // SetWindowOrg of (15, 10). Extents are recorded as requested, before isotropic narrowing.
    const POINT value = field == Field::WindowOrg     ? m.windowOrg
                        : field == Field::ViewportOrg ? m.viewportOrg
                                                      : POINT{x, y};
    dc->recording->push_back(draw::MakeRecord(kinds[static_cast<int>(field)], {value.x, value.y}));
  }
  if (extent) draw::ApplyMappingMode(*dc);
  return TRUE;
}

template <typename T>
BOOL Get(HDC hdc, T* out, T draw::Mapping::*field) {
  std::lock_guard guard(DrawLock());
  const DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->state.mapping.*field;
  return TRUE;
}

}  // namespace

int SetMapMode(HDC hdc, int mode) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  // Modes run without gaps from MM_TEXT (1) to MM_ANISOTROPIC (8), which leaves 0 free to mean
  // failure.
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  const int previous = dc->state.mapping.mode;
  if (dc->recording) dc->recording->push_back(draw::MakeRecord(DrawRecordKind::SetMapMode, {mode}));
  // Isotropic mapping starts from the metric scale; anisotropic keeps the extents it finds.
  if (mode == MM_ISOTROPIC) {
    // A temporary mode, set only so that ApplyMappingMode fills in the metric extents, at 96 dpi
    // 254 x 254 onto 96 x -96.
    dc->state.mapping.mode = MM_LOMETRIC;
    draw::ApplyMappingMode(*dc);
  }
  dc->state.mapping.mode = mode;
  draw::ApplyMappingMode(*dc);
  return previous;
}

int GetMapMode(HDC hdc) {
  std::lock_guard guard(DrawLock());
  const DeviceContext* dc = draw::FindDC(hdc);
  return dc ? dc->state.mapping.mode : 0;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous) { return SetPair(hdc, Field::WindowOrg, x, y, false, previous); }
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous) { return SetPair(hdc, Field::WindowExt, x, y, false, previous); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
  return SetPair(hdc, Field::ViewportOrg, x, y, false, previous);
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous) {
  return SetPair(hdc, Field::ViewportExt, x, y, false, previous);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
  return SetPair(hdc, Field::WindowOrg, dx, dy, true, previous);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
  return SetPair(hdc, Field::ViewportOrg, dx, dy, true, previous);
}
BOOL GetWindowOrgEx(HDC hdc, POINT* origin) { return Get(hdc, origin, &draw::Mapping::windowOrg); }
BOOL GetWindowExtEx(HDC hdc, SIZE* extent) { return Get(hdc, extent, &draw::Mapping::windowExt); }
BOOL GetViewportOrgEx(HDC hdc, POINT* origin) { return Get(hdc, origin, &draw::Mapping::viewportOrg); }
BOOL GetViewportExtEx(HDC hdc, SIZE* extent) { return Get(hdc, extent, &draw::Mapping::viewportExt); }

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  std::lock_guard guard(DrawLock());
  const DeviceContext* dc = draw::FindDC(hdc);
  // A count of zero or less succeeds without touching `points`, which may then be null.
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = draw::ToDevice(*dc, points[i].x, points[i].y);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  std::lock_guard guard(DrawLock());
  const DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  // Rounding makes the round trip lossy: in MM_HIMETRIC at 96 dpi with zero origins, logical 10
  // becomes pixel 0 and comes back as 0.
  for (int i = 0; i < count; ++i) points[i] = draw::ToLogical(*dc, points[i].x, points[i].y);
  return TRUE;
}

}  // namespace platform
