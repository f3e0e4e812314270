#pragma once
// A preview window's record (records/preview_state.h) as both deliverables reach it: the view
// that opens a file attaches a new record to its window and keeps it locked while it shows the
// file; the viewer library and the view's helpers find it through the window handle and use it
// as it is, without locking; the view frees it when the window goes or the file is reopened.
#include "platform/base/win_types.h"
#include "records/preview_state.h"

// A new zero-filled record, locked and kept as the window's user data. Null when memory runs
// out, the window is dead, or the window already carries a record (one window shows one file).
PreviewState* AttachPreviewState(platform::HWND window);

// The window's record; null when it has none.
PreviewState* FindPreviewState(platform::HWND window);

// Unlocks and frees the window's record and clears its user data; what the record holds is
// the caller's to release first. Nothing to do without a record.
void FreePreviewState(platform::HWND window);
