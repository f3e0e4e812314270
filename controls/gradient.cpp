/*
 * Paints a run of colours into an off-screen bitmap that stays selected in its own memory context,
 * so that showing it later is a single copy. The public forms choose two end colours and a
 * direction and hand them to Prepare, which frees the earlier bitmap before it makes a new one.
 * For kOfficeColourStyle the colours come from the recognized desktop scheme, for other styles
 * from the caller's colour. A non-null memoryDc_ is the sign that Draw, Prepared and Release go
 * by.
 */
#include "controls/gradient.h"

#include "controls/office_colours.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/gdi_types.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr int kBands = 256;

// Each channel moved by `delta`, kept to 8 bits as the classic forms' arithmetic is.
COLORREF Shifted(COLORREF colour, int delta) {
  // The cast wraps and does not clamp: 250 + 10 gives 4, and 5 - 20 gives 241.
  return RGB(static_cast<BYTE>(GetRValue(colour) + delta), static_cast<BYTE>(GetGValue(colour) + delta),
             static_cast<BYTE>(GetBValue(colour) + delta));
}

COLORREF Rgb(int r, int g, int b) {
  return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

// The office forms test the style first, so for them null means that the scheme was not
// recognized.
const SchemeColours* OfficeScheme(int style) {
  return style == kOfficeColourStyle ? ColoursOf(RecognizeColourScheme()) : nullptr;
}

}  // namespace

CGradient::CGradient(int width, int height) : width_(width), height_(height) {}

CGradient::~CGradient() { Release(); }

void CGradient::Release() {
  if (memoryDc_ == nullptr) return;
  // GDI does not delete a bitmap that is still selected into a context, so the first one goes back
  // in before the delete.
  SelectObject(memoryDc_, previousBitmap_);
  DeleteObject(bitmap_);
  DeleteDC(memoryDc_);
  memoryDc_ = nullptr;
  bitmap_ = nullptr;
  previousBitmap_ = nullptr;
}

void CGradient::Prepare(HDC dc, Direction direction, COLORREF from, COLORREF to) {
  Release();
  memoryDc_ = CreateCompatibleDC(dc);
  if (memoryDc_ == nullptr) return;
  // Compatible with the caller's context, not the new one: that one still holds its monochrome
  // placeholder.
  bitmap_ = CreateCompatibleBitmap(dc, width_, height_);
  previousBitmap_ = SelectObject(memoryDc_, bitmap_);
  SetMapMode(memoryDc_, MM_TEXT);
  const double start[3] = {double(GetRValue(from)), double(GetGValue(from)), double(GetBValue(from))};
  // Dividing by the number of bands leaves the last band one step short of the end colour: from 0
  // to 255, band 255 comes to 254.
  const double step[3] = {(GetRValue(to) - start[0]) / kBands, (GetGValue(to) - start[1]) / kBands,
                          (GetBValue(to) - start[2]) / kBands};
  const int length = direction == Direction::Down ? height_ : width_;
  for (int band = 0; band < kBands; ++band) {
    // Each band ends where the next begins and the last ends at length, so there are no gaps. At a
    // length of 100, band 0 runs from 0 to 0 and is skipped, while band 2 runs from 0 to 1 and
    // paints the first line.
    const int first = band * length / kBands;
    const int end = (band + 1) * length / kBands;
    if (first == end) continue;
    const COLORREF colour = Rgb(static_cast<int>(start[0] + step[0] * band), static_cast<int>(start[1] + step[1] * band),
                                static_cast<int>(start[2] + step[2] * band));
    const RECT area = direction == Direction::Down ? RECT{0, first, width_, end} : RECT{first, 0, end, height_};
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(memoryDc_, &area, brush);
    DeleteObject(brush);
  }
}

void CGradient::PrepareVertical(HDC dc, int r1, int g1, int b1, int r2, int g2, int b2) {
  Prepare(dc, Direction::Down, Rgb(r1, g1, b1), Rgb(r2, g2, b2));
}

void CGradient::PrepareHorizontal(HDC dc, int r1, int g1, int b1, int r2, int g2, int b2) {
  // Prepare runs from the left, so the colours are passed in reverse order.
  Prepare(dc, Direction::Across, Rgb(r2, g2, b2), Rgb(r1, g1, b1));
}

void CGradient::PrepareOfficeLight(HDC dc, int style, COLORREF colour) {
  if (style != kOfficeColourStyle) {
    // A channel of 200 runs from 180 at the top to 210 at the bottom.
    Prepare(dc, Direction::Down, Shifted(colour, 10 - 30), Shifted(colour, 10));
  } else if (const SchemeColours* scheme = OfficeScheme(style)) {
    Prepare(dc, Direction::Down, scheme->lightTop, RGB(255, 255, 255));
  } else {
    // Dropping the old bitmap keeps Draw from showing the colours of an earlier call.
    Release();
  }
}

void CGradient::PrepareOfficeVertical(HDC dc, int style, COLORREF colour) {
  if (style != kOfficeColourStyle) {
    // The top is a fixed near-white; only the bottom follows the caller's colour.
    Prepare(dc, Direction::Down, RGB(250, 250, 249), Shifted(colour, -30));
  } else if (const SchemeColours* scheme = OfficeScheme(style)) {
    Prepare(dc, Direction::Down, scheme->verticalTop, scheme->verticalBottom);
  } else {
    Release();
  }
}

void CGradient::PrepareOfficeFace(HDC dc, int style, COLORREF colour) {
  if (style != kOfficeColourStyle) {
    Prepare(dc, Direction::Across, Shifted(colour, -20), Shifted(colour, 10));
  } else if (const SchemeColours* scheme = OfficeScheme(style)) {
    Prepare(dc, Direction::Across, scheme->verticalBottom, scheme->verticalTop);
  } else {
    Release();
  }
}

void CGradient::PrepareOfficeFaceReversed(HDC dc, int style, COLORREF colour) {
  if (style != kOfficeColourStyle) {
    // The same two colours as PrepareOfficeFace with the ends swapped: a channel of 100 runs from
    // 110 at the left to 80 at the right.
    Prepare(dc, Direction::Across, Shifted(colour, 10), Shifted(colour, -20));
  } else if (const SchemeColours* scheme = OfficeScheme(style)) {
    Prepare(dc, Direction::Across, scheme->verticalTop, scheme->verticalBottom);
  } else {
    Release();
  }
}

void CGradient::Draw(HDC dc, int x, int y, int sourceX, int sourceY, int width, int height, DWORD rop) const {
  // BitBlt copies pixel for pixel without stretching, so the source offsets pick which part of the
  // gradient shows.
  if (memoryDc_ != nullptr) BitBlt(dc, x, y, width, height, memoryDc_, sourceX, sourceY, rop);
}

}  // namespace harrowg9
