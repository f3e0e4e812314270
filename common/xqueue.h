#pragma once
// A named message queue in shared memory between processes of one user: one process creates it
// and reads (the server), any number of the user's processes open it and write (the clients). Messages are byte
// strings below the queue's capacity, each with a message number and its writer's thread id,
// read in the order written. The layout is xqueue_layout.h. Every operation answers one of the
// result codes below; nothing is shown to the user.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/xqueue_layout.h"
#include "platform/base/win_types.h"
#include "platform/kernel/named_objects.h"

enum XQueueResult : platform::DWORD {
  XQ_DONE = 0,
  XQ_NOT_OPEN = 1,
  XQ_CORRUPT = 3,  // a kernel object is missing or the block chain is corrupt
  XQ_NO_FREE_BLOCK = 4,
  XQ_EMPTY = 5,
  XQ_BUFFER_TOO_SMALL = 6,  // the length needed is returned; the message stays
  XQ_TIMED_OUT = 7,
  XQ_BAD_ARGUMENT = 8,
  XQ_NO_SUCH_QUEUE = 9,
  XQ_CANNOT_CREATE = 10,  // already created, or the mapping could not be made
  XQ_NO_SERVER = 11,
  XQ_ALREADY_OPEN = 12,
};

class CXQueue {
 public:
  static constexpr platform::DWORD kDefaultBlockCount = 1024;
  static constexpr platform::DWORD kMinBlockCount = 64;
  static constexpr platform::DWORD kMaxBlockCount = 65536;
  static constexpr platform::DWORD kBlockGranularity = 128;

  CXQueue() = default;
  CXQueue(const CXQueue&) = delete;
  CXQueue& operator=(const CXQueue&) = delete;
  virtual ~CXQueue();

  // Server side: `blockCount` blocks (0: 1024; 64..65536) of `blockSize` bytes (at least 128,
  // rounded up to a multiple of 128). A queue of that name that has a server already answers
  // XQ_CANNOT_CREATE; one its clients kept after their server went is started afresh.
  platform::DWORD Create(std::string_view queueName, platform::DWORD blockCount,
                         platform::DWORD blockSize);
  // Client side.
  platform::DWORD Open(std::string_view queueName);
  // Leaves the queue; also done by the destructor.
  platform::DWORD Close();

  // Stores one message. While too few blocks are free it looks again after 1 ms, at most
  // `timeoutCount` times, then waits up to `timeoutCount` ms for the write lock.
  platform::DWORD Write(const void* data, platform::DWORD size, platform::DWORD timeoutCount);
  // Fetches the oldest message into `buffer` (`*length` bytes) and removes it. Without a buffer,
  // or with one too small (XQ_BUFFER_TOO_SMALL, the part that fits copied), `*length` receives
  // the message's size and the message stays, so the reader reads it again with that size.
  platform::DWORD Read(void* buffer, platform::DWORD* length, platform::DWORD* messageNumber,
                       platform::DWORD* writerThreadId, platform::DWORD timeoutMs);
  // XQ_DONE when a message was announced, XQ_TIMED_OUT, XQ_NOT_OPEN.
  platform::DWORD WaitForServerNotify(platform::DWORD milliseconds);
  // Ends a WaitForServerNotify at once, as an announced message would: a reader told to stop
  // looks at its stop flag now instead of after its wait.
  void WakeServer();

  // The header's word for the queue's users: the main program's window handle.
  void SetUserWord(std::uint32_t word);
  std::uint32_t GetUserWord() const;

  bool IsOpen() const { return m_view != nullptr; }
  platform::DWORD BlockCount() const { return m_blockCount; }
  platform::DWORD BlockSize() const { return m_blockSize; }

  // Kernel object names of a queue, all in the user's own namespace: the mapping's is upper case
  // with '\' replaced by '_'; the others keep the name as given.
  static std::string InternalName(std::string_view queueName);
  static std::string MappingName(std::string_view queueName);
  static std::string WriteLockName(std::string_view queueName);
  static std::string ServerNotifyName(std::string_view queueName);
  static std::string ClientWriteName(std::string_view queueName);

 private:
  XQueueHeader& Header() const { return *static_cast<XQueueHeader*>(m_view); }
  XQueueBlock* BlockAt(std::int32_t index) const;
  // The block of a chain index, or null when the index or the block's own index is wrong.
  XQueueBlock* CheckedBlock(std::int32_t index) const;
  // Chain checks on blocks another process may have left broken.
  bool LinksBackTo(std::int32_t index, std::int32_t previous) const;
  bool IsStoredTail(std::int32_t index) const;  // ends the used list: the last block of a message
  bool IsFreeTail(std::int32_t index) const;
  bool OpenSyncObjects(bool create);
  void InitializeHeader();
  platform::DWORD StoreMessage(const std::uint8_t* data, platform::DWORD size,
                               platform::DWORD blocksNeeded);
  void Forget();

  platform::HANDLE m_mapping = nullptr;
  void* m_view = nullptr;
  platform::HANDLE m_writeLock = nullptr;
  platform::HANDLE m_serverNotify = nullptr;
  platform::HANDLE m_clientWrite = nullptr;
  std::string m_name;
  bool m_client = false;
  platform::DWORD m_blockCount = 0;
  platform::DWORD m_blockSize = 0;
  platform::DWORD m_payloadSize = 0;
};
