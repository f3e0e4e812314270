#pragma once
// Painting 1-2-3, Symphony and Works sheets on the screen and on printer pages: the single-sheet
// painter draws each cell as its record comes by; the multi-sheet painter walks the visible grid
// so empty cells get their backgrounds and borders too. On a print record both go band by band,
// across before down, each band that drew a cell making one page.
#include "lanvik32/sheets/lotus_reader.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"
#include "records/preview_state.h"

namespace lanvik32 {

// Kinds 1, 5 and 6: 1 done, 0 out of memory or a printer page that failed.
int PaintClassicSheet(SheetFileImage& image, PreviewState& state, platform::HDC dc);
// Kinds 3 and 4: 1 done (also for a hidden or empty sheet, which on the screen blanks the
// window's pane), 0 on failure, -1 for a password-protected file.
int PaintMultiSheet(SheetFileImage& image, PreviewState& state, platform::HDC dc, const SheetFileImage* companion,
                    platform::HWND window);

}  // namespace lanvik32
