/*
 * Passes byte messages between processes through a shared mapping cut into equal slots: the header
 * in the first, then blocks linked into a free and a used list. Create lays out the lists as the
 * server, and Open joins as a client. Write takes blocks from the front of the free list and
 * appends them to the used list; Read copies out the oldest message and returns its blocks. A
 * named mutex guards the lists, one event passes a write token among writers, and another wakes
 * the server.
 */
#include "common/xqueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/named_event.h"
#include "platform/kernel/named_mutex.h"
#include "platform/kernel/shared_memory.h"

using platform::DWORD;

namespace {

// Every queue is its user's own (0600): processes of different users never share one.
constexpr std::string_view kQueuePrefix = "Local\\";
// A block's payload starts right after this header, so a block carries blockSize minus this many
// bytes.
constexpr DWORD kBlockHeaderSize = sizeof(XQueueBlock);
// A writer that died holding the write token would block every later writer; after this long
// the token is taken as lost, and the write lock alone keeps the blocks consistent.
constexpr DWORD kWriteTokenPatienceMs = 5000;

// Header fields read or counted outside the write lock.
std::atomic_ref<std::uint32_t> Shared(std::uint32_t& field) {
  return std::atomic_ref<std::uint32_t>(field);
}

// Lowers a shared count but stops at zero, so an extra call cannot wrap it to 4294967295. A failed
// exchange reloads value, and the loop tests it against zero again before retrying.
void CountDown(std::uint32_t& field) {
  auto count = Shared(field);
  std::uint32_t value = count.load();
  while (value > 0 && !count.compare_exchange_weak(value, value - 1)) {
  }
}

// Open sizes its view from these numbers, so they are checked against each other first. A header
// that is still all zero fails the first test.
bool GeometryIsSane(const XQueueHeader& header) {
  return header.blockSize >= CXQueue::kBlockGranularity &&
         header.blockSize % CXQueue::kBlockGranularity == 0 &&
         header.payloadSize == header.blockSize - kBlockHeaderSize &&
         header.blockCount >= CXQueue::kMinBlockCount &&
         header.blockCount <= CXQueue::kMaxBlockCount &&
         header.blockCountPlusOne == header.blockCount + 1;
}

// Holds the write lock for a scope.
class LockHold {
 public:
  LockHold(platform::HANDLE lock, DWORD milliseconds) : lock_(lock) {
    const DWORD waited = platform::WaitForSingleObject(lock, milliseconds);
    // An abandoned mutex belongs to the waiter just as a normally acquired one does, so it counts
    // as held and is released in the destructor.
    held_ = waited == platform::WAIT_OBJECT_0 || waited == platform::WAIT_ABANDONED;
    result_ = held_ ? XQ_DONE : waited == platform::WAIT_TIMEOUT ? XQ_TIMED_OUT : XQ_CORRUPT;
  }
  ~LockHold() {
    if (held_) platform::ReleaseMutex(lock_);
  }
  DWORD Result() const { return result_; }

 private:
  platform::HANDLE lock_;
  bool held_ = false;
  DWORD result_ = XQ_DONE;
};

}  // namespace

CXQueue::~CXQueue() { Close(); }

std::string CXQueue::InternalName(std::string_view queueName) {
  return "XQueue_" + std::string(queueName);
}

