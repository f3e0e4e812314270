#pragma once
// The memory layout of a shared-memory queue, fixed because separately built programs map the
// same queue: one header block, then the data blocks; block i starts at blockSize x (i + 1).
// 32-bit little-endian fields; -1 ends a list.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the queue layout is little-endian");

struct XQueueHeader {
  std::uint32_t blockSize;
  std::uint32_t payloadSize;  // blockSize - 24
  std::uint32_t blockCountPlusOne;
  std::uint32_t blockCount;
  std::uint32_t freeBlocks;
  std::uint32_t usedBlocks;
  std::uint32_t clients;
  std::uint32_t servers;
  std::uint32_t creatorThreadId;
  std::uint32_t userWord;  // for the queue's users; the main program keeps its window handle here
  std::uint32_t messagesWritten;
  std::uint32_t messagesRead;
  std::uint32_t largestMessage;
  std::uint32_t nextMessageNumber;  // starts at 1
  std::int32_t freeFirst;
  std::int32_t freeLast;
  std::int32_t usedFirst;
  std::int32_t usedLast;
};

static_assert(sizeof(XQueueHeader) == 72);
static_assert(offsetof(XQueueHeader, payloadSize) == 4);
static_assert(offsetof(XQueueHeader, blockCountPlusOne) == 8);
static_assert(offsetof(XQueueHeader, blockCount) == 12);
static_assert(offsetof(XQueueHeader, freeBlocks) == 16);
static_assert(offsetof(XQueueHeader, usedBlocks) == 20);
static_assert(offsetof(XQueueHeader, clients) == 24);
static_assert(offsetof(XQueueHeader, servers) == 28);
static_assert(offsetof(XQueueHeader, creatorThreadId) == 32);
static_assert(offsetof(XQueueHeader, userWord) == 36);
static_assert(offsetof(XQueueHeader, messagesWritten) == 40);
static_assert(offsetof(XQueueHeader, messagesRead) == 44);
static_assert(offsetof(XQueueHeader, largestMessage) == 48);
static_assert(offsetof(XQueueHeader, nextMessageNumber) == 52);
static_assert(offsetof(XQueueHeader, freeFirst) == 56);
static_assert(offsetof(XQueueHeader, freeLast) == 60);
static_assert(offsetof(XQueueHeader, usedFirst) == 64);
static_assert(offsetof(XQueueHeader, usedLast) == 68);

// The start of every data block; the payload follows.
struct XQueueBlock {
  std::int32_t index;  // the block's own index; a mismatch marks a corrupt chain
  std::int32_t previous;
  std::int32_t next;
  std::uint32_t threadId;  // who last took the block from a list: for a used block, its writer
  std::uint32_t length;    // payload bytes in this block; kContinues set: more blocks follow
  std::uint32_t messageNumber;

  static constexpr std::uint32_t kContinues = 0x80000000u;
};

static_assert(sizeof(XQueueBlock) == 24);
static_assert(offsetof(XQueueBlock, previous) == 4);
static_assert(offsetof(XQueueBlock, next) == 8);
static_assert(offsetof(XQueueBlock, threadId) == 12);
static_assert(offsetof(XQueueBlock, length) == 16);
static_assert(offsetof(XQueueBlock, messageNumber) == 20);
