/*
 * Forwards requests that arrive at an Endpoint to a window as WM_COPYDATA and returns the
 * procedure's answer. Open connects the two with a callback holding a raw pointer to the new
 * object, so the destructor closes the endpoint while the members that Deliver reads still exist.
 */
#include "platform/kernel/window_endpoint.h"

#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace platform {

std::unique_ptr<WindowEndpoint> WindowEndpoint::Open(std::string_view className, HWND window, EndpointAccess access,
                                                     DWORD largestRequest) {
  std::unique_ptr<WindowEndpoint> bound(new WindowEndpoint());
  bound->window_ = window;
  WindowEndpoint* self = bound.get();
  bound->endpoint_ = Endpoint::Open(
      className, [self](WPARAM sender, const COPYDATASTRUCT& data) { return self->Deliver(sender, data); }, access,
      largestRequest);
  if (!bound->endpoint_) return nullptr;
  return bound;
}

std::optional<LRESULT> WindowEndpoint::Deliver(WPARAM sender, const COPYDATASTRUCT& data) {
  std::optional<LRESULT> result;
  if (!closing_ && IsWindow(window_)) {
    // lParam needs a non-const record; the data it points to is not copied.
    COPYDATASTRUCT record = data;
    result = SendMessage(window_, WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&record));
    // A window destroyed while the request waited answers 0 without having seen it.
    if (*result == 0 && !IsWindow(window_)) result.reset();
  }
  return result;
}

WindowEndpoint::~WindowEndpoint() {
  // Set first, so that requests arriving during the close get an empty result.
  closing_ = true;
  endpoint_.reset();
}

}  // namespace platform