std::string CXQueue::MappingName(std::string_view queueName) {
  std::string name = InternalName(queueName);
  // Backslashes may only separate the namespace prefix in a kernel object name, so those in the
  // queue name are replaced before the prefix is added. A queue "Jobs\one" gives
  // "Local\XQUEUE_JOBS_ONE".
  for (char& c : name) {
    if (c == '\\') c = '_';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return std::string(kQueuePrefix) + name;
}

std::string CXQueue::WriteLockName(std::string_view queueName) {
  return std::string(kQueuePrefix) + "XQueue_Write_" + InternalName(queueName);
}

std::string CXQueue::ServerNotifyName(std::string_view queueName) {
  return std::string(kQueuePrefix) + "XQueue_ServerNotify_" + InternalName(queueName);
}

std::string CXQueue::ClientWriteName(std::string_view queueName) {
  return std::string(kQueuePrefix) + "XQueue_ClientWrite_" + InternalName(queueName);
}

XQueueBlock* CXQueue::BlockAt(std::int32_t index) const {
  // The + 1 skips the header's slot: with blocks of 1024 bytes, block 0 starts at byte 1024 and
  // block 2 at 3072.
  return reinterpret_cast<XQueueBlock*>(static_cast<std::uint8_t*>(m_view) +
                                        std::size_t(m_blockSize) * (std::size_t(index) + 1));
}

// Turns an index read from shared memory into a block, or nullptr. The range test comes before the
// block is touched, which also rejects the end marker -1; the block must then carry its own index.
XQueueBlock* CXQueue::CheckedBlock(std::int32_t index) const {
  if (index < 0 || static_cast<DWORD>(index) >= m_blockCount) return nullptr;
  XQueueBlock* block = BlockAt(index);
  return block->index == index ? block : nullptr;
}

bool CXQueue::LinksBackTo(std::int32_t index, std::int32_t previous) const {
  const XQueueBlock* block = CheckedBlock(index);
  return block && block->previous == previous;
}

// The last used block ends the last message, so it must hold bytes, have no successor and not
// promise a further piece.
bool CXQueue::IsStoredTail(std::int32_t index) const {
  const XQueueBlock* block = CheckedBlock(index);
  return block && block->next == -1 && block->length != 0 &&
         !(block->length & XQueueBlock::kContinues);
}

// Length 0 is the mark of a free block; Read sets it when it gives blocks back.
bool CXQueue::IsFreeTail(std::int32_t index) const {
  const XQueueBlock* block = CheckedBlock(index);
  return block && block->next == -1 && block->length == 0;
}

// Needs m_name to be set already, since the object names derive from it. The client-write event
// starts signalled because it is the write token: a successful wait takes it and SetEvent hands it
// back.
bool CXQueue::OpenSyncObjects(bool create) {
  if (create) {
    m_writeLock = platform::CreateMutex(platform::FALSE, WriteLockName(m_name));
    m_serverNotify =
        platform::CreateEvent(platform::FALSE, platform::FALSE, ServerNotifyName(m_name));
    m_clientWrite = platform::CreateEvent(platform::FALSE, platform::TRUE, ClientWriteName(m_name));
  } else {
    m_writeLock = platform::OpenMutex(WriteLockName(m_name));
    m_serverNotify = platform::OpenEvent(ServerNotifyName(m_name));
    m_clientWrite = platform::OpenEvent(ClientWriteName(m_name));
  }
  return m_writeLock && m_serverNotify && m_clientWrite;
}

// Drops the view and handles and resets the object, so it can be called again or after a partly
// failed Create or Open. It leaves the shared server and client counts alone; Close lowers those
// beforehand.
void CXQueue::Forget() {
  if (m_view) platform::UnmapViewOfFile(m_view);
  for (platform::HANDLE* handle : {&m_mapping, &m_writeLock, &m_serverNotify, &m_clientWrite}) {
    if (*handle) platform::CloseHandle(*handle);
    *handle = nullptr;
  }
  m_view = nullptr;
  m_name.clear();
  m_client = false;
  m_blockCount = m_blockSize = m_payloadSize = 0;
}

void CXQueue::InitializeHeader() {
  XQueueHeader& header = Header();
  // Clients that kept the queue while it had no server stay counted.
  const std::uint32_t clients = Shared(header.clients).load();
  // This wipes the whole header slot, which is why the client count is read before it and written
  // back after it.
  std::memset(m_view, 0, m_blockSize);
  header.blockSize = m_blockSize;
  header.payloadSize = m_payloadSize;
  header.blockCountPlusOne = m_blockCount + 1;
  header.blockCount = m_blockCount;
  header.freeBlocks = m_blockCount;
  header.clients = clients;
  header.creatorThreadId = platform::GetCurrentThreadId();
  header.nextMessageNumber = 1;
  // Chains all blocks into the free list. Three blocks get previous -1, 0, 1 and next 1, 2, -1.
  // Only the block headers are cleared; old payload bytes stay until overwritten.
  for (DWORD i = 0; i < m_blockCount; ++i) {
    XQueueBlock* block = BlockAt(static_cast<std::int32_t>(i));
    std::memset(block, 0, kBlockHeaderSize);
    block->index = static_cast<std::int32_t>(i);
    block->previous = static_cast<std::int32_t>(i) - 1;
    block->next = i + 1 < m_blockCount ? static_cast<std::int32_t>(i + 1) : -1;
  }
  header.freeFirst = 0;
  header.freeLast = static_cast<std::int32_t>(m_blockCount - 1);
  header.usedFirst = -1;
  header.usedLast = -1;
}

// Makes the queue and becomes its server. A blockCount of 0 means the default, and a small or
// uneven blockSize is raised to a multiple of the granularity. Each failure after the mapping call
// goes through Forget, leaving the object ready for another try.
DWORD CXQueue::Create(std::string_view queueName, DWORD blockCount, DWORD blockSize) {
  if (m_mapping) return XQ_CANNOT_CREATE;
  if (queueName.empty()) return XQ_BAD_ARGUMENT;
  if (blockCount == 0) blockCount = kDefaultBlockCount;
  if (blockCount < kMinBlockCount || blockCount > kMaxBlockCount) return XQ_BAD_ARGUMENT;
  blockSize = std::max(blockSize, kBlockGranularity);
  // Rounds up: one byte more than the granularity becomes twice the granularity, while an exact
  // multiple stays as it is.
  blockSize = (blockSize + kBlockGranularity - 1) / kBlockGranularity * kBlockGranularity;

  // One slot more than blockCount makes room for the header; the product is formed in 64 bits so
  // that it cannot overflow a DWORD.
  const std::uint64_t mappingSize = std::uint64_t(blockCount + 1) * blockSize;
  m_mapping = platform::CreateFileMapping(mappingSize, MappingName(queueName));
  // The last error tells a new mapping from an existing one, and must be read before another
  // platform call can replace it.
  const bool existed = m_mapping && platform::GetLastError() == platform::ERROR_ALREADY_EXISTS;
  m_view = m_mapping ? platform::MapViewOfFile(m_mapping, 0, static_cast<std::size_t>(mappingSize))
                     : nullptr;
  if (!m_view) {
    Forget();
    return XQ_CANNOT_CREATE;
  }
  // The name and geometry are set before the next steps because OpenSyncObjects and
  // InitializeHeader work from these members.
  m_name = std::string(queueName);
  m_blockCount = blockCount;
  m_blockSize = blockSize;
  m_payloadSize = blockSize - kBlockHeaderSize;
  if (existed) {
    // Another server owns it, or clients hold it with a geometry this server would not match.
    const XQueueHeader& header = Header();
    const bool otherGeometry = header.blockSize != blockSize || header.blockCount != blockCount;
    if (Shared(Header().servers).load() > 0 ||
        (otherGeometry && Shared(Header().clients).load() > 0)) {
      Forget();
      return XQ_CANNOT_CREATE;
    }
  }
  if (!OpenSyncObjects(true)) {
    Forget();
    return XQ_CORRUPT;
  }
  {
    LockHold lock(m_writeLock, platform::INFINITE);
    if (lock.Result() != XQ_DONE) {
      Forget();
      return XQ_CORRUPT;
    }
    InitializeHeader();
    // Counted after the lists are laid out, as Write turns clients away while the server count is
    // 0.
    Shared(Header().servers).fetch_add(1);
  }
  // A writer that died holding the token must not block the new server's clients.
  if (existed) platform::SetEvent(m_clientWrite);
  return XQ_DONE;
}

DWORD CXQueue::Open(std::string_view queueName) {
  if (m_mapping) return XQ_ALREADY_OPEN;
  if (queueName.empty()) return XQ_BAD_ARGUMENT;
  m_mapping = platform::OpenFileMapping(MappingName(queueName));
  if (!m_mapping) return XQ_NO_SUCH_QUEUE;
  // The header first, to learn the geometry; then the whole queue it describes.
  const void* headerView = platform::MapViewOfFile(m_mapping, 0, sizeof(XQueueHeader));
  // The checks and the second mapping use this private copy, so they work on the same numbers even
  // if the shared header changes meanwhile.
  XQueueHeader header{};
  if (headerView) {
    std::memcpy(&header, headerView, sizeof header);
    platform::UnmapViewOfFile(headerView);
  }
  if (!headerView || !GeometryIsSane(header)) {
    Forget();
    return XQ_NO_SUCH_QUEUE;
  }
  m_view =
      platform::MapViewOfFile(m_mapping, 0, std::size_t(header.blockCount + 1) * header.blockSize);
  if (!m_view) {
    Forget();
    return XQ_NO_SUCH_QUEUE;
  }
  m_name = std::string(queueName);
  // Tells Close to lower the client count instead of the server count.
  m_client = true;
  m_blockCount = header.blockCount;
  m_blockSize = header.blockSize;
  m_payloadSize = header.payloadSize;
  if (!OpenSyncObjects(false)) {
    Forget();
    return XQ_CORRUPT;
  }
  // Counted as the last step, so the failure paths above have nothing to take back.
  Shared(Header().clients).fetch_add(1);
  return XQ_DONE;
}

DWORD CXQueue::Close() {
  // The count lives in the view and the choice depends on m_client, so this has to run before
  // Forget. On a queue that is not open, Close does nothing and still returns XQ_DONE.
  if (m_view) CountDown(m_client ? Header().clients : Header().servers);
  Forget();
  return XQ_DONE;
}

void CXQueue::SetUserWord(std::uint32_t word) {
  if (m_view) Shared(Header().userWord).store(word);
}

std::uint32_t CXQueue::GetUserWord() const { return m_view ? Shared(Header().userWord).load() : 0; }

// Moves blocksNeeded blocks from the free list to the used list and fills them. The caller must
// hold the write lock and pass the block count that matches size.
DWORD CXQueue::StoreMessage(const std::uint8_t* data, DWORD size, DWORD blocksNeeded) {
  XQueueHeader& header = Header();
  // Every block is checked before anything changes, so a failure leaves the queue as it was.
  // A chain that loops or crosses into the other list shows as a block that does not link back
  // to the one before it, or a free block that holds bytes.
  std::vector<std::int32_t> taken;
  taken.reserve(blocksNeeded);
  std::int32_t next = header.freeFirst;
  while (taken.size() < blocksNeeded) {
    // The list ended before enough blocks were found, whatever the free count said when Write
    // looked at it without the lock.
    if (next == -1) return XQ_NO_FREE_BLOCK;
    const XQueueBlock* block = CheckedBlock(next);
    if (!block || block->previous != (taken.empty() ? -1 : taken.back()) || block->length != 0)
      return XQ_CORRUPT;
    taken.push_back(next);
    next = block->next;
  }
  // An empty list has -1 at both ends; one end alone being -1 means the list is damaged.
  if ((header.usedFirst == -1) != (header.usedLast == -1)) return XQ_CORRUPT;
  if (header.usedLast != -1 && !IsStoredTail(header.usedLast)) return XQ_CORRUPT;
  if (next != -1 && !LinksBackTo(next, taken.back())) return XQ_CORRUPT;

  header.freeFirst = next;
  if (next == -1) {
    header.freeLast = -1;
  } else {
    // The new head must have no predecessor, or the next store would take the list for corrupt.
    BlockAt(next)->previous = -1;
  }
  const DWORD thread = platform::GetCurrentThreadId();
  DWORD offset = 0;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    XQueueBlock* block = BlockAt(taken[i]);
    // With a payload of 100, a message of 250 bytes is split into 100, 100 and 50; the first two
    // blocks carry kContinues.
    const DWORD piece = std::min(m_payloadSize, size - offset);
    std::memcpy(reinterpret_cast<std::uint8_t*>(block) + kBlockHeaderSize, data + offset, piece);
    offset += piece;
    block->previous = i == 0 ? header.usedLast : taken[i - 1];
    block->next = i + 1 < taken.size() ? taken[i + 1] : -1;
    block->threadId = thread;
    block->length = piece | (i + 1 < taken.size() ? XQueueBlock::kContinues : 0);
    block->messageNumber = header.nextMessageNumber;
  }
  if (header.usedLast == -1) {
    header.usedFirst = taken.front();
  } else {
    BlockAt(header.usedLast)->next = taken.front();
  }
  header.usedLast = taken.back();
  // Both counts change atomically because Write and Read look at them without the write lock.
  Shared(header.freeBlocks).fetch_sub(blocksNeeded);
  Shared(header.usedBlocks).fetch_add(blocksNeeded);
  ++header.messagesWritten;
  header.largestMessage = std::max(header.largestMessage, size);
  ++header.nextMessageNumber;
  return XQ_DONE;
}

