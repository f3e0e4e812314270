#pragma once
// The Quattro Pro for Windows previewer's functions (notebooks of versions 0x1001 and 0x1002),
// by C name. Handles returned belong to the caller; the window's user data must hold its
// PreviewState.
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

extern "C" {

// Paints page SheetIndex into the window: 1 painted, -1 protected by a password (nothing
// painted), 0 not a notebook, out of memory or a print running.
int PreviewQPFileW(platform::HWND window, const char* path);
// The next cell at or after (SheetFindRow, SheetFindColumn) of the current page that matches the
// find text becomes the selection: 1; 0 when none.
int GetQPPosition(platform::HWND window, const char* path);
// 0 every copy printed; 1 no printer, a page failed, a protected notebook, or the user cancelled.
int PrintQPFile(platform::HWND owner, const char* path);
// The text of every page; of the selected cell in its page's block (or the whole current page);
// of the current page for a search. One line per row in fixed columns; null when there is none
// or the notebook is protected or damaged. DocTextLength holds the length with the NUL.
platform::HGLOBAL GetQPFileText(const char* path);
platform::HGLOBAL GetQPSelectionText(platform::HWND window, const char* path);
platform::HGLOBAL FindQPText(platform::HWND window, const char* path);
// Every page's text into `target`, or a new temporary file when it is null or empty; the name is
// left in OutputFilePath. 1 written, 0 not.
int WriteQPTextFile(const char* path, const char* target);

}  // extern "C"
