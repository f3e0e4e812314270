#include "platform/base/large_pages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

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

// Either side of the size from which blocks lie on huge pages: a block is usable to its end, and
// one on huge pages is given back whole, which a size taken wrongly on freeing would miss.
TEST(LargeBlock, HoldsItsSizeAndIsGivenBackWhole) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  constexpr std::size_t kFrom = platform::kLargeBlockFromSize;
  for (std::size_t size : {std::size_t{1}, kFrom - 1, kFrom, kFrom + 1, std::size_t{5} << 20}) {
    void* block = platform::AllocateLargeBlock(size);
    ASSERT_NE(block, nullptr) << size;
    std::memset(block, 0x3C, size);
    EXPECT_EQ(static_cast<unsigned char*>(block)[size - 1], 0x3C) << size;
    const bool onHugePages = reinterpret_cast<std::uintptr_t>(block) % kHugePage == 0;
    EXPECT_EQ(onHugePages, size >= kFrom) << size;
    platform::FreeLargeBlock(block, size);
    if (size >= kFrom) {
      unsigned char resident[1];
      EXPECT_EQ(mincore(block, 4096, resident), -1) << size;
      const std::size_t lastPage = (size - 1) & ~std::size_t{4095};
      EXPECT_EQ(mincore(static_cast<char*>(block) + lastPage, 4096, resident), -1) << size;
    }
  }
}

TEST(LargeBlock, ContainersGrowThroughTheSizeWithTheirElementsKept) {
  std::vector<std::uint64_t, platform::LargeBlockAllocator<std::uint64_t>> numbers;
  const std::size_t count = 3 * platform::kLargeBlockFromSize / sizeof(std::uint64_t);
  for (std::size_t i = 0; i < count; ++i) numbers.push_back(i * 7);
  for (std::size_t i = 0; i < count; i += 4099) ASSERT_EQ(numbers[i], i * 7) << i;
  EXPECT_EQ(numbers.back(), (count - 1) * 7);
}

}  // namespace
