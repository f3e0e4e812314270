#pragma once
// Plain text, RTF and document text shown read-only in a rich text child that fills the preview
// window, and the same child, hidden, for the conversion, printing and clipboard code.
#include "platform/base/win_types.h"

extern "C" {

int OpenText(platform::HWND window, const char* path);
int OpenRTF(platform::HWND window, const char* path);
// Shows the text GetDOC left in the window's record, and frees it whatever the outcome.
int OpenDOC(platform::HWND window);
// Lines laid out for a 7-inch page, or wrapped at the child's width when WrapToWindow is set.
int SetEditWidth(platform::HWND window, platform::HWND edit);

}

namespace lanvik32 {

// The preview's child (ContentHandle, DisplayKind 15); 1 when made.
int CreatePreviewEdit(platform::HWND window);
// A hidden child of `parent` for work without a preview; the caller destroys it
// (platform::DestroyRichEditWindow).
platform::HWND CreateRichEditChild(platform::HWND parent);

// The character counts loaded (0: nothing shown).
int StreamTextFileIntoEdit(const char* path, platform::HWND edit);
int StreamRtfFileIntoEdit(const char* path, platform::HWND edit);
int StreamRecordTextIntoEdit(platform::HWND window);
// The child's plain text, CR LF line ends, written through the atomic writer; 1 when written.
int StreamEditToTextFile(const char* path, platform::HWND edit);

void ApplyDefaultEditFont(platform::HWND edit);

}  // namespace lanvik32
