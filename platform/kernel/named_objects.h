#pragma once
// Kernel objects that processes share by name: the handle type, closing and waiting, and how a
// name becomes a flat file name.
//
// Namespaces. "Global\name" is machine-wide; "Local\name" and a name without a prefix belong to
// the user's session, which here is the user (uid): two logins of one user share their Local
// objects, two users never do. Every encoded name also carries StateRootTag(), so two state
// roots (test processes, trial runs) never meet.
//
// Permissions. Every object is a file of mode 0600 in the user's private runtime folder
// (SessionRuntimeDir), so no other user can make a name first, reach it or write into it; one
// that is not the user's own is refused (ERROR_ACCESS_DENIED), by root's processes too. Global
// names are kept apart from Local ones, but both are the user's: processes of different users
// never meet through shared memory (the system scheduler takes every user's requests through
// its endpoint, endpoint.h, which tells it who asks). Without a usable runtime folder no object
// can be made (ERROR_ACCESS_DENIED).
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
// names, since each has its own layout.
enum class ObjectKind : char { Mutex = 'm', Event = 'e', Mapping = 'f' };

// The file name of a kernel object name: "/<tag>.<g|u<uid>>.<kind>.<escaped name>", with
// every byte outside [A-Za-z0-9_-] escaped as "%XX", and names too long for the file system
// shortened by a hash. Empty when the name is empty or only a namespace prefix.
std::string EncodeObjectName(std::string_view name, ObjectKind kind);

// The scope a name's prefix selects ("Global\" or "Local\", any letter case).
ObjectScope ScopeOfObjectName(std::string_view name);

}  // namespace platform
