#pragma once
// The text boxes and pictures of a BIFF5/BIFF7 worksheet drawn over its cells, placed by their
// anchors on the sheet's grid and clipped to the sheet's area (the page's, when printing).
#include <string_view>
#include <vector>

#include "lanvik32/sheets/excel_cell_drawing.h"
#include "lanvik32/sheets/excel_objects.h"
#include "platform/draw/gdi_records.h"
#include "records/preview_state.h"

namespace lanvik32 {

// The rectangle an anchor covers in the DC's logical units; nothing when its top-left cell is
// hidden or beyond the grid.
std::optional<platform::RECT> ExcelObjectRect(const PreviewState& state, const ExcelObjectAnchor& anchor);

// Draws the objects whose top-left lies in the visible range; true when any was drawn.
bool DrawExcelObjects(platform::HDC dc, const PreviewState& state, const std::vector<ExcelDrawingObject>& objects,
                      std::string_view image, const WorkbookGlobals& globals, const ExcelPalette& palette,
                      int pixelsPerInchY);

}  // namespace lanvik32
