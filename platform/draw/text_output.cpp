/*
 * Draws text runs and measures text in the selected font. TextOut goes through ExtTextOut, which
 * either stores the call in the context's recording or passes it to DrawTextRun, and there LayOut
 * builds Pango layouts that are placed, painted and released. The measuring functions lay text out
 * in device pixels and convert the results with LogicalWidth and LogicalHeight. DrawTextRun takes
 * no lock itself; ExtTextOut holds DrawLock around the call, and the measuring functions likewise
 * hold it while they use the context and its font.
 */
#include "platform/draw/text_output.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/draw/device_context_internal.h"
#include "platform/draw/font_resolver.h"
#include "platform/draw/text_run.h"

namespace platform {

using draw::DeviceContext;
using draw::DrawLock;

namespace draw {

// Rounds to the nearest logical unit, halves away from zero: 15 pixels at a scale of 2 are 7.5 and
// give 8.
int LogicalWidth(const DeviceContext& dc, int devicePixels) {
  return static_cast<int>(std::lround(devicePixels / DeviceScaleX(dc)));
}
int LogicalHeight(const DeviceContext& dc, int devicePixels) {
  return static_cast<int>(std::lround(devicePixels / DeviceScaleY(dc)));
}

namespace {

// A piece of text laid out on its own, `offset` device pixels from the run's start.
struct PlacedLayout {
  // A counted reference that LayOut hands over; DrawTextRun drops it once the glyphs are drawn.
  PangoLayout* layout;
  double offset;
};

// One layout for the whole run, or one a character at the places the advances give; the width
// of the run in device pixels goes to `width`.
std::vector<PlacedLayout> LayOut(const DeviceContext& dc, const ResolvedFont& font, std::string_view text,
                                 int underlineByte, const int* advances, int& width) {
  if (!advances) {
    PangoLayout* layout = NewLayout(font, text, underlineByte);
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // Pango measures the unstretched font, so the width takes the same horizontal factor that the
    // drawing applies later.
    width = static_cast<int>(std::lround(width * font.widthScale));
    return {PlacedLayout{layout, 0}};
  }
  std::vector<PlacedLayout> placed;
  const double scale = DeviceScaleX(dc);
  long logical = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a piece runs from one lead byte to
    // just before the next.
    std::size_t next = i + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    const int mark = underlineByte >= 0 && static_cast<std::size_t>(underlineByte) == i ? 0 : -1;
    // The offset comes from the logical sum so far, not from rounded pixels, so rounding errors do
    // not add up. Advances 7, 7, 7 at a scale of 1.5 give offsets 0, 10.5 and 21, and a run width
    // of 31.5, rounded to 32.
    placed.push_back(PlacedLayout{NewLayout(font, text.substr(i, next - i), mark), logical * scale});
    for (std::size_t b = i; b < next; ++b) logical += advances[b];
    i = next;
  }
  width = static_cast<int>(std::lround(logical * scale));
  return placed;
}

}  // namespace

// Fills the rectangle, narrows the clip, then aligns and paints the text, all in device pixels.
// Only the incoming point, rectangle and advances, and the new current position, are in logical
// units.
void DrawTextRun(DeviceContext& dc, int x, int y, std::string_view text, int underlineByte, UINT options,
                 const RECT* rect, const int* advances) {
  const ResolvedFont& font = CurrentFont(dc);
  const cairo_region_t* clip = dc.state.clip.get();
  RegionPtr clipped;
  RECT box{};
  if (rect) {
    box = ToDeviceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    if (options & ETO_OPAQUE) {
      dc.target->PatternRect(box, PaintSource::Solid(ResolveColor(dc, dc.state.bkColor)), PATCOPY, clip);
      NoteDrawn(dc, box);
    }
    if (options & ETO_CLIPPED) {
      const cairo_rectangle_int_t r{box.left, box.top, box.right - box.left, box.bottom - box.top};
      // The context's own region must stay as it is, so the intersection works on a copy.
      // `clipped` owns the result and keeps the raw `clip` pointer valid until the function ends.
      cairo_region_t* region = clip ? cairo_region_copy(clip) : cairo_region_create_rectangle(&r);
      cairo_region_intersect_rectangle(region, &r);
      clipped = MakeRegion(region);
      clip = region;
    }
  }
  // This comes after the opaque fill, so a call without text can still paint a rectangle. It also
  // ensures that `layouts.front()` below exists.
  if (text.empty()) return;
  int width = 0;
  const std::vector<PlacedLayout> layouts = LayOut(dc, font, text, underlineByte, advances, width);
  const UINT align = dc.state.textAlign;
  POINT p = ToDevice(dc, x, y);
  // With TA_UPDATECP the run starts at the current position, and the x and y passed in are
  // ignored.
  if (align & TA_UPDATECP) p = ToDevice(dc, dc.state.currentPos.x, dc.state.currentPos.y);
  int left = p.x;
  // TA_CENTER contains the TA_RIGHT bit, so it is compared as a whole and tested first; a plain
  // bit test would take centred text for right-aligned. TA_BASELINE and TA_BOTTOM below have the
  // same relation.
  if ((align & TA_CENTER) == TA_CENTER) left -= width / 2;
  else if (align & TA_RIGHT) left -= width;
  // The point marks the top of the cell by default. With y 100, ascent 12 and descent 3, the
  // baseline is 112 for top, 100 for baseline and 97 for bottom alignment.
  int baseline = p.y + font.ascent;
  if ((align & TA_BASELINE) == TA_BASELINE) baseline = p.y;
  else if (align & TA_BOTTOM) baseline = p.y - font.descent;
  const RECT cell{left, baseline - font.ascent, left + width, baseline + font.descent};
  // An opaque rectangle already supplies the background, so the cell is filled only when there was
  // no such fill.
  if (dc.state.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
    dc.target->PatternRect(cell, PaintSource::Solid(ResolveColor(dc, dc.state.bkColor)), PATCOPY, clip);
  }
  // Pango reports the baseline from the layout's top in units of PANGO_SCALE. Subtracting it puts
  // the first piece's baseline on `baseline`, and the other pieces share that top.
  const double layoutTop = baseline - pango_layout_get_baseline(layouts.front().layout) / double(PANGO_SCALE);
  // Glyphs may reach outside their cell, as slanted ones do, so the target gets wider bounds: an
  // em height of 20 adds 12 pixels on each side.
  const int margin = font.emHeight / 2 + 2;
  const RECT bounds{cell.left - margin, cell.top - margin, cell.right + margin, cell.bottom + margin};
  dc.target->DrawGlyphs(
      [&layouts, left, layoutTop, &font](cairo_t* cr) {
        for (const PlacedLayout& piece : layouts) {
          cairo_save(cr);
          // Moving before scaling keeps the offset in device pixels, so widthScale stretches the
          // glyphs but not their spacing.
          cairo_translate(cr, left + std::lround(piece.offset), layoutTop);
          cairo_scale(cr, font.widthScale, 1);
          cairo_move_to(cr, 0, 0);
          pango_cairo_show_layout(cr, piece.layout);
          cairo_restore(cr);
        }
      },
      bounds, ResolveColor(dc, dc.state.textColor), dc.state.rop2 == R2_NOT ? R2_NOT : R2_COPYPEN, clip);
  NoteDrawn(dc, cell);
  for (const PlacedLayout& piece : layouts) g_object_unref(piece.layout);
  // Only x moves. Left-aligned text leaves the position at its right end, so the next run
  // continues there; right-aligned text leaves it at its left end.
  if (align & TA_UPDATECP) {
    const POINT end = ToLogical(dc, (align & TA_RIGHT) ? left : left + width, p.y);
    dc.state.currentPos.x = end.x;
  }
}

}  // namespace draw

