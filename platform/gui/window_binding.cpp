#include "platform/gui/window_binding.h"

#include <wx/thread.h>

#include <memory>
#include <unordered_map>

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

LRESULT Dispatch(const std::weak_ptr<Binding>& weak, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::shared_ptr<Binding> binding = weak.lock();
  if (!binding) return 0;
  const auto it = binding->handlers.find(message);
  if (it == binding->handlers.end()) return 0;
  // A copy: the handler may replace itself or destroy its window.
  const WindowMessageHandler handler = it->second;
  return handler(wParam, lParam);
}

void Unbind(wxWindow* window) {
  const auto it = ByWindow().find(window);
  if (it == ByWindow().end()) return;
  const std::shared_ptr<Binding> binding = it->second;
  ByWindow().erase(it);
  ByHandle().erase(binding->hwnd);
  DestroyMessageTarget(binding->hwnd);
}

std::shared_ptr<Binding> Bound(wxWindow* window) {
  if (const auto it = ByWindow().find(window); it != ByWindow().end()) return it->second;
  auto binding = std::make_shared<Binding>();
  binding->window = window;
  binding->hwnd = CreateMessageTarget([weak = std::weak_ptr<Binding>(binding)](HWND, UINT message, WPARAM wParam,
                                                                             LPARAM lParam) {
    return Dispatch(weak, message, wParam, lParam);
  });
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

}  // namespace platform
