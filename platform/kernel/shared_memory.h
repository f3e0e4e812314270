#pragma once
// Memory that processes share by name, as paging-file-backed file mappings are shared
// (named_objects.h for names, permissions and lifetime). A new mapping reads as zeros. The
// name lives while a handle or a view of it is open anywhere.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/kernel/named_objects.h"

namespace platform {

// A new mapping of `size` bytes, or the existing one of that name with its own size (last error
// ERROR_ALREADY_EXISTS). An empty name makes an unnamed mapping. Null on failure; a size of 0
// gives ERROR_INVALID_PARAMETER.
HANDLE CreateFileMapping(std::uint64_t size, std::string_view name);

// The existing mapping of that name; null with ERROR_FILE_NOT_FOUND when there is none.
HANDLE OpenFileMapping(std::string_view name);

// The mapping's bytes from `offset`, `bytes` long (0: to the end); null with
// ERROR_INVALID_PARAMETER when the range lies outside it. The view stays valid after the
// handle is closed, until UnmapViewOfFile.
void* MapViewOfFile(HANDLE mapping, std::uint64_t offset = 0, std::size_t bytes = 0);

// Ends a view that MapViewOfFile returned; FALSE with ERROR_INVALID_PARAMETER for any other
// address.
BOOL UnmapViewOfFile(const void* view);

}  // namespace platform
