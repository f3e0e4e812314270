#pragma once
// A buffer read into and digested over and over faults in a page at a time; backed by huge pages
// it takes a few address translations instead of one per 4 KiB.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace platform {

struct LargePageBufferFree {
  std::size_t mappedSize = 0;
  void operator()(std::uint8_t* bytes) const;
};
using LargePageBuffer = std::unique_ptr<std::uint8_t[], LargePageBufferFree>;

// A buffer of at least `size` bytes, not cleared, that starts on a huge page and is advised to
// lie on huge pages (advice only: nothing changes when the kernel declines). It is a mapping of
// its own, given back whole when freed: inside the allocator's pools the advice would outlive the
// buffer, and the small blocks allocated there later would each fault in a whole huge page.
// Throws std::bad_alloc when out of memory.
LargePageBuffer AllocateLargePageBuffer(std::size_t size);

// Blocks of this size or more lie on huge pages when allocated as large blocks: the first touch of
// each 4 KiB page costs a fault, and a huge page, cleared whole, costs less from half its size.
constexpr std::size_t kLargeBlockFromSize = std::size_t{1} << 20;

// A block of `size` bytes, not cleared, for what is filled once and may grow large (an archive's
// directory, a listing's entries): a large page buffer from kLargeBlockFromSize on, else from
// the heap. Freed by FreeLargeBlock with the same size. Throws std::bad_alloc.
void* AllocateLargeBlock(std::size_t size);
void FreeLargeBlock(void* block, std::size_t size);

struct LargeBlockFree {
  std::size_t size = 0;
  void operator()(void* block) const { FreeLargeBlock(block, size); }
};

// The containers' allocator over large blocks.
template <class T>
struct LargeBlockAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  using value_type = T;
  LargeBlockAllocator() = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}  // NOLINT: rebinding converts
  T* allocate(std::size_t count) {
    if (count > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLargeBlock(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept { FreeLargeBlock(block, count * sizeof(T)); }
  friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }
};

}  // namespace platform
