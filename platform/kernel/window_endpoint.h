#pragma once
// An endpoint whose requests reach a window's procedure as WM_COPYDATA, on the window's own
// thread: the endpoint's server thread sends each request to the window and answers with the
// procedure's result. A request the window did not take (the window is gone, or the endpoint is
// closing) fails at the sender with ERROR_INVALID_WINDOW_HANDLE. lParam points at a
// COPYDATASTRUCT that is valid during the call only.
#include <atomic>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/kernel/endpoint.h"

namespace platform {

class WindowEndpoint {
 public:
  // Null (with the last error of Endpoint::Open) when the class's endpoint is taken.
  static std::unique_ptr<WindowEndpoint> Open(std::string_view className, HWND window,
                                              EndpointAccess access = EndpointAccess::kOwnUserAndRoot,
                                              DWORD largestRequest = kLargestCopyData);

  WindowEndpoint(const WindowEndpoint&) = delete;
  WindowEndpoint& operator=(const WindowEndpoint&) = delete;
  // Stops answering. A request on its way to the window is served first (the endpoint's close
  // keeps the closing thread's messages served), so closing never waits on itself.
  ~WindowEndpoint();

 private:
  WindowEndpoint() = default;
  std::optional<LRESULT> Deliver(WPARAM sender, const COPYDATASTRUCT& data);

  HWND window_ = 0;
  std::atomic<bool> closing_{false};
  std::unique_ptr<Endpoint> endpoint_;
};

}  // namespace platform
