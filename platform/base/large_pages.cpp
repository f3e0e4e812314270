#include "platform/base/large_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace platform {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace

void PreferLargePages(void* data, std::size_t size) {
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + size) & ~(kHugePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void LargePageBufferFree::operator()(std::uint8_t* bytes) const { std::free(bytes); }

LargePageBuffer AllocateLargePageBuffer(std::size_t size) {
  const std::size_t whole = std::max<std::size_t>(kHugePage, (size + kHugePage - 1) & ~(kHugePage - 1));
  LargePageBuffer buffer(static_cast<std::uint8_t*>(std::aligned_alloc(kHugePage, whole)));
  if (!buffer) throw std::bad_alloc();
  PreferLargePages(buffer.get(), whole);
  return buffer;
}

}  // namespace platform
