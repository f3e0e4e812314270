#pragma once
// Events that threads of any process share by name (named_objects.h for names, permissions
// and lifetime). A manual-reset event stays signalled until reset and releases every waiter;
// an auto-reset event releases one waiter and clears itself. Built on a futex word in shared
// memory, so a waiter that dies leaves nothing behind.
#include <string_view>

#include "platform/kernel/named_objects.h"

namespace platform {

// A new event, or the existing one of that name (last error ERROR_ALREADY_EXISTS; its kind and
// state are then left as they are). An empty name makes an unnamed event. Null on failure.
HANDLE CreateEvent(BOOL manualReset, BOOL initialState, std::string_view name);

// The existing event of that name; null with ERROR_FILE_NOT_FOUND when there is none.
HANDLE OpenEvent(std::string_view name);

BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

}  // namespace platform
