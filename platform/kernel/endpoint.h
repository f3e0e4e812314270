#pragma once
// Endpoints of window classes between processes. A process that owns a window class other
// processes look for ("Harrowgleam9", "HGMScheduler9", ...) opens an endpoint for it; another
// process finds it with FindWindow(class) and sends it WM_COPYDATA requests, each answered
// synchronously with the receiver's result.
//
// An endpoint is a Unix stream socket file named after the class, in the session's runtime
// folder (SessionRuntimeDir: the user's own, mode 0700, so no other user can take a user's
// class name or reach it), or for a machine-wide class in the machine's runtime folder
// (MachineRuntimeDir: root's, so only root's system scheduler can take its name). A lock file
// beside the socket keeps one owner per class. A socket path longer than the 107 bytes an
// address holds is reached through the folder's descriptor.
//
// Both sides check the other's credentials (SO_PEERCRED): a sender talks only to receivers of
// its own user or root (a squatter of another user gets nothing). A receiver answers peers of its
// own user or root, or, when opened for every local user (the system scheduler), anyone, telling
// its handler who asks in the record's senderUserId.
//
// The endpoint's own server thread reads the requests of every connection side by side, each
// within a short deadline and a little of each at a time, so a peer that connects and idles, or
// sends much, holds nobody up; a request larger than the endpoint takes is refused before its
// data is read. The handler runs on that thread, one whole request at a time; binding it to a
// window's thread is the window layer's business. It gets the exact byte count; the data is
// not NUL-terminated and is valid during the call only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

#include "platform/base/win_types.h"
#include "platform/kernel/named_objects.h"
#include "platform/kernel/serving_wait.h"

namespace platform {

// The record a WM_COPYDATA request carries (the message number is in messages.h).
struct COPYDATASTRUCT {
  std::uintptr_t dwData = 0;
  DWORD cbData = 0;
  const void* lpData = nullptr;
  // Who sent it, as the kernel vouches: set by the receiving endpoint; a sender's own value is
  // not carried. A record made in this process names this process's user.
  uid_t senderUserId = geteuid();
};

// sender: the window handle the sender passed as wParam. No value: the receiver could not take
// the request (its window is gone); the sender then gets ERROR_INVALID_WINDOW_HANDLE.
using CopyDataHandler = std::function<std::optional<LRESULT>(WPARAM sender, const COPYDATASTRUCT& data)>;

// "HGMScheduler9S" (the system scheduler, one per machine) is machine-wide; every other class
// belongs to the user's session.
ObjectScope ScopeOfWindowClass(std::string_view className);

// The largest request an endpoint takes unless it is opened for less, and the largest one sent.
inline constexpr DWORD kLargestCopyData = 64u << 20;

enum class EndpointAccess {
  kOwnUserAndRoot,  // requests of other users are refused before the handler sees them
  kEveryLocalUser,  // every local user's requests reach the handler, which judges by senderUserId
};

class Endpoint {
 public:
  // Starts answering requests for the class, of at most `largestRequest` bytes (a larger one
  // fails at its sender with ERROR_INVALID_PARAMETER). Null with ERROR_ALREADY_EXISTS when
  // another endpoint of the class is open in the same scope, ERROR_ACCESS_DENIED when the runtime
  // folder cannot be used (SessionRuntimeDirRefusal says why) or is not ours to serve from.
  static std::unique_ptr<Endpoint> Open(std::string_view className, CopyDataHandler handler,
                                        EndpointAccess access = EndpointAccess::kOwnUserAndRoot,
                                        DWORD largestRequest = kLargestCopyData);

  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;
  // Stops answering; a request being handled finishes first, while the closing thread keeps
  // serving its messages (the handler may be sending to it).
  ~Endpoint();

 private:
  Endpoint(int folder, std::string socketName, int lock, int listener, int wake, CopyDataHandler handler,
           EndpointAccess access, DWORD largestRequest);
  void Serve();

  int folder_;
  std::string socketName_;
  int lock_;
  int listener_;
  int wake_;
  CopyDataHandler handler_;
  EndpointAccess access_;
  DWORD largestRequest_;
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
