#pragma once
// Painting an Excel worksheet in the sheet frame, on the screen or on printer pages: the grid
// sized from the column and row records, then each visible cell with its font, colours, fill,
// borders, alignment and formatted value. On a print record the worksheet goes page by page,
// across before down, and an empty page ends it.
#include <string_view>

#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"
#include "records/preview_state.h"

namespace lanvik32 {

// 1 painted (or shown blank as protected or hidden), -1 an encrypted workbook or a protected
// worksheet on paper, 0 failure or nothing to show. `window` receives the status text on the screen.
int PaintWorksheet(std::string_view image, int kind, PreviewState& state, platform::HDC dc, platform::HWND window);

}  // namespace lanvik32
