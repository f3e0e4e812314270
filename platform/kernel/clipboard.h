#pragma once
// The clipboard of the process, with the format numbers programs agree on. One owner window
// opens it at a time; what is put on it belongs to the clipboard from then on (memory blocks
// are freed when it is emptied; drawing objects are handed to the listener to delete). The
// desktop binding listens and offers the contents to other programs; without it the clipboard
// stays inside the process (tests read it back with GetClipboardData).
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_METAFILEPICT = 3;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_PALETTE = 9;
inline constexpr UINT CF_ENHMETAFILE = 14;

// FALSE while another window holds it open.
BOOL OpenClipboard(HWND owner);
// Only while open: removes (and releases) what is on it.
BOOL EmptyClipboard();
// Only while open: the data, now the clipboard's; null when it is not open or the data is null.
void* SetClipboardData(UINT format, void* data);
// The data of the format, still the clipboard's; null when there is none.
void* GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The formats on the clipboard in the order they were put.
std::vector<UINT> ClipboardFormats();
BOOL CloseClipboard();

// Empties the clipboard, opened for `owner`, and puts the text as CF_TEXT; FALSE when it is held
// by another window or no memory is left.
BOOL PutClipboardText(HWND owner, std::string_view text);

class ClipboardListener {
 public:
  virtual ~ClipboardListener() = default;
  // After a close that changed the contents.
  virtual void ClipboardChanged() = 0;
  // A drawing object (CF_BITMAP, CF_PALETTE, CF_ENHMETAFILE) taken off; for CF_METAFILEPICT its
  // block, still readable, whose recording is the listener's to delete.
  virtual void ReleaseObject(UINT format, void* data) = 0;
};
// The listener in use (null: none); the caller keeps it alive while installed.
void SetClipboardListener(ClipboardListener* listener);

}  // namespace platform
