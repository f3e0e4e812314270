#include "lanvik32/sheets/excel_object_drawing.h"

#include <algorithm>
#include <optional>
#include <string>

#include "lanvik32/image/metafile_reader.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "platform/base/utf8.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/recording.h"
#include "platform/draw/regions.h"
#include "platform/draw/text_output.h"

namespace lanvik32 {
namespace {

constexpr int kAnchorColumns = 256;
constexpr long long kColumnOffsetUnits = 1024;
constexpr long long kRowOffsetUnits = 256;
const platform::COLORREF kWhite = platform::RGB(255, 255, 255);
const platform::COLORREF kBlack = platform::RGB(0, 0, 0);

// The cell's span between its grid lines: left (top) and width (height); a hidden cell has none.
struct Span {
  int start = 0;
  int size = 0;
};

std::optional<std::pair<Span, Span>> CellSpans(const PreviewState& state, int column, int row) {
  platform::RECT cell;
  if (!GetCellRect(state, column, row, state.SheetIndex, &cell)) return std::nullopt;
  const bool columnHidden = state.SheetColumnEdges[column + 1] == 0;
  const bool rowHidden = state.SheetRowEdges[row + 1] == 0;
  return std::make_pair(Span{cell.left - 1, columnHidden ? 0 : static_cast<int>(cell.right - cell.left + 2)},
                        Span{cell.top - 1, rowHidden ? 0 : static_cast<int>(cell.bottom - cell.top + 2)});
}

int Along(const Span& span, std::uint16_t offset, long long units) {
  return span.start + static_cast<int>(static_cast<long long>(span.size) * offset / units);
}

// The sheet's area less the headers on the screen; the page's area on paper.
platform::RECT SheetArea(const PreviewState& state) {
  if (IsSheetOnScreen(state)) return {kRowHeaderWidth, kColumnHeaderHeight, state.SheetVisibleWidth, state.SheetVisibleHeight};
  return {state.PaneLeft, state.PaneTop, state.PaneLeft + state.PaneWidth, state.PaneTop + state.PaneHeight};
}

platform::COLORREF PaletteColour(const ExcelPalette& palette, int index, platform::COLORREF otherwise) {
  const int count = static_cast<int>(palette.Count());
  return count == 0 ? otherwise : palette.Colour(index % count).value_or(otherwise);
}

platform::HPEN OutlinePen(const ExcelDrawingObject& box, const ExcelPalette& palette) {
  switch (box.lineStyle) {
    case kLineNone:
      return nullptr;
    case kLineDarkGrey:
      return platform::CreatePen(platform::PS_SOLID, box.lineWidth, platform::RGB(128, 128, 128));
    case kLineLightGrey:
      return platform::CreatePen(platform::PS_SOLID, box.lineWidth, platform::RGB(192, 192, 192));
    default: {
      const int style = box.lineStyle >= kLineSolid && box.lineStyle <= kLineDashDotDot ? box.lineStyle : kLineSolid;
      return platform::CreatePen(style, box.lineWidth, PaletteColour(palette, box.lineColour, kBlack));
    }
  }
}

// The box's text from its top-left corner, character by character, each run in its font; a
// character that would pass the right edge (or a line feed) starts a new line at the left.
void DrawBoxText(platform::HDC dc, const PreviewState& state, const ExcelDrawingObject& box, const platform::RECT& rect,
                 std::string_view image, const WorkbookGlobals& globals, const ExcelPalette& palette,
                 int pixelsPerInchY) {
  std::u32string characters;
  for (std::size_t at = 0; at < box.text.size();) {
    char32_t code = 0;
    const std::size_t length = platform::DecodeUtf8(box.text, at, code);
    if (length == 0) break;  // the text was made valid when it was read
    characters.push_back(code);
    at += length;
  }
  int x = rect.left + 1;
  int y = rect.top + 1;
  std::size_t run = 0;
  std::optional<SelectedFont> font;
  int lineHeight = 0;
  for (std::size_t index = 0; index < characters.size(); ++index) {
    if (!font || (run + 1 < box.runs.size() && box.runs[run + 1].firstCharacter <= index)) {
      while (run + 1 < box.runs.size() && box.runs[run + 1].firstCharacter <= index) ++run;
      font.reset();
      font.emplace(dc, ResolveFont(image, globals, palette, box.runs[run].fontIndex, pixelsPerInchY,
                                   state.SheetRowUnitsPerInch),
                   state.ZoomStep != 1, std::nullopt);
      platform::TEXTMETRIC metrics;
      if (platform::GetTextMetrics(dc, &metrics)) lineHeight = metrics.tmHeight;
    }
    const char32_t character = characters[index];
    if (character == U'\r') continue;
    if (character == U'\n') {
      x = rect.left + 1;
      y += lineHeight;
      continue;
    }
    std::string glyph;
    platform::AppendUtf8(glyph, character);
    platform::SIZE size{};
    platform::GetTextExtentPoint32(dc, glyph.c_str(), static_cast<int>(glyph.size()), &size);
    if (x + size.cx > rect.right && x > rect.left + 1) {
      x = rect.left + 1;
      y += lineHeight;
    }
    platform::TextOut(dc, x, y, glyph.c_str(), static_cast<int>(glyph.size()));
    x += size.cx;
  }
}

void DrawTextBox(platform::HDC dc, const PreviewState& state, const ExcelDrawingObject& box, const platform::RECT& rect,
                 std::string_view image, const WorkbookGlobals& globals, const ExcelPalette& palette,
                 int pixelsPerInchY) {
  const platform::COLORREF fill = PaletteColour(palette, box.fillColour, kWhite);
  const platform::HPEN pen = OutlinePen(box, palette);
  const platform::HBRUSH brush = box.solidFill ? platform::CreateSolidBrush(fill) : nullptr;
  const platform::HGDIOBJ oldPen =
      platform::SelectObject(dc, pen != nullptr ? pen : platform::GetStockObject(platform::NULL_PEN));
  const platform::HGDIOBJ oldBrush =
      platform::SelectObject(dc, brush != nullptr ? brush : platform::GetStockObject(platform::NULL_BRUSH));
  if (box.rounded) {
    platform::RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, box.cornerSize, box.cornerSize);
  } else {
    platform::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  }
  platform::SelectObject(dc, oldBrush);
  platform::SelectObject(dc, oldPen);
  if (brush != nullptr) platform::DeleteObject(brush);
  if (pen != nullptr) platform::DeleteObject(pen);
  if (box.runs.empty()) return;

