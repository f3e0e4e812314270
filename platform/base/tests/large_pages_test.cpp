#include "platform/base/large_pages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>

#include <malloc.h>
#include <sys/mman.h>

namespace {

TEST(LargePageBuffer, StartsOnAHugePageAndHoldsTheWholeSize) {
  // Off a huge-page boundary the advice would cover less than the buffer, or nothing.
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3} << 20}) {
    const platform::LargePageBuffer buffer = platform::AllocateLargePageBuffer(size);
    ASSERT_NE(buffer.get(), nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.get()) % kHugePage, 0u) << size;
    std::memset(buffer.get(), 0xA5, size);
    if (size > 0) {
      EXPECT_EQ(buffer[size - 1], 0xA5);
    }
  }
}

// Left in the allocator's pools, the range would keep its huge-page advice after the buffer is
// gone, and the small blocks allocated there later would each fault in a whole huge page. The
// pools grow by a large pad, as the programs set them up, so that a worker thread's pool could
// hold the buffer.
TEST(LargePageBuffer, IsGivenBackToTheSystemWhenFreed) {
  mallopt(M_TOP_PAD, 64 << 20);
  constexpr std::size_t kSize = std::size_t{3} << 20;
  int looked = 0;
  int error = 0;
  std::thread([&] {
    std::uint8_t* start = nullptr;
    {
      const platform::LargePageBuffer buffer = platform::AllocateLargePageBuffer(kSize);
      std::memset(buffer.get(), 0x5A, kSize);
      start = buffer.get();
    }
    // Looked at at once, on the thread: the thread's end frees its own state, which sets up its
    // allocator pool, and that pool's new mapping may take the place the buffer had.
    unsigned char resident[(kSize >> 12) + 1];
    looked = mincore(start, kSize, resident);
    error = errno;
  }).join();
  EXPECT_EQ(looked, -1);
  EXPECT_EQ(error, ENOMEM);
}

}  // namespace
