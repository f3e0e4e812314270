#pragma once
// Large buffers filled once from start to end (a listing's entries) fault in a page at a time;
// backed by huge pages they fault once per 2 MiB instead of once per 4 KiB.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace platform {

// Advice only: the buffer's contents and size are unchanged, and nothing happens when the kernel
// declines or the buffer is smaller than a huge page.
void PreferLargePages(void* data, std::size_t size);

struct LargePageBufferFree {
  std::size_t mappedSize = 0;
  void operator()(std::uint8_t* bytes) const;
};
using LargePageBuffer = std::unique_ptr<std::uint8_t[], LargePageBufferFree>;

// A buffer of at least `size` bytes, not cleared, that starts on a huge page and is advised as
// above: for buffers the system reads into over and over, where each 4 KiB page would cost its
// own address translation. It is a mapping of its own, given back whole when freed: inside the
// allocator's pools the advice would outlive the buffer, and the small blocks allocated there
// later would each fault in a whole huge page. Throws std::bad_alloc when out of memory.
LargePageBuffer AllocateLargePageBuffer(std::size_t size);

// Storage of `size` bytes: from the heap below a huge page, else a mapping of its own as above.
// FreeLargePageBlock must be given the same size. Throws std::bad_alloc when out of memory.
void* AllocateLargePageBlock(std::size_t size);
void FreeLargePageBlock(void* block, std::size_t size) noexcept;

// For containers reserved or grown to megabytes and filled from start to end: their storage
// faults in once per 2 MiB, where heap storage faults once per 4 KiB.
template <class T>
struct LargePageAllocator {
  using value_type = T;
  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLargePageBlock(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept { FreeLargePageBlock(block, count * sizeof(T)); }
  template <class U>
  bool operator==(const LargePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace platform
