#pragma once
// The text of 1-2-3, Symphony and Works worksheets: two walkers lay the cells out in fixed
// columns (a line per row, each cell at its column's character offset and aligned in its width,
// lines of equal length ended by CR LF), and in find mode test the cells one by one instead.
#include <string>

#include "lanvik32/sheets/lotus_reader.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "platform/base/win_types.h"

namespace lanvik32 {

inline constexpr int kTextEverySheet = 1;
inline constexpr int kTextOneSheet = 2;

struct SheetTextRequest {
  // Find mode: cells at or after (row, column) go to MatchCellText; nothing is written.
  platform::HWND findWindow = 0;
  int scope = kTextEverySheet;
  int sheet = 0;
  // With scope 2: 1 only the cell (column, row), 2 only the column, 3 only the row, else all.
  int selectionKind = 0;
  int column = 0;
  int row = 0;
};

// Results: find mode 1 for a hit, 0 for none; otherwise 1 when the walk ran (the text is in the
// output); -1 for a password-protected multi-sheet file.
int WalkClassicText(SheetFileImage& image, const SheetTextRequest& request, SheetTextOutput* output);
int WalkMultiSheetText(SheetFileImage& image, const SheetTextRequest& request, SheetTextOutput* output);
// The walker of the image's kind.
int WalkSheetText(SheetFileImage& image, const SheetTextRequest& request, SheetTextOutput* output);

}  // namespace lanvik32
