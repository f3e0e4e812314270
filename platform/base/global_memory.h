#pragma once
// Moveable memory blocks: a block is named by a handle and reached through GlobalLock, which
// counts; while a moveable block is unlocked its memory may move (GlobalReAlloc).
//
// HGLOBAL is an opaque value, never a pointer to the data: handles are numbered from 1 and never
// reused within a process, so a stale or foreign handle is recognised and refused
// (ERROR_INVALID_HANDLE) instead of touching memory. Null (0) is no block. Every function is
// thread-safe; what threads do with the same block's bytes is up to them, as before.
#include <cstddef>

#include "platform/base/win_types.h"

namespace platform {

using HGLOBAL = struct GlobalMemoryHandle*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// GlobalFlags: the lock count in the low byte, or the mark of an unknown handle.
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// GlobalUnlock of a block whose lock count is already 0.

// A new block of size bytes (0 is allowed), zero-filled with GMEM_ZEROINIT; null and
// ERROR_NOT_ENOUGH_MEMORY when memory runs out, ERROR_INVALID_PARAMETER for unknown flags.
HGLOBAL GlobalAlloc(UINT flags, std::size_t size);

// The block's memory. A moveable block's lock count grows by one; a fixed block keeps a count of 0.
void* GlobalLock(HGLOBAL block);

// Lowers a moveable block's lock count. TRUE while it stays locked; FALSE with ERROR_SUCCESS when
// it reaches 0, with ERROR_NOT_LOCKED when it was 0 already (fixed blocks too).
BOOL GlobalUnlock(HGLOBAL block);

// Resizes a block, keeping its bytes; with GMEM_ZEROINIT the added bytes are zeros. The memory
// may move when a moveable block is unlocked, or when the caller passes GMEM_MOVEABLE; otherwise
// (a locked or a fixed block) it stays where it is and fails to grow past the memory it has
// (ERROR_NOT_ENOUGH_MEMORY). Returns the same handle, or null on failure (block unchanged).
HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t size, UINT flags);

// The block's size in bytes; 0 with ERROR_INVALID_HANDLE for an unknown handle.
std::size_t GlobalSize(HGLOBAL block);

// The lock count of a block (at most 255); GMEM_INVALID_HANDLE for an unknown handle.
UINT GlobalFlags(HGLOBAL block);

// The block whose memory begins at the pointer GlobalLock gave; null when none does.
HGLOBAL GlobalHandle(const void* memory);

// Frees a block, locked or not (null: nothing to do). Null on success; the handle with
// ERROR_INVALID_HANDLE when unknown.
HGLOBAL GlobalFree(HGLOBAL block);

}  // namespace platform
