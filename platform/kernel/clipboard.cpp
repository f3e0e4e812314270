/*
 * Keeps one process-wide list of format and data pairs behind a mutex. A writer opens the
 * clipboard, empties it, puts its data and closes it; the close tells the listener once, however
 * many changes were made. Readers take the same mutex but need not open it first.
 */
#include "platform/kernel/clipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/base/global_memory.h"

namespace platform {

namespace {

struct ClipboardState {
  std::mutex mutex;
  HWND openedBy = 0;
  bool open = false;
  bool changed = false;
  // At most one entry per format, in the order the formats were first put; replacing data keeps
  // its place.
  std::vector<std::pair<UINT, void*>> items;
  ClipboardListener* listener = nullptr;
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

bool IsMemoryBlock(UINT format) { return format == CF_TEXT || format == CF_DIB || format == CF_METAFILEPICT; }

// A metafile picture's block names its recording: the listener reads it before it is freed.
void Release(ClipboardState& state, UINT format, void* data) {
  // CF_DIB is only freed, CF_BITMAP only goes to the listener, and CF_METAFILEPICT does both, in
  // this order. Callers hold the mutex, which is not recursive, so ReleaseObject must not call
  // back into the clipboard.
  if (!IsMemoryBlock(format) || format == CF_METAFILEPICT) {
    if (state.listener != nullptr) state.listener->ReleaseObject(format, data);
  }
  if (IsMemoryBlock(format)) GlobalFree(static_cast<HGLOBAL>(data));
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  ClipboardState& state = State();
  std::lock_guard lock(state.mutex);
  // The same owner may open again, but opens are not counted: one close ends them all.
  if (state.open && state.openedBy != owner) return FALSE;
  state.open = true;
  state.openedBy = owner;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.open) return FALSE;
  for (const auto& [format, data] : state.items) Release(state, format, data);
  state.items.clear();
  state.changed = true;
  return TRUE;
}

void* SetClipboardData(UINT format, void* data) {
  ClipboardState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.open || data == nullptr) return nullptr;
  const auto same = std::find_if(state.items.begin(), state.items.end(), [&](const auto& item) { return item.first == format; });
  if (same != state.items.end()) {
    // Putting the same block again must not free it, since the entry goes on using it.
    if (same->second != data) Release(state, same->first, same->second);
    same->second = data;
  } else {
    state.items.emplace_back(format, data);
  }
  state.changed = true;
  return data;
}

void* GetClipboardData(UINT format) {
  ClipboardState& state = State();
  std::lock_guard lock(state.mutex);
  for (const auto& [kind, data] : state.items)
    if (kind == format) return data;
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) { return GetClipboardData(format) != nullptr ? TRUE : FALSE; }

std::vector<UINT> ClipboardFormats() {
  ClipboardState& state = State();
  std::lock_guard lock(state.mutex);
  std::vector<UINT> formats;
  for (const auto& item : state.items) formats.push_back(item.first);
  return formats;
}

BOOL CloseClipboard() {
  ClipboardState& state = State();
  ClipboardListener* listener = nullptr;
  {
    std::lock_guard lock(state.mutex);
    if (!state.open) return FALSE;
    state.open = false;
    state.openedBy = 0;
    // The listener is picked under the lock but called after it is released, so ClipboardChanged
    // can read the contents without deadlocking.
    if (state.changed) listener = state.listener;
    state.changed = false;
  }
  if (listener != nullptr) listener->ClipboardChanged();
  return TRUE;
}

BOOL PutClipboardText(HWND owner, std::string_view text) {
  // One byte more for the terminator: "abc" takes 4 bytes.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  auto* chars = static_cast<char*>(GlobalLock(block));
  if (chars == nullptr) {
    if (block != nullptr) GlobalFree(block);
    return FALSE;
  }
  std::memcpy(chars, text.data(), text.size());
  chars[text.size()] = '\0';
  GlobalUnlock(block);
  if (!OpenClipboard(owner)) {
    // The clipboard has not taken the block yet, so it is still ours to free.
    GlobalFree(block);
    return FALSE;
  }
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  return TRUE;
}

void SetClipboardListener(ClipboardListener* listener) {
  ClipboardState& state = State();
  std::lock_guard lock(state.mutex);
  state.listener = listener;
}

}  // namespace platform
