/*
 * Ties wx windows to message targets so that posts and sends end in handlers chosen by message
 * number. The first request for a window's handle or handler creates its target and a binding,
 * entered in two maps, by window and by handle, that must change together. The target's callback
 * finds the handler or falls back to the default requests. When wx destroys the window, the
 * binding leaves both maps and the target is destroyed. The maps have no lock, so the public
 * functions turn away other threads.
 */
#include "platform/gui/window_binding.h"

#include <wx/thread.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/kernel/messages.h"
#include "platform/kernel/window_handles.h"

namespace platform {

namespace {

struct Binding {
  HWND hwnd = 0;
  wxWindow* window = nullptr;
  std::unordered_map<UINT, WindowMessageHandler> handlers;
};

// Main thread only, like the windows themselves.
std::unordered_map<wxWindow*, std::shared_ptr<Binding>>& ByWindow() {
  static std::unordered_map<wxWindow*, std::shared_ptr<Binding>> bindings;
  return bindings;
}

std::unordered_map<HWND, std::shared_ptr<Binding>>& ByHandle() {
  static std::unordered_map<HWND, std::shared_ptr<Binding>> bindings;
  return bindings;
}

// The requests of window_requests.h, answered for every window without a handler of its own.
LRESULT DefaultHandling(wxWindow* window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      window->SetLabel(wxString::FromUTF8(reinterpret_cast<const char*>(lParam)));
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->GetLabel().utf8_string().size());
    case WM_GETTEXT: {
      // With no room even for the terminator nothing is written; without this check, wParam - 1
      // would wrap to a huge count.
      if (wParam == 0) return 0;
      const std::string text = window->GetLabel().utf8_string();
      // One byte is kept for the terminator: with wParam 5 and the title "Backup", 4 bytes are
      // copied, '\0' follows and 4 is returned.
      const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), text.data(), copied);
      reinterpret_cast<char*>(lParam)[copied] = '\0';
      return static_cast<LRESULT>(copied);
    }
    case WM_ACTIVATE:
      if ((wParam & 0xFFFF) != WA_INACTIVE) window->Raise();
      return 0;
    default:
      return 0;
  }
}

LRESULT Dispatch(const std::weak_ptr<Binding>& weak, UINT message, WPARAM wParam, LPARAM lParam) {
  // Holding the binding keeps it alive while the handler runs, even if that destroys the window.
  // After Unbind the lock yields null and the message answers 0.
  const std::shared_ptr<Binding> binding = weak.lock();
  if (!binding) return 0;
  const auto it = binding->handlers.find(message);
  if (it == binding->handlers.end()) return DefaultHandling(binding->window, message, wParam, lParam);
  // A copy: the handler may replace itself or destroy its window.
  const WindowMessageHandler handler = it->second;
  return handler(wParam, lParam);
}

void Unbind(wxWindow* window) {
  const auto it = ByWindow().find(window);
  if (it == ByWindow().end()) return;
  // This reference keeps the binding, and the handle in it, alive once both maps have let go.
  const std::shared_ptr<Binding> binding = it->second;
  ByWindow().erase(it);
  ByHandle().erase(binding->hwnd);
  DestroyMessageTarget(binding->hwnd);
}

std::shared_ptr<Binding> Bound(wxWindow* window) {
  if (const auto it = ByWindow().find(window); it != ByWindow().end()) return it->second;
  auto binding = std::make_shared<Binding>();
  binding->window = window;
  // The callback holds the binding weakly, so the maps remain its owners and unbinding can free
  // it.
  binding->hwnd = CreateMessageTarget([weak = std::weak_ptr<Binding>(binding)](HWND, UINT message, WPARAM wParam,
                                                                             LPARAM lParam) {
    return Dispatch(weak, message, wParam, lParam);
  });
  // Nothing has been entered in the maps yet, so a later call tries again.
  if (binding->hwnd == 0) return nullptr;
  ByWindow().emplace(window, binding);
  ByHandle().emplace(binding->hwnd, binding);
  window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
    event.Skip();
    // The event also climbs from destroyed children.
    if (event.GetEventObject() == window) Unbind(window);
  });
  return binding;
}

}  // namespace

HWND WindowHandleOf(wxWindow* window) {
  if (!window || !wxIsMainThread()) return 0;
  const std::shared_ptr<Binding> binding = Bound(window);
  return binding ? binding->hwnd : 0;
}

wxWindow* WindowFromHandle(HWND hwnd) {
  if (!wxIsMainThread()) return nullptr;
  const auto it = ByHandle().find(hwnd);
  return it == ByHandle().end() ? nullptr : it->second->window;
}

void SetWindowMessageHandler(wxWindow* window, UINT message, WindowMessageHandler handler) {
  if (!window || !wxIsMainThread()) return;
  if (const std::shared_ptr<Binding> binding = Bound(window)) binding->handlers[message] = std::move(handler);
}

void BindShowAndCloseMessages(wxWindow* child) {
  // Capturing the raw pointer works because the handler lives in the child's own binding, which
  // goes when the child is destroyed.
  SetWindowMessageHandler(child, WM_SHOWWINDOW, [child](WPARAM wParam, LPARAM) -> LRESULT {
    child->Show(wParam != 0);
    return 0;
  });
  SetWindowMessageHandler(child, WM_CLOSE, [child](WPARAM, LPARAM) -> LRESULT {
    child->Destroy();
    return 0;
  });
}

}  // namespace platform
