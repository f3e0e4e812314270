#pragma once
// A buffer read into and digested over and over faults in a page at a time; backed by huge pages
// it takes a few address translations instead of one per 4 KiB.
#include <cstddef>
#include <cstdint>
#include <memory>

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

}  // namespace platform
