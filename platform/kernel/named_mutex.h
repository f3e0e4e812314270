#pragma once
// Mutexes that threads of any process share by name (named_objects.h for names, permissions
// and lifetime). A mutex is owned by one thread; its owner may take it again (each take needs
// its own release); only the owner releases it; a thread or process that ends while owning it
// leaves it abandoned, and the next waiter gets it with WAIT_ABANDONED. Built on a robust,
// process-shared, recursive pthread mutex in shared memory.
#include <string_view>

#include "platform/kernel/named_objects.h"

namespace platform {

// A new mutex, or the existing one of that name (last error ERROR_ALREADY_EXISTS; the initial
// ownership is then not taken). An empty name makes an unnamed mutex. Null on failure.
HANDLE CreateMutex(BOOL initialOwner, std::string_view name);

// The existing mutex of that name; null with ERROR_FILE_NOT_FOUND when there is none.
HANDLE OpenMutex(std::string_view name);

// Gives up one take of the calling thread; FALSE with ERROR_NOT_OWNER when it does not own it.
BOOL ReleaseMutex(HANDLE mutex);

}  // namespace platform
