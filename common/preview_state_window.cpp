/*
 * The window's user data is the link to its record: attaching stores the locked pointer there,
 * finding reads it back, and freeing recovers the block from it. Any nonzero user data is taken
 * for a record, so nothing else may use that slot on these windows.
 */
#include "common/preview_state_window.h"

#include <new>

#include "platform/base/global_memory.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_long.h"

PreviewState* AttachPreviewState(platform::HWND window) {
  if (!platform::IsWindow(window) || FindPreviewState(window) != nullptr) return nullptr;
  const platform::HGLOBAL block = platform::GlobalAlloc(platform::GHND, sizeof(PreviewState));
  void* memory = platform::GlobalLock(block);
  if (memory == nullptr) {
    platform::GlobalFree(block);
    return nullptr;
  }
  auto* state = new (memory) PreviewState{};
  platform::SetWindowLongPtr(window, platform::GWLP_USERDATA, reinterpret_cast<platform::LONG_PTR>(state));
  return state;
}

PreviewState* FindPreviewState(platform::HWND window) {
  return reinterpret_cast<PreviewState*>(platform::GetWindowLongPtr(window, platform::GWLP_USERDATA));
}

void FreePreviewState(platform::HWND window) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return;
  // Cleared before the block is freed, so FindPreviewState cannot return a record that is already
  // gone.
  platform::SetWindowLongPtr(window, platform::GWLP_USERDATA, 0);
  const platform::HGLOBAL block = platform::GlobalHandle(state);
  platform::GlobalUnlock(block);
  platform::GlobalFree(block);
}
