/*
 * Takes global memory handles through their life: GlobalAlloc gives a handle, GlobalLock turns it
 * into an address, GlobalReAlloc resizes the block behind the same handle, and GlobalFree ends it.
 * Where a return value alone leaves the outcome open, the last error tells the cases apart, so
 * several tests plant a code before a call to see what the call itself leaves there. The last test
 * drives the same calls from eight threads at once.
 */
#include "platform/base/global_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/base/last_error.h"

namespace platform {
namespace {

bool AllZero(const void* memory, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(memory);
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

TEST(GlobalMemoryTest, MoveableBlockCountsLocks) {
  const HGLOBAL block = GlobalAlloc(GHND, 100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 100u);
  EXPECT_EQ(GlobalFlags(block), 0u);

  void* first = GlobalLock(block);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(AllZero(first, 100));
  EXPECT_EQ(GlobalLock(block), first);
  // The count sits in the GMEM_LOCKCOUNT bits, and two locks of the same block give 2.
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalHandle(first), block);
  // Only the block's start address leads back to the handle, not one inside it.
  EXPECT_EQ(GlobalHandle(static_cast<char*>(first) + 1), nullptr);

  EXPECT_TRUE(GlobalUnlock(block));
  // FALSE from GlobalUnlock has two meanings. Going from 1 to 0 gives FALSE with ERROR_SUCCESS,
  // and the planted code proves that the call wrote it; one unlock too many gives FALSE with
  // ERROR_NOT_LOCKED.
  SetLastError(ERROR_INVALID_FUNCTION);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemoryTest, FixedBlockHasNoLockCount) {
  // Even zero bytes give a real handle and a lockable address.
  const HGLOBAL block = GlobalAlloc(GMEM_FIXED, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  void* memory = GlobalLock(block);
  EXPECT_NE(memory, nullptr);
  EXPECT_EQ(GlobalLock(block), memory);
  EXPECT_EQ(GlobalFlags(block), 0u);
  // Two locks went before, yet a fixed block counts none, so the unlock reports it as not locked.
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemoryTest, ReAllocKeepsBytesAndZeroFillsGrowth) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(block), "abcd", 4);
  GlobalUnlock(block);

  ASSERT_EQ(GlobalReAlloc(block, 5000, GMEM_ZEROINIT), block);
  EXPECT_EQ(GlobalSize(block), 5000u);
  // This lock is not undone, so the resizes below meet a locked block.
  auto* memory = static_cast<char*>(GlobalLock(block));
  EXPECT_EQ(std::memcmp(memory, "abcd", 4), 0);
  EXPECT_TRUE(AllZero(memory + 4, 4996));
  EXPECT_EQ(GlobalHandle(memory), block);

  // Locked: the memory must stay put, so it may shrink and grow back but not beyond.
  ASSERT_EQ(GlobalReAlloc(block, 2, 0), block);
  // Shrinking to 2 cut off "cd", and growing again must show zeros there, not the old bytes.
  ASSERT_EQ(GlobalReAlloc(block, 4000, GMEM_ZEROINIT), block);
  EXPECT_EQ(GlobalLock(block), memory);
  EXPECT_EQ(std::memcmp(memory, "ab\0\0", 4), 0);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GlobalReAlloc(block, 6000, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // A refused resize leaves the block as it was.
  EXPECT_EQ(GlobalSize(block), 4000u);

  // The caller allows the move.
  ASSERT_EQ(GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  memory = static_cast<char*>(GlobalLock(block));
  EXPECT_EQ(std::memcmp(memory, "ab", 2), 0);
  EXPECT_TRUE(AllZero(memory + 2, (1 << 20) - 2));
  EXPECT_EQ(GlobalHandle(memory), block);
  // Three locks were taken since the last unlock, and the count outlives the move.
  EXPECT_EQ(GlobalFlags(block), 3u);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemoryTest, StaleAndForeignHandlesAreRefused) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  void* memory = GlobalLock(block);
  // Freed while still locked: the lock does not hold the block back.
  ASSERT_EQ(GlobalFree(block), nullptr);
  const HGLOBAL foreign = reinterpret_cast<HGLOBAL>(static_cast<std::uintptr_t>(0x7FFFFFF0));
  for (const HGLOBAL bad : {block, foreign}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalFlags(bad), GMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalReAlloc(bad, 32, GMEM_MOVEABLE), nullptr);
    // GlobalFree returns null on success and hands the handle back on failure.
    EXPECT_EQ(GlobalFree(bad), bad);
  }
  EXPECT_EQ(GlobalHandle(memory), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(GlobalAlloc(0x1000, 16), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(GlobalMemoryTest, ThreadsShareTheTable) {
  std::vector<std::thread> threads;
  // Each thread counts in its own element, so the counters need no lock.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 500; ++i) {
        const HGLOBAL block = GlobalAlloc(GHND, 8);
        auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
        std::memset(bytes, t, 8);
        GlobalUnlock(block);
        GlobalReAlloc(block, 64 + i, GMEM_ZEROINIT);
        bytes = static_cast<unsigned char*>(GlobalLock(block));
        // Byte 7 is the last one kept from the old 8 bytes and byte 8 the first one added, so the
        // pair checks both sides of the seam.
        if (bytes[7] != t || bytes[8] != 0 || GlobalHandle(bytes) != block) ++failures[t];
        GlobalFree(block);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(8, 0));
}

}  // namespace
}  // namespace platform