namespace {

// Null text gives an empty view whatever the count, and a negative count reads up to the NUL. Any
// other count is taken as given, so the buffer must hold that many bytes.
std::string_view Bytes(const char* text, int count) {
  if (!text) return {};
  return std::string_view(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
}

}  // namespace

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !dc->target) return FALSE;
  // The cast turns a count of 0xFFFFFFFF back into -1, which means up to the NUL.
  const std::string_view bytes = Bytes(text, static_cast<int>(count));
  if (dc->recording) {
    // The record copies text, rectangle and advances, so the caller's buffers need not outlive the
    // call. Three args mean no rectangle, seven mean one follows x, y and options. `dx` needs one
    // entry for each byte, not for each character.
    DrawRecord record = draw::MakeRecord(DrawRecordKind::ExtTextOut, {x, y, static_cast<LONG>(options)});
    if (rect) record.args.insert(record.args.end(), {rect->left, rect->top, rect->right, rect->bottom});
    record.text.assign(bytes);
    if (dx) record.counts.assign(dx, dx + bytes.size());
    dc->recording->push_back(std::move(record));
    return TRUE;
  }
  draw::DrawTextRun(*dc, x, y, bytes, -1, options, rect, dx);
  return TRUE;
}

// The length is settled here, so null text becomes a count of 0 and the call draws nothing.
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
  return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(Bytes(text, count).size()), nullptr);
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size) {
  return GetTextExtentExPoint(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPoint(HDC hdc, const char* text, int count, int maxExtent, int* fit, int* extents, SIZE* size) {
  std::lock_guard guard(DrawLock());
  const DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || (!text && count != 0)) return FALSE;
  const std::string_view bytes = Bytes(text, count);
  const draw::ResolvedFont& font = draw::CurrentFont(*dc);
  const std::vector<int> ends = draw::CharacterEnds(font, bytes);
  int fitted = 0;
  // Every byte is visited even past the limit, because `extents` wants them all. With ends of 6,
  // 13, 13 and a limit of 10, only the first byte fits.
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const int logical = draw::LogicalWidth(*dc, ends[i]);
    if (extents) extents[i] = logical;
    if (logical <= maxExtent) fitted = static_cast<int>(i) + 1;
  }
  // A character counts only whole: a partly fitting multi-byte character does not fit.
  while (fitted > 0 && fitted < static_cast<int>(bytes.size()) && (bytes[fitted] & 0xC0) == 0x80) --fitted;
  if (fit) *fit = fitted;
  if (size) {
    // The size covers the whole text, not just the part within `maxExtent`; empty text has no
    // width but keeps the font's height.
    size->cx = ends.empty() ? 0 : draw::LogicalWidth(*dc, ends.back());
    size->cy = draw::LogicalHeight(*dc, font.ascent + font.descent);
  }
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
  std::lock_guard guard(DrawLock());
  const DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !metrics) return FALSE;
  const draw::ResolvedFont& font = draw::CurrentFont(*dc);
  const LOGFONT& logFont = draw::CurrentLogFont(*dc);
  TEXTMETRIC m;
  m.tmAscent = draw::LogicalHeight(*dc, font.ascent);
  m.tmDescent = draw::LogicalHeight(*dc, font.descent);
  // Adding the rounded parts keeps height equal to ascent plus descent. Ascent 15 and descent 5 at
  // a scale of 2 give 8 + 3 = 11, where rounding the sum would give 10.
  m.tmHeight = m.tmAscent + m.tmDescent;
  m.tmInternalLeading = std::max(0, m.tmHeight - draw::LogicalHeight(*dc, font.emHeight));
  m.tmExternalLeading = draw::LogicalHeight(*dc, font.externalLeading);
  m.tmAveCharWidth = draw::LogicalWidth(*dc, font.aveCharWidth);
  m.tmMaxCharWidth = draw::LogicalWidth(*dc, font.maxCharWidth);
  m.tmWeight = logFont.lfWeight == 0 ? FW_NORMAL : logFont.lfWeight;
  m.tmDigitizedAspectX = dc->metrics.dpiX;
  m.tmDigitizedAspectY = dc->metrics.dpiY;
  m.tmFirstChar = 32;
  m.tmLastChar = 255;
  m.tmDefaultChar = '?';
  m.tmBreakChar = ' ';
  m.tmItalic = logFont.lfItalic ? 1 : 0;
  m.tmUnderlined = logFont.lfUnderline ? 1 : 0;
  m.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
  // Only the family bits of the requested font are kept. TMPF_FIXED_PITCH is set for variable
  // pitch, the reverse of its name, as GDI defines it.
  m.tmPitchAndFamily = static_cast<BYTE>((logFont.lfPitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE |
                                         (font.fixedPitch ? 0 : TMPF_FIXED_PITCH));
  m.tmCharSet = logFont.lfCharSet;
  *metrics = m;
  return TRUE;
}

