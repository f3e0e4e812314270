/*
 * Holds CXQueue to its return codes, its object names and its layout in shared memory. One object
 * creates a queue and reads as its server, while clients open the same name and write, in one test
 * from separate processes. RawQueue maps the same memory to check single words or to plant broken
 * links. Each test uses a queue name of its own, because creating a name that already has a server
 * fails.
 */
#include "common/xqueue.h"

#include "hgtest/test_root.h"
#include "platform/kernel/named_mutex.h"
#include "platform/kernel/shared_memory.h"
#include "platform/process/command_line.h"
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

using platform::DWORD;

// The queue's bytes as another program sees them.
class RawQueue {
 public:
  // On failure the view stays null. Valid must be checked before Word or SetWord, which do not
  // check it, and offsets must stay within the bytes mapped here.
  RawQueue(const std::string& name, std::size_t bytes) {
    mapping_ = platform::OpenFileMapping(CXQueue::MappingName(name));
    view_ = mapping_ ? static_cast<std::uint8_t*>(platform::MapViewOfFile(mapping_, 0, bytes))
                     : nullptr;
  }
  ~RawQueue() {
    // The view is unmapped before the handle of its mapping is closed.
    if (view_) platform::UnmapViewOfFile(view_);
    if (mapping_) platform::CloseHandle(mapping_);
  }
  bool Valid() const { return view_ != nullptr; }
  std::uint32_t Word(std::size_t offset) const {
    std::uint32_t value;
    // Copied bytewise, so the offset needs no alignment and the memory is not read through a
    // pointer of another type.
    std::memcpy(&value, view_ + offset, 4);
    return value;
  }
  // What a faulty or dying writer leaves behind.
  void SetWord(std::size_t offset, std::uint32_t value) { std::memcpy(view_ + offset, &value, 4); }

 private:
  platform::HANDLE mapping_ = nullptr;
  std::uint8_t* view_ = nullptr;
};

DWORD WriteText(CXQueue& queue, const std::string& text, DWORD timeoutCount = 100) {
  return queue.Write(text.data(), static_cast<DWORD>(text.size()), timeoutCount);
}

TEST(XQueue, Geometry) {
  // Zero blocks means 1024; otherwise 64 to 65536 are accepted. Sizes are rounded up to a multiple
  // of 128, with 128 as the least: 100 gives 128 and 129 gives 256. A refused Create leaves both
  // values at 0.
  const struct {
    DWORD blocks, size;
    DWORD result, blocksMade, sizeMade;
  } cases[] = {
      {0, 128, XQ_DONE, 1024, 128},        {63, 128, XQ_BAD_ARGUMENT, 0, 0},
      {65537, 128, XQ_BAD_ARGUMENT, 0, 0}, {64, 100, XQ_DONE, 64, 128},
      {64, 129, XQ_DONE, 64, 256},         {65536, 128, XQ_DONE, 65536, 128},
      {64, 0, XQ_DONE, 64, 128},           {64, 256, XQ_DONE, 64, 256},
  };
  int n = 0;
  for (const auto& c : cases) {
    CXQueue queue;
    EXPECT_EQ(queue.Create("geometry" + std::to_string(n++), c.blocks, c.size), c.result)
        << c.blocks << " " << c.size;
    EXPECT_EQ(queue.BlockCount(), c.blocksMade);
    EXPECT_EQ(queue.BlockSize(), c.sizeMade);
  }
  CXQueue unnamed;
  EXPECT_EQ(unnamed.Create("", 64, 128), XQ_BAD_ARGUMENT);
}

