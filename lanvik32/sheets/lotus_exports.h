#pragma once
// The 1-2-3, Symphony and Works previewer's functions, by C name, and the sheet frame's mapping
// shared by every sheet family. Handles returned belong to the caller; the window's user data
// must hold its PreviewState.
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

extern "C" {

// Paints the current sheet into the window: 1 painted (or a protected or hidden sheet blanked),
// 0 nothing painted (no such file, out of memory, a print running), -1 a password-protected
// multi-sheet file.
int Preview123FileW(platform::HWND window, const char* path);
// The next cell at or after (SheetFindRow, SheetFindColumn) of the current sheet that matches
// the find text becomes the selection: nonzero; 0 when none.
int Get123Position(platform::HWND window, const char* path);
// 0 every copy printed; 1 no printer, a page failed, or the user cancelled.
int Print123File(platform::HWND owner, const char* path);
// The text of every visible sheet; of the selection (or the whole current sheet); of the current
// sheet for a search. Null when there is none. DocTextLength holds the length with the NUL.
platform::HGLOBAL Get123FileText(const char* path);
platform::HGLOBAL Get123SelectionText(platform::HWND window, const char* path);
platform::HGLOBAL Find123Text(platform::HWND window, const char* path);
// The text of every visible sheet into `target`, or a new temporary file when it is null or
// empty; the file's name is left in OutputFilePath. 1 written, 0 not.
int Write123TextFile(const char* path, const char* target);

// The DC's mapping for the window's zoom step (every sheet family): the viewport origin's result.
int SetFrameOffset(platform::HWND window, platform::HDC dc);

}  // extern "C"