namespace {

// Calls `measure` with each character from `first` to `last` as UTF-8 and its place in the
// caller's array; false for an unknown context or no array.
template <typename Measure>
BOOL ForEachCharacter(HDC hdc, UINT first, UINT last, const void* widths, Measure measure) {
  std::lock_guard guard(DrawLock());
  const DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !widths || last < first) return FALSE;
  const draw::ResolvedFont& font = draw::CurrentFont(*dc);
  for (UINT c = first; c <= last; ++c) {
    // GLib writes up to six bytes and no terminator, so the returned length bounds the view.
    char utf8[8] = {};
    const int length = g_unichar_to_utf8(static_cast<gunichar>(c), utf8);
    measure(*dc, font, std::string_view(utf8, static_cast<std::size_t>(length)), c - first);
  }
  return TRUE;
}

}  // namespace

BOOL GetCharABCWidths(HDC hdc, UINT first, UINT last, ABC* widths) {
  return ForEachCharacter(hdc, first, last, widths,
                          [widths](const DeviceContext& dc, const draw::ResolvedFont& font, std::string_view character,
                                   UINT index) {
                            PangoLayout* layout = draw::NewLayout(font, character);
                            PangoRectangle ink, logical;
                            pango_layout_get_pixel_extents(layout, &ink, &logical);
                            g_object_unref(layout);
                            ABC& abc = widths[index];
                            abc.abcA = draw::LogicalWidth(dc, ink.width > 0 ? ink.x - logical.x : 0);
                            abc.abcB = static_cast<UINT>(draw::LogicalWidth(dc, ink.width));
                            // C is what remains of the advance, so A + B + C matches its rounded
                            // width. An advance of 10 with ink 7 wide starting at 1 gives 1, 7, 2;
                            // ink past the advance makes C negative.
                            abc.abcC = draw::LogicalWidth(dc, logical.width) - abc.abcA - static_cast<int>(abc.abcB);
                          });
}

BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, int* widths) {
  return ForEachCharacter(hdc, first, last, widths,
                          [widths](const DeviceContext& dc, const draw::ResolvedFont& font, std::string_view character,
                                   UINT index) { widths[index] = draw::LogicalWidth(dc, draw::TextWidth(font, character)); });
}

int GetTextFace(HDC hdc, int size, char* face) {
  std::lock_guard guard(DrawLock());
  const DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !face || size <= 0) return 0;
  const LOGFONT& font = draw::CurrentLogFont(*dc);
  // A face name may fill the whole array without a NUL, hence the bounded length. `size` counts
  // the terminator: "Arial" with size 5 becomes "Aria" and returns 4.
  const std::size_t length = strnlen(font.lfFaceName, LF_FACESIZE);
  const std::size_t copied = std::min(length, static_cast<std::size_t>(size - 1));
  std::memcpy(face, font.lfFaceName, copied);
  face[copied] = '\0';
  return static_cast<int>(copied);
}

}  // namespace platform