TEST(XQueue, HeaderAndBlocksAtTheirOffsets) {
  CXQueue server;
  ASSERT_EQ(server.Create("golden", 64, 200), XQ_DONE);
  server.SetUserWord(0x1234);
  CXQueue client;
  ASSERT_EQ(client.Open("golden"), XQ_DONE);
  EXPECT_EQ(client.GetUserWord(), 0x1234u);
  // The requested 200 bytes became 256, of which 24 hold the block's own fields, so 232 are left
  // for the message.
  const std::string exact(256 - 24, 'p');  // one payload
  ASSERT_EQ(WriteText(client, exact), XQ_DONE);
  ASSERT_EQ(WriteText(client, exact + "q"), XQ_DONE);  // one byte more: two blocks

  // The header takes the space of one block in front of the 64 blocks, hence 65.
  RawQueue raw("golden", 65 * 256);
  ASSERT_TRUE(raw.Valid());
  // The state after both messages: three of the 64 blocks are in use, which gives 61 at offset 16
  // and 3 at offset 20. The payload of 232 is at offset 4 and the user word at 36. Other programs
  // map this layout, so a changed offset breaks them.
  const std::map<std::size_t, std::uint32_t> header = {
      {0, 256}, {4, 232}, {8, 65},   {12, 64}, {16, 61}, {20, 3},  {24, 1}, {28, 1}, {36, 0x1234},
      {40, 2},  {44, 0},  {48, 233}, {52, 3},  {56, 3},  {60, 63}, {64, 0}, {68, 2},
  };
  for (const auto& [offset, value] : header)
    EXPECT_EQ(raw.Word(offset), value) << "header offset " << offset;
  // 0xFFFFFFFF stands for no neighbour. The message of 233 bytes fills block 1 with 232, whose
  // length has the top bit set because more follows, and leaves 1 byte for block 2. Both blocks
  // carry message number 2.
  const struct {
    std::size_t block;
    std::uint32_t index, previous, next, length, number;
  } blocks[] = {
      {0, 0, 0xFFFFFFFF, 1, 232, 1},
      {1, 1, 0, 2, 0x80000000u | 232, 2},
      {2, 2, 1, 0xFFFFFFFF, 1, 2},
      {3, 3, 0xFFFFFFFF, 4, 0, 0},  // the head of the free list
  };
  for (const auto& b : blocks) {
    const std::size_t at = 256 * (b.block + 1);
    EXPECT_EQ(raw.Word(at), b.index) << b.block;
    EXPECT_EQ(raw.Word(at + 4), b.previous) << b.block;
    EXPECT_EQ(raw.Word(at + 8), b.next) << b.block;
    EXPECT_EQ(raw.Word(at + 16), b.length) << b.block;
    EXPECT_EQ(raw.Word(at + 20), b.number) << b.block;
  }
  // 0x70 is the letter 'p', four times.
  EXPECT_EQ(raw.Word(256 + 24), 0x70707070u);  // the payload follows the block's fields
}

TEST(XQueue, ObjectNames) {
  // The mapping's name is put in upper case and its backslashes become underscores. The three
  // names below keep the queue's name as given.
  EXPECT_EQ(CXQueue::MappingName("HGM9SenS"), "Local\\XQUEUE_HGM9SENS");
  EXPECT_EQ(CXQueue::MappingName("a\\b"), "Local\\XQUEUE_A_B");
  EXPECT_EQ(CXQueue::WriteLockName("a\\b"), "Local\\XQueue_Write_XQueue_a\\b");
  EXPECT_EQ(CXQueue::ServerNotifyName("a\\b"), "Local\\XQueue_ServerNotify_XQueue_a\\b");
  EXPECT_EQ(CXQueue::ClientWriteName("a\\b"), "Local\\XQueue_ClientWrite_XQueue_a\\b");
  CXQueue server;
  ASSERT_EQ(server.Create("a\\b", 64, 128), XQ_DONE);
  // Opening the mutex by name shows that Create really uses the name checked above.
  std::unique_ptr<platform::KernelObject, platform::HandleCloser> lock(
      platform::OpenMutex(CXQueue::WriteLockName("a\\b")));
  EXPECT_TRUE(lock);
}

TEST(XQueue, ShortBufferKeepsTheMessageForAReadWithTheReportedSize) {
  CXQueue server;
  ASSERT_EQ(server.Create("short", 64, 128), XQ_DONE);
  CXQueue client;
  ASSERT_EQ(client.Open("short"), XQ_DONE);
  ASSERT_EQ(WriteText(client, "0123456789"), XQ_DONE);

  char one = 0;
  DWORD length = 1, number = 0, thread = 0;
  // A buffer that is too small is filled as far as it goes, here with one byte. The length then
  // reports the full size and the message stays in the queue.
  EXPECT_EQ(server.Read(&one, &length, &number, &thread, 1000), XQ_BUFFER_TOO_SMALL);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(one, '0');
  length = 0;
  // A null buffer with length 0 asks only for the size. It succeeds and removes nothing, as the
  // full read below still gets message number 1.
  EXPECT_EQ(server.Read(nullptr, &length, &number, nullptr, 1000), XQ_DONE);
  EXPECT_EQ(length, 10u);

  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  length = sizeof buffer;
  EXPECT_EQ(server.Read(buffer, &length, &number, &thread, 1000), XQ_DONE);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(number, 1u);
  // Four zero bytes follow the message, at 10 to 13, and byte 14 is untouched. The returned length
  // does not count them.
  EXPECT_EQ(std::string(buffer, 14), std::string("0123456789\0\0\0\0", 14));  // four zeros after it
  EXPECT_EQ(buffer[14], 'x');
  length = sizeof buffer;
  EXPECT_EQ(server.Read(buffer, &length, &number, &thread, 1000), XQ_EMPTY);
  EXPECT_EQ(length, 0u);
}

