/*
 * Owns the device contexts behind HDC handles and implements their state, coordinate conversion,
 * paint setup and pixel access. A context is built by NewContext, given a target and then
 * registered; later calls take DrawLock, find it by handle and work on its DcState. SaveDC and
 * RestoreDC copy that state as a whole, while the target, metrics and recording live outside it
 * and have to be kept in step separately. Setters that support recording append a record and still
 * update the state, so the getters agree with what was recorded.
 */
#include "platform/draw/device_context.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/draw/device_context_internal.h"
#include "platform/draw/handle_table.h"
#include "platform/draw/palette_tables.h"
#include "platform/draw/raster_target.h"

namespace platform {

using draw::DeviceContext;
using draw::DrawLock;

namespace draw {

namespace {

// The table owns the contexts, so a pointer obtained from it lasts only until the handle is
// unregistered.
HandleTable<HDC, std::unique_ptr<DeviceContext>>& Contexts() {
  static HandleTable<HDC, std::unique_ptr<DeviceContext>> contexts(0x10000);
  return contexts;
}

ScreenMetrics& Screen() {
  static ScreenMetrics metrics;
  return metrics;
}

// Returns 8 x 8 flags row by row, 1 where a hatch line runs. The diagonals go from corner to
// corner, so they join up across neighbouring tiles; an unknown hatch gives an empty tile.
std::vector<std::uint8_t> HatchTile(int hatch) {
  std::vector<std::uint8_t> on(64, 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      bool set = false;
      switch (hatch) {
        case HS_HORIZONTAL: set = y == 7; break;
        case HS_VERTICAL: set = x == 7; break;
        case HS_FDIAGONAL: set = x == y; break;
        case HS_BDIAGONAL: set = x + y == 7; break;
        case HS_CROSS: set = x == 7 || y == 7; break;
        case HS_DIAGCROSS: set = x == y || x + y == 7; break;
        default: break;
      }
      on[y * 8 + x] = set ? 1 : 0;
    }
  }
  return on;
}

// Mapped coordinates are held to a range where the sum or difference of two still fits a LONG,
// since the shapes add and subtract them; nothing that far out can reach a surface anyway.
constexpr double kMappedCoordinateLimit = 1 << 28;

LONG ToMappedCoordinate(double value) {
  // NaN passes through std::clamp unchanged, because its comparisons are false, and std::lround
  // has no defined result for it.
  if (std::isnan(value)) return 0;
  return static_cast<LONG>(std::lround(std::clamp(value, -kMappedCoordinateLimit, kMappedCoordinateLimit)));
}

}  // namespace

DeviceContext::~DeviceContext() = default;

HDC RegisterDC(std::unique_ptr<DeviceContext> dc) {
  std::lock_guard guard(DrawLock());
  return Contexts().Add(std::move(dc));
}

// The result stays owned by the table. Hold DrawLock around the call and for as long as the
// pointer is used, since the lock taken here ends on return. An unknown handle also sets the last
// error, which callers rely on when they only return their failure value.
DeviceContext* FindDC(HDC hdc) {
  std::lock_guard guard(DrawLock());
  std::unique_ptr<DeviceContext>* dc = Contexts().Find(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return dc->get();
}

std::unique_ptr<DeviceContext> UnregisterDC(HDC hdc) {
  std::lock_guard guard(DrawLock());
  std::unique_ptr<DeviceContext>* found = Contexts().Find(hdc);
  if (!found) return nullptr;
  // Moved out before the entry goes, so the caller receives a live context and can still release
  // what it has selected. Unlike FindDC, a miss here leaves the last error alone.
  std::unique_ptr<DeviceContext> dc = std::move(*found);
  Contexts().Remove(hdc);
  return dc;
}

// Stores each object beside its handle, so drawing code reaches it without another lookup. No
// bitmap is selected here; CreateCompatibleDC does that for memory contexts.
void SelectDefaults(DcState& state) {
  const auto select = [](Selected& slot, HGDIOBJ handle) {
    slot.handle = handle;
    slot.object = FindObject(handle);
  };
  select(state.pen, StockObject(BLACK_PEN));
  select(state.brush, StockObject(WHITE_BRUSH));
  select(state.font, StockObject(SYSTEM_FONT));
  select(state.palette, StockObject(DEFAULT_PALETTE));
}

DeviceMetrics ScreenDeviceMetrics() {
  const ScreenMetrics& screen = Screen();
  DeviceMetrics metrics;
  metrics.horzRes = metrics.physicalWidth = screen.width;
  metrics.vertRes = metrics.physicalHeight = screen.height;
  metrics.dpiX = screen.dpiX;
  metrics.dpiY = screen.dpiY;
  metrics.bitsPixel = screen.bitsPixel;
  // This flag also decides the palette answers of GetDeviceCaps: with 8 bits, a palette size of
  // 256 and 20 reserved entries.
  if (screen.bitsPixel <= 8) metrics.rasterCaps |= RC_PALETTE;
  return metrics;
}

// The result has neither a target nor a handle yet; the caller supplies the target and then calls
// RegisterDC.
std::unique_ptr<DeviceContext> NewContext(DcKind kind) {
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = kind;
  dc->metrics = ScreenDeviceMetrics();
  SelectDefaults(dc->state);
  return dc;
}

HDC CreateScreenDC() {
  auto dc = NewContext(DcKind::Screen);
  dc->target = std::make_unique<RasterTarget>(PixelBitmap::NewColorPixel());
  return RegisterDC(std::move(dc));
}

// Pixels per logical unit without the direction: MM_LOENGLISH at 96 dpi gives 0.96 on both axes,
// although its vertical viewport extent is negative. The cast keeps the division from truncating
// to 0.
double DeviceScaleX(const DeviceContext& dc) {
  const Mapping& m = dc.state.mapping;
  return std::abs(static_cast<double>(m.viewportExt.cx) / m.windowExt.cx);
}

double DeviceScaleY(const DeviceContext& dc) {
  const Mapping& m = dc.state.mapping;
  return std::abs(static_cast<double>(m.viewportExt.cy) / m.windowExt.cy);
}

// Takes off the window origin, scales, then adds the viewport origin. With window origin 10,
// window extent 100, viewport extent 50 and viewport origin 5, x = 30 becomes 20 * 50 / 100 + 5 =
// 15. The result is neither rounded nor clamped; ToDevice does both.
void ToDeviceExact(const DeviceContext& dc, double x, double y, double& dx, double& dy) {
  const Mapping& m = dc.state.mapping;
  dx = (x - m.windowOrg.x) * m.viewportExt.cx / m.windowExt.cx + m.viewportOrg.x;
  dy = (y - m.windowOrg.y) * m.viewportExt.cy / m.windowExt.cy + m.viewportOrg.y;
}

POINT ToDevice(const DeviceContext& dc, LONG x, LONG y) {
  double dx, dy;
  ToDeviceExact(dc, x, y, dx, dy);
  return POINT{ToMappedCoordinate(dx), ToMappedCoordinate(dy)};
}

POINT ToLogical(const DeviceContext& dc, LONG x, LONG y) {
  const Mapping& m = dc.state.mapping;
  // The inverse of ToDeviceExact: with the numbers given there, 15 becomes 10 * 100 / 50 + 10 =
  // 30. The cast moves the subtraction and the product out of LONG, where large coordinates could
  // overflow.
  const double lx = (static_cast<double>(x) - m.viewportOrg.x) * m.windowExt.cx / m.viewportExt.cx + m.windowOrg.x;
  const double ly = (static_cast<double>(y) - m.viewportOrg.y) * m.windowExt.cy / m.viewportExt.cy + m.windowOrg.y;
  return POINT{ToMappedCoordinate(lx), ToMappedCoordinate(ly)};
}

// Sorts the corners after mapping, since a negative extent swaps them. In MM_LOMETRIC at 96 dpi
// with zero origins, logical y from 0 to 254 maps to 0 and -96, which gives top -96 and bottom 0.
RECT ToDeviceRect(const DeviceContext& dc, LONG left, LONG top, LONG right, LONG bottom) {
  const POINT a = ToDevice(dc, left, top), b = ToDevice(dc, right, bottom);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Brings the extents in line with the mode and leaves the origins alone. It has to run after a
// change of mode or of extents, as the conversions read only the extents and never the mode.
void ApplyMappingMode(DeviceContext& dc) {
  Mapping& m = dc.state.mapping;
  int unitsPerInch = 0;
  switch (m.mode) {
    case MM_TEXT:
      m.windowExt = SIZE{1, 1};
      m.viewportExt = SIZE{1, 1};
      return;
    // Units are tenths of a millimetre, and an inch of 25.4 mm holds 254 of them.
    case MM_LOMETRIC: unitsPerInch = 254; break;
    case MM_HIMETRIC: unitsPerInch = 2540; break;
    case MM_LOENGLISH: unitsPerInch = 100; break;
    case MM_HIENGLISH: unitsPerInch = 1000; break;
    case MM_TWIPS: unitsPerInch = 1440; break;
    case MM_ISOTROPIC: {
      // Narrow the longer unit so both axes keep the window's aspect.
      const double sx = static_cast<double>(m.viewportExt.cx) / m.windowExt.cx;
      const double sy = static_cast<double>(m.viewportExt.cy) / m.windowExt.cy;
      if (std::abs(sx) > std::abs(sy)) {
        // Window 100 x 100 with viewport 200 x 50 gives scales 2 and 0.5, so the viewport width
        // shrinks to 50. The sign is taken from the old scale, so a mirrored axis stays mirrored.
        // The viewport is only ever narrowed here, so it does not grow back when the window extent
        // changes later.
        m.viewportExt.cx = static_cast<LONG>(std::lround((sx < 0 ? -1 : 1) * std::abs(sy) * m.windowExt.cx));
      } else if (std::abs(sy) > std::abs(sx)) {
        m.viewportExt.cy = static_cast<LONG>(std::lround((sy < 0 ? -1 : 1) * std::abs(sx) * m.windowExt.cy));
      }
      return;
    }
    // MM_ANISOTROPIC ends here and keeps its extents.
    default: return;
  }
  // One inch of logical units maps to one inch of pixels: in MM_TWIPS at 96 dpi, 1440 units cover
  // 96 pixels. The negative height makes y grow upwards.
  m.windowExt = SIZE{unitsPerInch, unitsPerInch};
  m.viewportExt = SIZE{dc.metrics.dpiX, -dc.metrics.dpiY};
}

// Turns a COLORREF, which has red in its low byte, into the 0xRRGGBB form used for pixels. The top
// byte selects the reading: 1 takes the low 16 bits as a palette index, 2 looks for the nearest
// palette entry.
std::uint32_t ResolveColor(const DeviceContext& dc, COLORREF color) {
  const auto* palette = dynamic_cast<const PaletteObject*>(dc.state.palette.object.get());
  const BYTE kind = static_cast<BYTE>(color >> 24);
  if ((kind == 1 || kind == 2) && palette && !palette->entries.empty()) {
    const std::size_t index =
        kind == 1 ? (color & 0xFFFF) : static_cast<std::size_t>(NearestEntry(palette->entries, color & 0xFFFFFF));
    // An index past the end falls back to entry 0: with 4 entries, 0x01000005 gives the first
    // colour.
    const PALETTEENTRY& e = palette->entries[index < palette->entries.size() ? index : 0];
    return (static_cast<std::uint32_t>(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
  }
  return RgbOfColorRef(color & 0xFFFFFF);
}

// Solid and null brushes return from inside the switch. Tiled ones break out of it, so that they
// pick up the brush origin at the end.
PaintSource BrushPaint(const DeviceContext& dc, const BrushObject& brush) {
  PaintSource paint;
  const POINT org = dc.state.brushOrg;
  switch (brush.style) {
    case BS_NULL: paint.none = true; return paint;
    case BS_HATCHED: {
      const std::vector<std::uint8_t> on = HatchTile(brush.hatch);
      paint.tiled = true;
      paint.tileWidth = paint.tileHeight = 8;
      paint.tile.resize(64);
      paint.tileOpaque.resize(64);
      const std::uint32_t fore = ResolveColor(dc, brush.color), back = ResolveColor(dc, dc.state.bkColor);
      for (int i = 0; i < 64; ++i) {
        paint.tile[i] = on[i] ? fore : back;
        // Between the hatch lines the tile covers only in OPAQUE mode; otherwise those pixels are
        // marked as not opaque.
        paint.tileOpaque[i] = on[i] || dc.state.bkMode == OPAQUE;
      }
      break;
    }
    case BS_PATTERN:
    case BS_DIBPATTERNPT: {
      if (!brush.pattern) return PaintSource::Solid(0);
      paint.tiled = true;
      paint.tileWidth = brush.pattern->Width();
      paint.tileHeight = brush.pattern->Height();
      paint.tile.resize(static_cast<std::size_t>(paint.tileWidth) * paint.tileHeight);
      brush.pattern->Read(0, 0, paint.tileWidth, paint.tileHeight, paint.tile.data(), paint.tileWidth);
      // Pattern tiles cover fully, whatever the background mode.
      paint.tileOpaque.assign(paint.tile.size(), 1);
      // BS_DIBPATTERNPT is left out, so a DIB pattern keeps its own colours even when it is
      // monochrome.
      if (brush.style == BS_PATTERN && brush.pattern->IsMonochrome()) {
        // Monochrome patterns take the context's colours: black bits the text colour.
        const std::uint32_t fore = ResolveColor(dc, dc.state.textColor), back = ResolveColor(dc, dc.state.bkColor);
        for (std::uint32_t& p : paint.tile) p = p == 0 ? fore : back;
      }
      break;
    }
    default: return PaintSource::Solid(ResolveColor(dc, brush.color));
  }
  paint.originX = org.x;
  paint.originY = org.y;
  return paint;
}

// Without a brush object in the slot the paint is marked as none, the same as for BS_NULL.
PaintSource BrushPaint(const DeviceContext& dc) {
  const auto* brush = dynamic_cast<const BrushObject*>(dc.state.brush.object.get());
  if (!brush) {
    PaintSource none;
    none.none = true;
    return none;
  }
  return BrushPaint(dc, *brush);
}

// The reference points into the selected pen, or into a shared default when the slot holds no pen.
// Use it under DrawLock and before another pen is selected.
const PenObject& CurrentPen(const DeviceContext& dc) {
  static const PenObject blackPen;
  const auto* pen = dynamic_cast<const PenObject*>(dc.state.pen.object.get());
  return pen ? *pen : blackPen;
}

const LOGFONT& CurrentLogFont(const DeviceContext& dc) {
  static const LOGFONT systemFont = [] {
    LOGFONT font;
    font.lfHeight = 16;
    font.lfWeight = FW_BOLD;
    SetFaceName(font, "System");
    return font;
  }();
  const auto* font = dynamic_cast<const FontObject*>(dc.state.font.object.get());
  return font ? font->logFont : systemFont;
}

// Fills in the kind and the arguments and leaves the other fields empty. What an argument means,
// and its place in the list, depends on the kind.
DrawRecord MakeRecord(DrawRecordKind kind, std::vector<LONG> args) {
  DrawRecord record{kind, std::move(args), {}, {}, {}, {}, {}, {}, {}};
  return record;
}

void NoteDrawn(DeviceContext& dc, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  // The first rectangle is taken as it is, because joining it with an unset one could stretch the
  // bounds. Later ones extend the union: (10, 10, 20, 20) and (15, 5, 40, 12) give (10, 5, 40,
  // 20).
  if (!dc.drawnAny) {
    dc.drawnBounds = r;
    dc.drawnAny = true;
    return;
  }
  dc.drawnBounds = RECT{std::min(dc.drawnBounds.left, r.left), std::min(dc.drawnBounds.top, r.top),
                        std::max(dc.drawnBounds.right, r.right), std::max(dc.drawnBounds.bottom, r.bottom)};
}

}  // namespace draw

namespace {

// Swaps one field of the state and returns the old value. T is deduced from the field, the value
// and the failure value together, so their types must match exactly; that is why the text
// alignment calls cast GDI_ERROR to UINT. The value is not checked here, so callers test its range
// first.
template <typename T>
T SetState(HDC hdc, T draw::DcState::*field, T value, T failure, std::optional<DrawRecordKind> record) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return failure;
  if (record && dc->recording) dc->recording->push_back(draw::MakeRecord(*record, {static_cast<LONG>(value)}));
  const T previous = dc->state.*field;
  dc->state.*field = value;
  return previous;
}

template <typename T>
T GetState(HDC hdc, T draw::DcState::*field, T failure) {
  std::lock_guard guard(DrawLock());
  const DeviceContext* dc = draw::FindDC(hdc);
  return dc ? dc->state.*field : failure;
}

}  // namespace

HDC CreateCompatibleDC(HDC hdc) {
  std::lock_guard guard(DrawLock());
  auto dc = draw::NewContext(draw::DcKind::Memory);
  if (hdc) {
    const DeviceContext* reference = draw::FindDC(hdc);
    if (!reference) return nullptr;
    // Only a printer passes on its metrics; for other references the screen metrics from
    // NewContext stay.
    if (reference->kind == draw::DcKind::Printer) dc->metrics = reference->metrics;
  }
  const HBITMAP bitmap = draw::DefaultBitmap();
  dc->state.bitmap.handle = bitmap;
  dc->state.bitmap.object = draw::FindObject(bitmap);
  dc->target = std::make_unique<draw::RasterTarget>(
      std::static_pointer_cast<draw::BitmapObject>(dc->state.bitmap.object)->pixels);
  // Matches the 1 x 1 default bitmap; the resolution in dots per inch is kept, so the fixed
  // mapping modes still scale properly.
  dc->metrics.horzRes = dc->metrics.vertRes = 1;
  return draw::RegisterDC(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  std::lock_guard guard(DrawLock());
  // Declared after the guard and so destroyed before it: the context goes away while the lock is
  // still held.
  std::unique_ptr<DeviceContext> dc = draw::UnregisterDC(hdc);
  if (!dc) return FALSE;
  if (auto* bitmap = dynamic_cast<draw::BitmapObject*>(dc->state.bitmap.object.get())) --bitmap->selectedCount;
  return TRUE;
}

int SaveDC(HDC hdc) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return 0;
  if (dc->recording) dc->recording->push_back(draw::MakeRecord(DrawRecordKind::SaveDC, {}));
  dc->saved.push_back(dc->state);
  // The new depth is the level, so the first save returns 1 and 0 can stand for failure.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  // With 3 saved states, -1 gives level 3 and -2 gives level 2; 0 is rejected by the next test.
  const int level = savedDC < 0 ? depth + savedDC + 1 : savedDC;
  if (level < 1 || level > depth) return FALSE;
  if (dc->recording) dc->recording->push_back(draw::MakeRecord(DrawRecordKind::RestoreDC, {savedDC}));
  // Copied out first, because the resize below destroys this entry along with those above it.
  // Restoring level 2 of 3 leaves one saved state.
  draw::DcState restored = dc->saved[level - 1];
  dc->saved.resize(level - 1);
  // A memory context's bitmap is its surface: keep the target in step with the one restored.
  if (dc->kind == draw::DcKind::Memory && restored.bitmap.object != dc->state.bitmap.object) {
    auto* now = dynamic_cast<draw::BitmapObject*>(dc->state.bitmap.object.get());
    auto* then = dynamic_cast<draw::BitmapObject*>(restored.bitmap.object.get());
    // The selection count follows the bitmap from the outgoing state to the restored one. The
    // target and the reported size live outside DcState, so they have to be rebuilt by hand.
    if (now) --now->selectedCount;
    if (then) {
      ++then->selectedCount;
      dc->target = std::make_unique<draw::RasterTarget>(then->pixels);
      dc->metrics.horzRes = then->pixels->Width();
      dc->metrics.vertRes = then->pixels->Height();
    }
  }
  // Replaced last, since the steps above still need the outgoing bitmap.
  dc->state = std::move(restored);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  std::lock_guard guard(DrawLock());
  const DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return 0;
  const draw::DeviceMetrics& m = dc->metrics;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return m.technology;
    // Pixels to millimetres: 1024 pixels at 96 dpi are 270.93, reported as 271.
    case HORZSIZE: return static_cast<int>(std::lround(m.horzRes * 25.4 / m.dpiX));
    case VERTSIZE: return static_cast<int>(std::lround(m.vertRes * 25.4 / m.dpiY));
    case HORZRES: return m.horzRes;
    case VERTRES: return m.vertRes;
    case BITSPIXEL: return m.bitsPixel;
    case PLANES: return 1;
    case NUMCOLORS: return m.bitsPixel <= 8 ? 20 : -1;
    case RASTERCAPS: return m.rasterCaps;
    case LOGPIXELSX: return m.dpiX;
    case LOGPIXELSY: return m.dpiY;
    case SIZEPALETTE: return (m.rasterCaps & RC_PALETTE) ? 1 << m.bitsPixel : 0;
    case NUMRESERVED: return (m.rasterCaps & RC_PALETTE) ? 20 : 0;
    case COLORRES: return m.bitsPixel > 8 ? 24 : 18;
    // Page size and offsets are reported for printers only, although the metrics of screen
    // contexts have a physical size too.
    case PHYSICALWIDTH: return dc->kind == draw::DcKind::Printer ? m.physicalWidth : 0;
    case PHYSICALHEIGHT: return dc->kind == draw::DcKind::Printer ? m.physicalHeight : 0;
    case PHYSICALOFFSETX: return dc->kind == draw::DcKind::Printer ? m.offsetX : 0;
    case PHYSICALOFFSETY: return dc->kind == draw::DcKind::Printer ? m.offsetY : 0;
    default: return 0;
  }
}

int SetROP2(HDC hdc, int rop2) {
  // Refused before SetState, so neither the state nor a recording receives an operation out of
  // range.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return SetState(hdc, &draw::DcState::rop2, rop2, 0, DrawRecordKind::SetROP2);
}
int GetROP2(HDC hdc) { return GetState(hdc, &draw::DcState::rop2, 0); }
int SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return SetState(hdc, &draw::DcState::bkMode, mode, 0, DrawRecordKind::SetBkMode);
}
int GetBkMode(HDC hdc) { return GetState(hdc, &draw::DcState::bkMode, 0); }
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  // Colours fail with CLR_INVALID because 0 is a valid colour, black.
  return SetState(hdc, &draw::DcState::bkColor, color, CLR_INVALID, DrawRecordKind::SetBkColor);
}
COLORREF GetBkColor(HDC hdc) { return GetState(hdc, &draw::DcState::bkColor, CLR_INVALID); }
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return SetState(hdc, &draw::DcState::textColor, color, CLR_INVALID, DrawRecordKind::SetTextColor);
}
COLORREF GetTextColor(HDC hdc) { return GetState(hdc, &draw::DcState::textColor, CLR_INVALID); }
UINT SetTextAlign(HDC hdc, UINT align) {
  // 0 is a valid alignment (left and top), so failure needs another value.
  return SetState(hdc, &draw::DcState::textAlign, align, static_cast<UINT>(GDI_ERROR), DrawRecordKind::SetTextAlign);
}
UINT GetTextAlign(HDC hdc) { return GetState(hdc, &draw::DcState::textAlign, static_cast<UINT>(GDI_ERROR)); }
int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return SetState(hdc, &draw::DcState::polyFillMode, mode, 0, DrawRecordKind::SetPolyFillMode);
}
int GetPolyFillMode(HDC hdc) { return GetState(hdc, &draw::DcState::polyFillMode, 0); }
int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return SetState(hdc, &draw::DcState::stretchMode, mode, 0, DrawRecordKind::SetStretchBltMode);
}
int GetStretchBltMode(HDC hdc) { return GetState(hdc, &draw::DcState::stretchMode, 0); }

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.brushOrg;
  dc->state.brushOrg = POINT{x, y};
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !dc->target) return CLR_INVALID;
  const POINT p = draw::ToDevice(*dc, x, y);
  // The clip region is tested with the mapped point, so it is in device coordinates; a null region
  // means no clipping.
  if (dc->state.clip && !cairo_region_contains_point(dc->state.clip.get(), p.x, p.y)) return CLR_INVALID;
  const std::optional<std::uint32_t> pixel = dc->target->GetPixel(p.x, p.y);
  return pixel ? draw::ColorRefOfRgb(*pixel) : CLR_INVALID;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !dc->target) return CLR_INVALID;
  if (dc->recording) {
    // Keeps the logical point and the unresolved colour, so neither the mapping nor the palette is
    // applied at this stage.
    dc->recording->push_back(draw::MakeRecord(DrawRecordKind::SetPixel, {x, y, static_cast<LONG>(color)}));
    return color;
  }
  const POINT p = draw::ToDevice(*dc, x, y);
  const RECT r{p.x, p.y, p.x + 1, p.y + 1};
  dc->target->PatternRect(r, draw::PaintSource::Solid(draw::ResolveColor(*dc, color)), PATCOPY, dc->state.clip.get());
  draw::NoteDrawn(*dc, r);
  // Read back because the target may store a different colour from the one requested; where there
  // is no pixel to read, the requested colour is returned.
  const std::optional<std::uint32_t> pixel = dc->target->GetPixel(p.x, p.y);
  return pixel ? draw::ColorRefOfRgb(*pixel) : color;
}

BOOL GdiFlush() { return TRUE; }

void SetScreenMetrics(const ScreenMetrics& metrics) {
  std::lock_guard guard(DrawLock());
  // Contexts copy these values when they are created, so existing ones keep the metrics they
  // started with.
  draw::Screen() = metrics;
}

ScreenMetrics GetScreenMetrics() {
  std::lock_guard guard(DrawLock());
  return draw::Screen();
}

}  // namespace platform
