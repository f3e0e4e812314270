/*
 * Picks from a window's preview record what to copy and puts it on the clipboard. Most kinds go
 * through the work image in the settings block: it is released, filled with a copy or a freshly
 * loaded picture, put on the clipboard and released again. Metafiles and drawings are copied from
 * their file, and rich-edit text by messages to the child window. The order of the tests matters,
 * since a running player is checked before the display kind.
 */
#include "lanvik32/image/preview_clipboard.h"

#include <algorithm>
#include <string>

#include "common/preview_state_window.h"
#include "lanvik32/image/clipboard_copy.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/video_frames.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/window_dc.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/window_messages.h"

namespace lanvik32 {

namespace {

constexpr std::uint16_t kAviType = 100;

// A bitmap of the same size with the same pixels.
platform::HBITMAP CopyBitmap(platform::HBITMAP source) {
  platform::BITMAP info;
  if (source == nullptr || platform::GetObject(source, sizeof info, &info) == 0) return nullptr;
  const platform::HDC from = platform::CreateCompatibleDC(nullptr), to = platform::CreateCompatibleDC(nullptr);
  // Created without pixel data, so the contents are undefined until the BitBlt below.
  const platform::HBITMAP copy =
      platform::CreateBitmap(info.bmWidth, info.bmHeight, info.bmPlanes, info.bmBitsPixel, nullptr);
  if (copy != nullptr) {
    const platform::HGDIOBJ oldFrom = platform::SelectObject(from, source);
    const platform::HGDIOBJ oldTo = platform::SelectObject(to, copy);
    platform::BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, platform::SRCCOPY);
    // Both bitmaps must be out of their contexts before those are deleted, and a bitmap still
    // selected in one could not be selected elsewhere.
    platform::SelectObject(from, oldFrom);
    platform::SelectObject(to, oldTo);
  }
  platform::DeleteDC(from);
  platform::DeleteDC(to);
  return copy;
}

int CopyRichEditSelection(platform::HWND edit) {
  platform::CHARRANGE range;
  platform::SendMessage(edit, platform::EM_EXGETSEL, 0, reinterpret_cast<platform::LPARAM>(&range));
  // Equal ends mean an empty selection. The range 0 to -1 selects the whole text, and it stays
  // selected afterwards.
  if (range.cpMin == range.cpMax) {
    platform::CHARRANGE all{0, -1};
    platform::SendMessage(edit, platform::EM_EXSETSEL, 0, reinterpret_cast<platform::LPARAM>(&all));
  }
  platform::SendMessage(edit, platform::WM_COPY, 0, 0);
  return 1;
}

}  // namespace

int MyPreviewClip(platform::HWND window) {
  const PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return 0;
  ViewerSettingsBlock& block = *SettingsBlock();
  const std::uint16_t type = state->TypeCode;
  ReleaseWorkImage();
  int result = 0;
  if (state->MciPositionTimer != 0) {
    if (state->MciIsAviVideo != 0) {
      if (type == kAviType) {
        // Frames count from 0, so the position is held to the last one: position 100 of length 100
        // gives 99. An unknown length of 0 gives frame 0.
        block.WorkPosition = std::min(state->MediaPosition, state->MediaLength > 0 ? state->MediaLength - 1 : 0);
        block.WorkDib = PreviewVideoFrameDib(window, block.WorkPosition);
      }
    } else if (state->AuxDib != nullptr) {
      // An animation: the clipboard gets its own copy of the player's current frame.
      block.WorkDib = CopyDib(state->AuxDib);
    }
    result = CopyWorkImageToClipboard();
  } else if (type >= 400 && type <= 499) {
    // A sheet's selected cells are copied by the exported entry, which reaches the sheet
    // families; here a sheet puts nothing.
  } else if (state->DisplayKind == kDisplayBitmap) {
    // A copy, so the window keeps its own bitmap when the work image is released below.
    block.WorkBitmap = CopyBitmap(state->ContentBitmap);
    result = CopyWorkImageToClipboard();
  } else if (state->DisplayKind == kDisplayPackedDib) {
    block.WorkDib = CopyDib(state->ContentDib);
    result = CopyWorkImageToClipboard();
  } else if ((type >= 20 && type <= 26) || (type >= 80 && type <= 99)) {
    platform::RECT client{};
    platform::GetClientRect(window, &client);
    // MyClipFile is given just the path; the size and the type code are left for it in the block.
    block.PreviewAreaWidth = client.right - client.left;
    block.PreviewAreaHeight = client.bottom - client.top;
    block.CurrentTypeCode = type;
    result = MyClipFile(state->PreviewPath);
  } else if (type == 1 || type == 2 || type == 5) {
    block.CurrentTypeCode = type;
    CreateImageFromFile(state->PreviewPath);
    result = CopyWorkImageToClipboard();
  } else if (state->DisplayKind == kDisplayRichEdit && state->ContentWindow != 0) {
    result = CopyRichEditSelection(state->ContentWindow);
  }
  // Every branch ends here, so no work image is left behind, whether or not the copy succeeded.
  ReleaseWorkImage();
  return result;
}

}  // namespace lanvik32