TEST(XQueue, ArgumentsStatesAndAFullQueue) {
  CXQueue client;
  EXPECT_EQ(WriteText(client, "x"), XQ_NOT_OPEN);
  EXPECT_EQ(client.Open("nobody"), XQ_NO_SUCH_QUEUE);
  CXQueue server;
  ASSERT_EQ(server.Create("states", 64, 128), XQ_DONE);
  EXPECT_EQ(server.Create("states", 64, 128), XQ_CANNOT_CREATE);
  CXQueue second;
  EXPECT_EQ(second.Create("states", 64, 128), XQ_CANNOT_CREATE);  // it has a server
  ASSERT_EQ(client.Open("states"), XQ_DONE);
  EXPECT_EQ(client.Open("states"), XQ_ALREADY_OPEN);
  EXPECT_EQ(client.Write(nullptr, 1, 1), XQ_BAD_ARGUMENT);
  EXPECT_EQ(client.Write("x", 0, 1), XQ_BAD_ARGUMENT);
  // A block of 128 bytes carries 104, so 8064 bytes would need 78 blocks of the 64. The next case
  // needs 65, one too many. Such messages are refused at once, since waiting could never make room
  // for them.
  const std::string tooLarge(63 * 128, 'x');
  EXPECT_EQ(WriteText(client, tooLarge), XQ_BAD_ARGUMENT);
  EXPECT_EQ(WriteText(client, std::string(65 * 104, 'x')),
            XQ_BAD_ARGUMENT);  // more blocks than there are

  const std::string onePayload(104, 'p');
  // Each message fills exactly one block, so 64 of them use up the queue and the next write has to
  // wait until it times out.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(WriteText(client, onePayload, 2), XQ_DONE) << i;
  EXPECT_EQ(WriteText(client, "x", 2), XQ_TIMED_OUT);
  char buffer[128];
  DWORD length = sizeof buffer, number = 0;
  // Reading one message frees its block, which is all the next write needs.
  ASSERT_EQ(server.Read(buffer, &length, &number, nullptr, 1000), XQ_DONE);
  EXPECT_EQ(WriteText(client, "x", 2), XQ_DONE);
}

TEST(XQueue, WritingAfterTheServerClosedAnswersNoServer) {
  auto server = std::make_unique<CXQueue>();
  ASSERT_EQ(server->Create("gone", 64, 128), XQ_DONE);
  CXQueue client;
  ASSERT_EQ(client.Open("gone"), XQ_DONE);
  ASSERT_EQ(WriteText(client, "before"), XQ_DONE);
  server.reset();
  EXPECT_EQ(WriteText(client, "after"), XQ_NO_SERVER);

  // A new server takes over the queue the client kept.
  CXQueue next;
  ASSERT_EQ(next.Create("gone", 64, 128), XQ_DONE);
  ASSERT_EQ(WriteText(client, "again"), XQ_DONE);
  char buffer[16];
  DWORD length = sizeof buffer, number = 0;
  ASSERT_EQ(next.Read(buffer, &length, &number, nullptr, 1000), XQ_DONE);
  // The first message read is "again": "before", left unread by the old server, is gone. The
  // client did not have to open the queue anew.
  EXPECT_EQ(std::string(buffer, length), "again");
}

TEST(XQueue, ThreeWriterProcessesDeliverEveryMessageOnceInOrder) {
  constexpr int kWriters = 3;
  constexpr int kMessages = 300;
  CXQueue server;
  ASSERT_EQ(server.Create("writers", 64, 128), XQ_DONE);  // small, so writers wait for blocks
  std::vector<std::unique_ptr<platform::Process>> writers;
  for (int w = 0; w < kWriters; ++w) {
    platform::ProcessStartInfo info;
    info.commandLine = platform::QuoteArgument(hgtest::BinPath("xqueue_test_writer")) +
                       " writers w" + std::to_string(w) + " " + std::to_string(kMessages);
    writers.push_back(platform::Process::Start(info));
    ASSERT_TRUE(writers.back());
  }
  // A writer not seen before starts at 0, so its first message must carry sequence 0. A lost,
  // repeated or reordered message breaks the count.
  std::map<std::string, int> nextSequence;
  DWORD lastNumber = 0;
  int received = 0;
  std::vector<char> buffer(1024);
  while (received < kWriters * kMessages) {
    DWORD length = static_cast<DWORD>(buffer.size()), number = 0;
    const DWORD result = server.Read(buffer.data(), &length, &number, nullptr, 10000);
    if (result == XQ_EMPTY) {
      // A wait that times out is no failure here, because the loop simply reads again; only a
      // closed queue ends the test.
      ASSERT_NE(server.WaitForServerNotify(20000), XQ_NOT_OPEN);
      continue;
    }
    ASSERT_EQ(result, XQ_DONE);
    // Numbers rise across all writers together, whereas the sequence is checked for each writer
    // alone.
    EXPECT_GT(number, lastNumber);
    lastNumber = number;
    const std::string message(buffer.data(), length);
    const auto blank = message.find(' ');
    const std::string writer = message.substr(0, blank);
    const int sequence = std::stoi(message.substr(blank + 1));
    EXPECT_EQ(sequence, nextSequence[writer]) << message;
    nextSequence[writer] = sequence + 1;
    // The writer's name, a blank, the sequence, one more character and padding of 0 to 240.
    // Message 7 of w0 has 2 + 2 + 1 + 120 = 125 bytes, more than the 104 of one block, so chains
    // of blocks are tested too.
    EXPECT_EQ(message.size(),
              writer.size() + 2 + std::to_string(sequence).size() + (sequence % 5) * 60u);
    ++received;
  }
  for (auto& writer : writers) {
    ASSERT_EQ(writer->Wait(20000), platform::WAIT_OBJECT_0);
    EXPECT_EQ(writer->ExitCode(), 0u);
  }
  EXPECT_EQ(nextSequence.size(), 3u);
  DWORD length = 0, number = 0;
  // No message may be left over once all 900 have been counted.
  EXPECT_EQ(server.Read(nullptr, &length, &number, nullptr, 1000), XQ_EMPTY);
}

