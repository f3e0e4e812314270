#include "platform/base/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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

}  // namespace
