#pragma once
// Drawing one 1-2-3 or Works cell: its font, colours, borders and text placement. Each drawer
// restores the DC's objects and colours.
#include <map>
#include <string>
#include <vector>

#include "lanvik32/sheets/lotus_cells.h"
#include "platform/draw/gdi_records.h"
#include "platform/ui/log_font.h"
#include "records/preview_state.h"

namespace lanvik32 {

inline constexpr platform::COLORREF kNoColor = 0xFFFFFFFF;

// The default cell font: "MS Sans Serif", 9 points; TrueType only when zoomed.
platform::LOGFONT DefaultCellFont(const PreviewState& state);

// Works colour indexes 1..15; kNoColor for 0 and any other index.
platform::COLORREF WorksColor(int index);
// The Works font of the cell onto the font and text colour; nothing without one.
void ApplyWorksFont(const SheetFileImage& image, const LotusCell& cell, platform::LOGFONT& font,
                    platform::COLORREF& textColor);
// Border pens; null for no line.
platform::HPEN CreateWorksBorderPen(int style, int colorIndex);
platform::HPEN CreateCompanionBorderPen(int style);
platform::HPEN CreateStyleBorderPen(int style, int color);

// What a drawer needs beyond the rectangle.
struct CellLooks {
  platform::LOGFONT font;
  platform::COLORREF textColor = platform::RGB(0, 0, 0);
  platform::COLORREF background = platform::RGB(255, 255, 255);
  bool fillBackground = false;  // ANDed into the cell, grid lines staying visible
  int alignment = 0;            // kAlignLeft, kAlignRight, kAlignCentre
  int vertical = 0;             // 0 bottom, 1 centre, 2 top
  bool wrap = false;
  // Borders: left, top, right, bottom; null for none. The drawer deletes them.
  platform::HPEN borders[4] = {};
};

// Text placement shared by every drawer: a text wider than its cell runs on from the cell's
// left over a band of its background colour.
void DrawCellText(platform::HDC dc, const std::string& text, const platform::RECT& cell, CellLooks& looks);

// The looks of a cell by kind.
CellLooks WorksCellLooks(const PreviewState& state, const SheetFileImage& image, const LotusCell& cell, bool red);
// The format companion of a WK3 sheet, indexed for one sheet: font names and sizes, and the
// row-format record of each row.
struct CompanionIndex {
  std::map<int, std::string> faces;
  std::vector<int> sizes;
  std::map<int, LotusRecord> rows;
};
CompanionIndex IndexCompanion(const SheetFileImage& companion, int sheet, int rows);
CellLooks CompanionCellLooks(const PreviewState& state, const CompanionIndex* companion, const LotusCell& cell,
                             bool red);
CellLooks StyledCellLooks(const PreviewState& state, const MultiSheetFacts& facts, const LotusCell& cell, bool red);

}  // namespace lanvik32
