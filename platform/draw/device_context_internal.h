#pragma once
// The state behind a device-context handle and the helpers every drawing call shares: the
// registry of contexts, logical-to-device conversion, colour resolution and the paints of the
// selected pen and brush.
#include <memory>
#include <vector>

#include "platform/draw/cairo_library.h"
#include "platform/draw/gdi_object_table.h"
#include "platform/draw/paint_source.h"
#include "platform/draw/recording.h"
#include "platform/draw/render_target.h"

namespace platform::draw {

struct Selected {
  HGDIOBJ handle = nullptr;
  std::shared_ptr<GdiObject> object;
};

struct Mapping {
  int mode = MM_TEXT;
  POINT windowOrg;
  POINT viewportOrg;
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
};

struct RegionDeleter {
  void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};
using RegionPtr = std::shared_ptr<cairo_region_t>;
inline RegionPtr MakeRegion(cairo_region_t* region) { return RegionPtr(region, RegionDeleter{}); }

struct DcState {
  Mapping mapping;
  Selected pen, brush, font, bitmap, palette;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT brushOrg;
  POINT currentPos;  // logical
  RegionPtr clip;    // device pixels; null: the whole device
};

struct DeviceMetrics {
  int technology = DT_RASDISPLAY;
  int horzRes = 0;
  int vertRes = 0;
  int dpiX = 96;
  int dpiY = 96;
  int physicalWidth = 0;
  int physicalHeight = 0;
  int offsetX = 0;
  int offsetY = 0;
  int bitsPixel = 32;
  int rasterCaps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
};

enum class DcKind { Memory, Window, Screen, Printer, Recording };

class PrintJob;

struct DeviceContext {
  DcKind kind = DcKind::Memory;
  DcState state;
  std::vector<DcState> saved;
  DeviceMetrics metrics;
  std::unique_ptr<RenderTarget> target;
  HWND window = 0;
  bool paintContext = false;
  std::vector<DrawRecord>* recording = nullptr;  // set for recording contexts
  std::unique_ptr<std::vector<DrawRecord>> ownRecords;
  std::shared_ptr<PrintJob> job;
  RECT drawnBounds{};
  bool drawnAny = false;
  ~DeviceContext();
};

HDC RegisterDC(std::unique_ptr<DeviceContext> dc);
DeviceContext* FindDC(HDC hdc);
std::unique_ptr<DeviceContext> UnregisterDC(HDC hdc);

// A new context with the default objects selected and the screen's metrics.
std::unique_ptr<DeviceContext> NewContext(DcKind kind);
// A context on the screen: its metrics, nothing to draw on.
HDC CreateScreenDC();
void SelectDefaults(DcState& state);
DeviceMetrics ScreenDeviceMetrics();

// Logical to device (rounded) and back.
POINT ToDevice(const DeviceContext& dc, LONG x, LONG y);
POINT ToLogical(const DeviceContext& dc, LONG x, LONG y);
// Exact device coordinates, for paths.
void ToDeviceExact(const DeviceContext& dc, double x, double y, double& dx, double& dy);
// A rectangle in device pixels, normalised so left <= right and top <= bottom.
RECT ToDeviceRect(const DeviceContext& dc, LONG left, LONG top, LONG right, LONG bottom);
// Device units of a logical length along x and y (absolute).
double DeviceScaleX(const DeviceContext& dc);
double DeviceScaleY(const DeviceContext& dc);
// Re-derives the extents of the fixed mapping modes and fits isotropic ones.
void ApplyMappingMode(DeviceContext& dc);

// 0x00RRGGBB of a colour value, through the selected palette for palette colours.
std::uint32_t ResolveColor(const DeviceContext& dc, COLORREF color);
// The paint of the selected brush (null paint for the null brush).
PaintSource BrushPaint(const DeviceContext& dc);
PaintSource BrushPaint(const DeviceContext& dc, const BrushObject& brush);
const PenObject& CurrentPen(const DeviceContext& dc);
const LOGFONT& CurrentLogFont(const DeviceContext& dc);

// The record list of a recording context, or null.
inline std::vector<DrawRecord>* RecordsOf(DeviceContext* dc) { return dc ? dc->recording : nullptr; }
DrawRecord MakeRecord(DrawRecordKind kind, std::vector<LONG> args);

// Notes that drawing reached this device rectangle (window contexts show it on release).
void NoteDrawn(DeviceContext& dc, const RECT& deviceRect);

}  // namespace platform::draw
