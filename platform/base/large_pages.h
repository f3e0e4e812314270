#pragma once
// Large buffers filled once from start to end (a listing's entries) fault in a page at a time;
// backed by huge pages they fault once per 2 MiB instead of once per 4 KiB.
#include <cstddef>
#include <cstdint>
#include <memory>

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

}  // namespace platform
