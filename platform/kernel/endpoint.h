#pragma once
// Endpoints of window classes between processes. A process that owns a window class other
// processes look for ("Harrowgleam9", "HGMScheduler9", ...) opens an endpoint for it; another
// process finds it with FindWindow(class) and sends it WM_COPYDATA requests, each answered
// synchronously with the receiver's result.
//
// An endpoint is a Unix stream socket in the abstract namespace (no file, so no 107-byte path
// limit and nothing left behind), named after StateRootTag(), the session (the user, as for
// Local\ objects) and the class; machine-wide classes leave the session out. The abstract
// namespace has no permissions, so both sides check the other's credentials: a receiver
// answers only peers of its own user or root, and a sender talks only to receivers of its own
// user or root (a squatter of another user gets nothing).
//
// The handler runs on the endpoint's own server thread, one request at a time; binding it to a
// window's thread is the window layer's business. It gets the exact byte count; the data is
// not NUL-terminated and is valid during the call only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/base/win_types.h"
#include "platform/kernel/named_objects.h"
#include "platform/kernel/serving_wait.h"

namespace platform {

// The record a WM_COPYDATA request carries (the message number is in messages.h).
struct COPYDATASTRUCT {
  std::uintptr_t dwData = 0;
  DWORD cbData = 0;
  const void* lpData = nullptr;
};

// sender: the window handle the sender passed as wParam. No value: the receiver could not take
// the request (its window is gone); the sender then gets ERROR_INVALID_WINDOW_HANDLE.
using CopyDataHandler = std::function<std::optional<LRESULT>(WPARAM sender, const COPYDATASTRUCT& data)>;

// "HGMScheduler9S" (the system scheduler, one per machine) is machine-wide; every other class
// belongs to the user's session.
ObjectScope ScopeOfWindowClass(std::string_view className);

class Endpoint {
 public:
  // Starts answering requests for the class. Null with ERROR_ALREADY_EXISTS when another
  // endpoint of the class is open in the same scope.
  static std::unique_ptr<Endpoint> Open(std::string_view className, CopyDataHandler handler);

  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;
  // Stops answering; a request being handled finishes first, while the closing thread keeps
  // serving its messages (the handler may be sending to it).
  ~Endpoint();

 private:
  Endpoint(int listener, int wake, CopyDataHandler handler);
  void Serve();
  void Answer(int connection);

  int listener_;
  int wake_;
  CopyDataHandler handler_;
  WaitSignal serverEnded_;
  std::thread server_;
};

// The handle of the class's endpoint, or 0 when none answers (or its owner is another user).
// Handles of endpoints lie from 0x7F000000 up, apart from the window layer's own handles.
HWND FindWindow(std::string_view className);

bool IsEndpointWindow(HWND window);

// Sends WM_COPYDATA to an endpoint found by FindWindow and returns the receiver's result.
// 0 with the last error set when it cannot: ERROR_INVALID_WINDOW_HANDLE (not an endpoint, or
// gone, also when its window went before taking the request), ERROR_ACCESS_DENIED (refused),
// ERROR_TIMEOUT (no answer in time), ERROR_INVALID_PARAMETER (bytes counted but no data).
LRESULT SendCopyData(HWND target, WPARAM sender, const COPYDATASTRUCT& data,
                     DWORD timeoutMilliseconds = INFINITE);

}  // namespace platform
