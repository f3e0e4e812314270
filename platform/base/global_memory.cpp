/*
 * Keeps memory blocks in one process-wide table and hands out numbers as handles, so a handle is
 * looked up and never dereferenced. The table holds two maps, handle to block and memory address
 * to handle, which have to change together. Operations on an existing handle go through WithBlock,
 * which finds the block and runs the work under the table's mutex; GlobalAlloc and GlobalHandle
 * take that mutex themselves. Failures leave their reason in the last error.
 */
#include "platform/base/global_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/last_error.h"

namespace platform {

namespace {

struct Block {
  unsigned char* memory = nullptr;
  // The size last asked for. It falls below capacity when a block that may not move is shrunk in
  // place.
  std::size_t size = 0;
  std::size_t capacity = 0;  // bytes allocated; at least 1, so a block of 0 bytes has an address
  bool moveable = false;
  unsigned locks = 0;
};

class BlockTable {
 public:
  HGLOBAL Add(const Block& block) {
    const std::uintptr_t id = nextId_++;
    blocks_.emplace(id, block);
    byAddress_.emplace(block.memory, id);
    return reinterpret_cast<HGLOBAL>(id);
  }

  // The pointer leads into the table: it holds only under the mutex and until Remove. Adding other
  // blocks does not invalidate it.
  Block* Find(HGLOBAL handle) {
    const auto found = blocks_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == blocks_.end() ? nullptr : &found->second;
  }

  HGLOBAL HandleAt(const void* memory) const {
    const auto found = byAddress_.find(memory);
    return found == byAddress_.end() ? nullptr : reinterpret_cast<HGLOBAL>(found->second);
  }

  // Erase comes before emplace because realloc may return the same address; the other way round,
  // the block would lose its only address entry.
  void Moved(HGLOBAL handle, const void* from, const void* to) {
    byAddress_.erase(from);
    byAddress_.emplace(to, reinterpret_cast<std::uintptr_t>(handle));
  }

  // The handle must be in the table, as the result of find is used unchecked; WithBlock has made
  // sure of that.
  void Remove(HGLOBAL handle) {
    const auto found = blocks_.find(reinterpret_cast<std::uintptr_t>(handle));
    byAddress_.erase(found->second.memory);
    std::free(found->second.memory);
    blocks_.erase(found);
  }

  std::mutex& Mutex() { return mutex_; }

 private:
  std::mutex mutex_;
  std::uintptr_t nextId_ = 1;
  std::unordered_map<std::uintptr_t, Block> blocks_;
  std::unordered_map<const void*, std::uintptr_t> byAddress_;
};

BlockTable& Table() {
  static BlockTable* table = new BlockTable;  // outlives every static destructor that frees a block
  return *table;
}

// Runs the action on the handle's block under the table's lock; an unknown handle gives
// ERROR_INVALID_HANDLE and the failure value instead.
template <typename Result, typename Action>
Result WithBlock(HGLOBAL handle, Result failure, Action action) {
  BlockTable& table = Table();
  // The mutex is not recursive, so an action must not call another function here that locks the
  // table.
  std::lock_guard lock(table.Mutex());
  Block* block = table.Find(handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return failure;
  }
  return action(table, *block);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t size) {
  if (flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Block block;
  // malloc(0) may return null, which would look like running out of memory.
  block.capacity = std::max<std::size_t>(size, 1);
  block.memory = static_cast<unsigned char*>((flags & GMEM_ZEROINIT) ? std::calloc(block.capacity, 1)
                                                                     : std::malloc(block.capacity));
  if (!block.memory) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block.size = size;
  block.moveable = (flags & GMEM_MOVEABLE) != 0;
  BlockTable& table = Table();
  std::lock_guard lock(table.Mutex());
  return table.Add(block);
}

void* GlobalLock(HGLOBAL handle) {
  return WithBlock(handle, static_cast<void*>(nullptr), [](BlockTable&, Block& block) -> void* {
    if (block.moveable) ++block.locks;
    return block.memory;
  });
}

BOOL GlobalUnlock(HGLOBAL handle) {
  return WithBlock(handle, FALSE, [](BlockTable&, Block& block) {
    if (block.locks == 0) {
      SetLastError(ERROR_NOT_LOCKED);
      return FALSE;
    }
    if (--block.locks > 0) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  });
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, std::size_t size, UINT flags) {
  if (flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return WithBlock(handle, HGLOBAL{}, [&](BlockTable& table, Block& block) -> HGLOBAL {
    // GMEM_MOVEABLE permits a move in this call only, even of a locked block; block.moveable keeps
    // its value.
    const bool mayMove = (block.moveable && block.locks == 0) || (flags & GMEM_MOVEABLE);
    // A locked block of 100 bytes cut to 40 keeps its capacity of 100, so growing it to 80
    // succeeds in place and to 120 fails. Once unlocked, a resize to 80 reallocates to exactly 80.
    if (size > block.capacity || (mayMove && size != block.capacity)) {
      if (!mayMove) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      const std::size_t capacity = std::max<std::size_t>(size, 1);
      auto* memory = static_cast<unsigned char*>(std::realloc(block.memory, capacity));
      if (!memory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      table.Moved(handle, block.memory, memory);
      block.memory = memory;
      block.capacity = capacity;
    }
    // Counted from the old size, not the old capacity: bytes between the two may still hold data
    // from before a shrink.
    if ((flags & GMEM_ZEROINIT) && size > block.size)
      std::memset(block.memory + block.size, 0, size - block.size);
    block.size = size;
    return handle;
  });
}

std::size_t GlobalSize(HGLOBAL handle) {
  return WithBlock(handle, std::size_t{0}, [](BlockTable&, Block& block) { return block.size; });
}

UINT GlobalFlags(HGLOBAL handle) {
  // Capped so that 300 locks read as 255 and never reach the bit of GMEM_INVALID_HANDLE.
  return WithBlock(handle, GMEM_INVALID_HANDLE,
                   [](BlockTable&, Block& block) { return std::min<UINT>(block.locks, GMEM_LOCKCOUNT); });
}

HGLOBAL GlobalHandle(const void* memory) {
  BlockTable& table = Table();
  std::lock_guard lock(table.Mutex());
  const HGLOBAL handle = table.HandleAt(memory);
  if (!handle) SetLastError(ERROR_INVALID_HANDLE);
  return handle;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  if (!handle) return nullptr;
  // The failure value is the handle itself, so an unknown handle comes back to the caller while
  // success gives null.
  return WithBlock(handle, handle, [handle](BlockTable& table, Block&) -> HGLOBAL {
    table.Remove(handle);
    return nullptr;
  });
}

}  // namespace platform