  const int oldMode = platform::SetBkMode(dc, box.solidFill ? platform::OPAQUE : platform::TRANSPARENT);
  const platform::COLORREF oldBackground = platform::SetBkColor(dc, fill);
  DrawBoxText(dc, state, box, rect, image, globals, palette, pixelsPerInchY);
  platform::SetBkColor(dc, oldBackground);
  platform::SetBkMode(dc, oldMode);
}

// The metafile stretched over the rectangle in device units, with its picture header's mapping.
bool DrawPicture(platform::HDC dc, const ExcelDrawingObject& picture, const platform::RECT& rect) {
  std::optional<WmfPicture> wmf = ReadWmfRecords(picture.metafile);
  if (!wmf || wmf->records.empty()) return false;
  const platform::HMETAFILE metafile = platform::MetaFileFromRecords(std::move(wmf->records));
  platform::POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  platform::LPtoDP(dc, corners, 2);
  const int level = platform::SaveDC(dc);
  platform::SetMapMode(dc, platform::MM_TEXT);
  platform::SetWindowOrgEx(dc, 0, 0, nullptr);
  platform::SetViewportOrgEx(dc, 0, 0, nullptr);
  const int played = PlayMetafilePicture(dc, metafile, picture.mapMode, picture.extentX, picture.extentY,
                                         {corners[0].x, corners[0].y, corners[1].x, corners[1].y});
  platform::RestoreDC(dc, level);
  platform::DeleteMetaFile(metafile);
  return played != 0;
}

}  // namespace

std::optional<platform::RECT> ExcelObjectRect(const PreviewState& state, const ExcelObjectAnchor& anchor) {
  if (state.SheetColumnEdges == nullptr || state.SheetRowEdges == nullptr || state.SheetRowCount <= 0) return std::nullopt;
  const int rows = state.SheetRowCount;
  if (anchor.leftColumn >= kAnchorColumns || anchor.topRow >= rows) return std::nullopt;
  if (state.SheetColumnEdges[anchor.leftColumn + 1] == 0 || state.SheetRowEdges[anchor.topRow + 1] == 0) return std::nullopt;
  const auto first = CellSpans(state, anchor.leftColumn, anchor.topRow);
  const auto last = CellSpans(state, std::min<int>(anchor.rightColumn, kAnchorColumns - 1),
                              std::min<int>(anchor.bottomRow, rows - 1));
  if (!first || !last) return std::nullopt;
  platform::RECT rect{Along(first->first, anchor.leftOffset, kColumnOffsetUnits),
                      Along(first->second, anchor.topOffset, kRowOffsetUnits),
                      Along(last->first, anchor.rightOffset, kColumnOffsetUnits),
                      Along(last->second, anchor.bottomOffset, kRowOffsetUnits)};
  rect.right = std::max(rect.right, rect.left);
  rect.bottom = std::max(rect.bottom, rect.top);
  return rect;
}

bool DrawExcelObjects(platform::HDC dc, const PreviewState& state, const std::vector<ExcelDrawingObject>& objects,
                      std::string_view image, const WorkbookGlobals& globals, const ExcelPalette& palette,
                      int pixelsPerInchY) {
  if (state.SheetLastColumn < 0 || state.SheetLastRow < 0) return false;
  const platform::RECT area = SheetArea(state);
  bool drew = false;
  for (const ExcelDrawingObject& object : objects) {
    const std::optional<platform::RECT> rect = ExcelObjectRect(state, object.anchor);
    if (!rect || rect->left >= area.right || rect->top >= area.bottom || rect->right < area.left ||
        rect->bottom < area.top) {
      continue;
    }
    if (!IsSheetOnScreen(state) && !BeginSheetPrintPage(dc)) return drew;
    const int level = platform::SaveDC(dc);
    platform::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    if (object.kind == ExcelObjectKind::kTextBox) {
      DrawTextBox(dc, state, object, *rect, image, globals, palette, pixelsPerInchY);
      drew = true;
    } else if (DrawPicture(dc, object, *rect)) {
      drew = true;
    }
    platform::RestoreDC(dc, level);
  }
  return drew;
}

}  // namespace lanvik32
