#pragma once
// The Excel previewer's functions, by C name. Handles returned belong to the caller; the
// window's user data must hold its PreviewState.
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

extern "C" {

// Paints the current worksheet into the window: 1 painted (or a protected or hidden worksheet
// blanked), 0 nothing painted (no workbook, a BIFF2 file, out of memory, a print running), -1 an
// encrypted workbook.
int PreviewXLSFileW(platform::HWND window, const char* path);
// 0 every copy printed; 1 no printer, a page failed, or the user cancelled.
int PrintXLSFile(platform::HWND owner, const char* path);

// The text of every visible worksheet; of the selected cell (or the whole current worksheet);
// of the current worksheet for a search: lines of fixed character columns, cells as shown,
// NUL-terminated. Null when there is none. DocTextLength holds the length with the NUL.
platform::HGLOBAL GetXLSFileText(const char* path);
platform::HGLOBAL GetXLSSelectionText(platform::HWND window, const char* path);
platform::HGLOBAL FindXLSText(platform::HWND window, const char* path);
// The next cell at or after (SheetFindRow, SheetFindColumn) of the current worksheet that
// matches the find text becomes the selection: 1; 0 when none.
int GetXLSPosition(platform::HWND window, const char* path);
// The text of every visible worksheet into `target`, or a new temporary file when it is null or
// empty (its name left in OutputFilePath), replaced whole: 1 written, 0 not.
int WriteXLSTextFile(const char* path, const char* target);

}  // extern "C"