// Stores one message and signals the server. timeoutCount serves twice: as the number of
// one-millisecond waits for free blocks, then as the lock timeout in milliseconds, so a call can
// last longer than that number.
DWORD CXQueue::Write(const void* data, DWORD size, DWORD timeoutCount) {
  if (!data || size == 0) return XQ_BAD_ARGUMENT;
  if (!m_view) return XQ_NOT_OPEN;
  // A message that needs more blocks than the queue has could never be stored.
  const DWORD blocksNeeded = std::max<DWORD>(1, (size + m_payloadSize - 1) / m_payloadSize);
  if (size >= (m_blockCount - 1) * m_blockSize || blocksNeeded > m_blockCount)
    return XQ_BAD_ARGUMENT;
  if (Shared(Header().servers).load() == 0) return XQ_NO_SERVER;

  // One writer at a time across all processes, for the whole write.
  const DWORD token = platform::WaitForSingleObject(m_clientWrite, kWriteTokenPatienceMs);
  if (token != platform::WAIT_OBJECT_0 && token != platform::WAIT_TIMEOUT) return XQ_CORRUPT;

  // Waits without the write lock, which Read needs to free blocks. A timeoutCount of 0 gives up at
  // the first shortage, and the token is handed back before leaving.
  for (DWORD tries = 0; Shared(Header().freeBlocks).load() < blocksNeeded; ++tries) {
    if (tries >= timeoutCount) {
      platform::SetEvent(m_clientWrite);
      return XQ_TIMED_OUT;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  DWORD result = XQ_DONE;
  {
    LockHold lock(m_writeLock, timeoutCount);
    result = lock.Result();
    if (result == XQ_DONE)
      result = StoreMessage(static_cast<const std::uint8_t*>(data), size, blocksNeeded);
  }
  // Signalled after the lock's scope has ended, so the woken server does not run into this
  // writer's lock.
  if (result == XQ_DONE) platform::SetEvent(m_serverNotify);
  // Handed back after a failed store too; otherwise the next writer would sit out the full token
  // patience.
  platform::SetEvent(m_clientWrite);
  return result;
}

// Takes the oldest message. On entry *length is the room in buffer, on return the message's full
// size. A null buffer only reports size, number and writer, and leaves the message queued, as does
// a buffer that is too small.
DWORD CXQueue::Read(void* buffer, DWORD* length, DWORD* messageNumber, DWORD* writerThreadId,
                    DWORD timeoutMs) {
  if (!length || !messageNumber) return XQ_BAD_ARGUMENT;
  if (!m_view) return XQ_NOT_OPEN;
  XQueueHeader& header = Header();
  if (Shared(header.usedBlocks).load() == 0) {
    *length = 0;
    return XQ_EMPTY;
  }
  LockHold lock(m_writeLock, timeoutMs);
  if (lock.Result() != XQ_DONE) return lock.Result();
  // Looked at again under the lock, since another reader may have emptied the queue after the
  // first look.
  if (header.usedBlocks == 0 || header.usedFirst == -1) {
    *length = 0;
    return XQ_EMPTY;
  }

  // The message's blocks, checked before anything is copied or moved.
  // A chain that loops or crosses into the free list shows as a block that does not link back
  // to the one before it, or one that holds no bytes.
  std::vector<XQueueBlock*> blocks;
  DWORD total = 0;
  for (std::int32_t index = header.usedFirst;;) {
    XQueueBlock* block = CheckedBlock(index);
    // The length word holds the byte count together with the kContinues flag, so the flag is
    // masked off first.
    const DWORD piece = block ? block->length & ~XQueueBlock::kContinues : 0;
    const std::int32_t previous = blocks.empty() ? -1 : blocks.back()->index;
    if (!block || blocks.size() >= m_blockCount || block->previous != previous || piece == 0 ||
        piece > m_payloadSize) {
      *length = 0;
      return XQ_CORRUPT;
    }
    blocks.push_back(block);
    total += piece;
    if (!(block->length & XQueueBlock::kContinues)) break;
    index = block->next;
  }
  // The first block of the next message, or -1. It and the free list's tail are about to be
  // relinked, so both are checked while the queue is still unchanged.
  const std::int32_t after = blocks.back()->next;
  if ((after != -1 && !LinksBackTo(after, blocks.back()->index)) ||
      (header.freeFirst == -1) != (header.freeLast == -1) ||
      (header.freeLast != -1 && !IsFreeTail(header.freeLast))) {
    *length = 0;
    return XQ_CORRUPT;
  }
  *messageNumber = blocks.front()->messageNumber;
  if (writerThreadId) *writerThreadId = blocks.front()->threadId;
  if (!buffer) {
    *length = total;
    return XQ_DONE;
  }

  const DWORD room = *length;
  DWORD copied = 0;
  for (const XQueueBlock* block : blocks) {
    // With room for 120 bytes and pieces of 100 and 50, this copies 100 and then 20; *length
    // becomes 150 and the call returns XQ_BUFFER_TOO_SMALL.
    const DWORD piece = std::min(block->length & ~XQueueBlock::kContinues, room - copied);
    std::memcpy(static_cast<std::uint8_t*>(buffer) + copied,
                reinterpret_cast<const std::uint8_t*>(block) + kBlockHeaderSize, piece);
    copied += piece;
  }
  *length = total;
  if (room < total) return XQ_BUFFER_TOO_SMALL;
  // Adds up to four zero bytes where room remains: 2 for a 150-byte message in a 152-byte buffer.
  // *length does not count them.
  std::memset(static_cast<std::uint8_t*>(buffer) + total, 0, std::min<DWORD>(4, room - total));

  // The message's blocks go back to the end of the free list.
  header.usedFirst = after;
  if (after == -1) {
    header.usedLast = -1;
  } else {
    BlockAt(after)->previous = -1;
  }
  const DWORD thread = platform::GetCurrentThreadId();
  for (XQueueBlock* block : blocks) {
    block->previous = header.freeLast;
    block->next = -1;
    block->threadId = thread;
    block->length = 0;
    // With an empty free list the first returned block becomes its head as well as its tail.
    if (header.freeLast == -1) {
      header.freeFirst = block->index;
    } else {
      BlockAt(header.freeLast)->next = block->index;
    }
    header.freeLast = block->index;
  }
  const auto count = static_cast<std::uint32_t>(blocks.size());
  Shared(header.usedBlocks).fetch_sub(count);
  // A Write waiting for space polls this count, so it rises once the blocks are back on the list.
  Shared(header.freeBlocks).fetch_add(count);
  ++header.messagesRead;
  return XQ_DONE;
}

// Signals the event without storing a message, so a server whose wait returns XQ_DONE must be
// ready for Read to answer XQ_EMPTY.
void CXQueue::WakeServer() {
  if (m_serverNotify) platform::SetEvent(m_serverNotify);
}

// The event does not count signals: several writes before one wait can wake the server once, so it
// should read until XQ_EMPTY before waiting again.
DWORD CXQueue::WaitForServerNotify(DWORD milliseconds) {
  if (!m_view) return XQ_NOT_OPEN;
  const DWORD waited = platform::WaitForSingleObject(m_serverNotify, milliseconds);
  if (waited == platform::WAIT_OBJECT_0) return XQ_DONE;
  return waited == platform::WAIT_TIMEOUT ? XQ_TIMED_OUT : XQ_CORRUPT;
}