// A block field's offset in the mapping of a queue of 128-byte blocks.
constexpr std::size_t BlockField(std::size_t block, std::size_t field) {
  // Block 0 starts at 128, behind the header.
  return 128 * (block + 1) + field;
}

TEST(XQueue, BrokenFreeListsAreReportedAndChangeNothing) {
  CXQueue server;
  ASSERT_EQ(server.Create("freecycle", 64, 128), XQ_DONE);
  CXQueue client;
  ASSERT_EQ(client.Open("freecycle"), XQ_DONE);
  RawQueue raw("freecycle", 65 * 128);
  ASSERT_TRUE(raw.Valid());
  // The free list's head points back at itself.
  raw.SetWord(BlockField(0, offsetof(XQueueBlock, next)), 0);

  // 150 bytes need a second block, so the writer has to follow the link from block 0 and finds
  // block 0 again.
  EXPECT_EQ(WriteText(client, std::string(150, 'm')), XQ_CORRUPT);  // two blocks
  EXPECT_EQ(raw.Word(offsetof(XQueueHeader, freeFirst)), 0u);
  // The used list is still empty: the failed write put no block on it.
  EXPECT_EQ(raw.Word(offsetof(XQueueHeader, usedFirst)), 0xFFFFFFFFu);
  DWORD length = 0, number = 0;
  EXPECT_EQ(server.Read(nullptr, &length, &number, nullptr, 1000), XQ_EMPTY);

  // Repaired, but a writer that died half way left the used list ending in a free block.
  raw.SetWord(BlockField(0, offsetof(XQueueBlock, next)), 1);
  // Block 63 is the tail of the free list, so it now belongs to both lists.
  raw.SetWord(offsetof(XQueueHeader, usedFirst), 63);
  raw.SetWord(offsetof(XQueueHeader, usedLast), 63);
  // One block would be enough here, but it would have to be linked behind a block that is itself
  // free.
  EXPECT_EQ(WriteText(client, "m"), XQ_CORRUPT);
  EXPECT_EQ(raw.Word(offsetof(XQueueHeader, freeFirst)), 0u);
}

TEST(XQueue, AMessageChainLeadingBackIntoItselfIsReported) {
  CXQueue server;
  ASSERT_EQ(server.Create("usedcycle", 64, 128), XQ_DONE);
  CXQueue client;
  ASSERT_EQ(client.Open("usedcycle"), XQ_DONE);
  ASSERT_EQ(WriteText(client, "first"), XQ_DONE);
  RawQueue raw("usedcycle", 65 * 128);
  ASSERT_TRUE(raw.Valid());
  // The message's block claims to be followed by itself.
  raw.SetWord(BlockField(0, offsetof(XQueueBlock, next)), 0);

  char buffer[16];
  DWORD length = sizeof buffer, number = 0;
  // The text fits in one block that should have no follower. The read reports the loop instead of
  // going round it, and hands out a length of 0.
  EXPECT_EQ(server.Read(buffer, &length, &number, nullptr, 1000), XQ_CORRUPT);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(raw.Word(offsetof(XQueueHeader, usedFirst)), 0u);  // the message is still there
  EXPECT_EQ(raw.Word(offsetof(XQueueHeader, usedBlocks)), 1u);
}

}  // namespace
