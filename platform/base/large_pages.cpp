#include "platform/base/large_pages.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace platform {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// The bytes a large page buffer of `size` maps: whole huge pages, at least one.
std::size_t LargePageSize(std::size_t size) {
  return std::max<std::size_t>(kHugePage, (size + kHugePage - 1) & ~(kHugePage - 1));
}

}  // namespace

void LargePageBufferFree::operator()(std::uint8_t* bytes) const { ::munmap(bytes, mappedSize); }

LargePageBuffer AllocateLargePageBuffer(std::size_t size) {
  const std::size_t whole = LargePageSize(size);
  // A huge page more than needed, so that a boundary lies within; the rest is given back.
  const std::size_t reserved = whole + kHugePage;
  void* mapped = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t end = aligned + whole;
  if (start + reserved > end) ::munmap(reinterpret_cast<void*>(end), start + reserved - end);
  ::madvise(reinterpret_cast<void*>(aligned), whole, MADV_HUGEPAGE);
  return LargePageBuffer(reinterpret_cast<std::uint8_t*>(aligned), LargePageBufferFree{whole});
}

void* AllocateLargeBlock(std::size_t size) {
  if (size < kLargeBlockFromSize) return ::operator new(size);
  return AllocateLargePageBuffer(size).release();
}

void FreeLargeBlock(void* block, std::size_t size) {
  if (block == nullptr) return;
  if (size < kLargeBlockFromSize) {
    ::operator delete(block);
    return;
  }
  LargePageBufferFree{LargePageSize(size)}(static_cast<std::uint8_t*>(block));
}

}  // namespace platform
