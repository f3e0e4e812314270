#pragma once
// Kernel objects that processes share by name: the handle type, closing and waiting, and how a
// name becomes a flat shared-memory name.
//
// Namespaces. "Global\name" is machine-wide; "Local\name" and a name without a prefix belong to
// the user's session, which here is the user (uid): two logins of one user share their Local
// objects, two users never do. Every encoded name also carries StateRootTag(), so two state
// roots (test processes, trial runs) never meet.
//
// Permissions. Local objects are created with mode 0600. Global objects are created with mode
// 0666, because the system scheduler (root) and every user's programs must open the same
// queue, locks and events. The trade-off is the one a null access list makes: any local user
// may open, hold, signal or overwrite a Global object, so Global objects carry nothing secret
// and their readers check what they read.
//
// Lifetime. A name exists while some process holds a handle to it (or a view of a mapping, or
// owns the mutex): the last one to let go unlinks it, so a name is free again when every user
// is gone, as callers that test "already exists" expect. A process that dies while it was the
// last holder leaves the name behind; the next Create finds nobody attached and starts the
// object afresh, and Open reports it as missing and removes it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace platform {

// A handle: one object the caller closes with CloseHandle.
class KernelObject {
 public:
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject() = default;

  // WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED (with the last error).
  virtual DWORD Wait(DWORD milliseconds);
};

using HANDLE = KernelObject*;

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Closes the handle; FALSE with ERROR_INVALID_HANDLE for a null handle.
BOOL CloseHandle(HANDLE handle);

// On a thread that uses the message layer (it has targets, timers or a message loop) the wait
// keeps serving its messages (serving_wait.h).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Closes a handle when it goes out of scope.
struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

enum class ObjectScope { Session, Machine };

// What the kinds of named objects are called inside the encoded name; each kind keeps its own
// names, since each has its own layout. Endpoints (endpoint.h) name their sockets the same way.
enum class ObjectKind : char { Mutex = 'm', Event = 'e', Mapping = 'f', Endpoint = 'w' };

// The shm_open name of a kernel object name: "/<tag>.<g|u<uid>>.<kind>.<escaped name>", with
// every byte outside [A-Za-z0-9_-] escaped as "%XX", and names too long for the file system
// shortened by a hash. Empty when the name is empty or only a namespace prefix.
std::string EncodeObjectName(std::string_view name, ObjectKind kind);

// The scope a name's prefix selects ("Global\" or "Local\", any letter case).
ObjectScope ScopeOfObjectName(std::string_view name);

}  // namespace platform
