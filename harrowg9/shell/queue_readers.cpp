#include "harrowg9/shell/queue_readers.h"

#include <vector>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/program_log.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_handles.h"

namespace harrowg9 {
namespace {

constexpr platform::DWORD kNotifyWaitMilliseconds = 500;
constexpr platform::DWORD kReadTimeoutMilliseconds = 10;

}  // namespace

QueueReader::QueueReader(platform::HWND mainWindow) : mainWindow_(mainWindow) {}

QueueReader::~QueueReader() {
  stop_ = true;
  // The reader may be waiting for a notice: the program's exit does not wait out that wait.
  queue_.WakeServer();
  if (thread_.joinable()) thread_.join();
  queue_.Close();
}

bool QueueReader::Start() {
  if (queue_.Create(kTaskUpdateQueue, kReaderQueueBlocks, kReaderQueueBlockSize) != XQ_DONE) {
    WriteProgramLog("Fails to create HGMRecv1 queue");
    return false;
  }
  queue_.SetUserWord(static_cast<std::uint32_t>(mainWindow_));
  thread_ = std::thread([this] { Run(); });
  return true;
}

void QueueReader::Run() {
  while (!stop_) {
    platform::DWORD length = 0;
    platform::DWORD number = 0;
    // Empty, or a failed look: wait for the next notice, so a broken queue never spins us.
    if (queue_.Read(nullptr, &length, &number, nullptr, kReadTimeoutMilliseconds) != XQ_DONE) {
      queue_.WaitForServerNotify(kNotifyWaitMilliseconds);
      continue;
    }
    if (stop_) break;
    // Read whole even when too long, so it leaves the queue and the next one can come.
    std::vector<char> buffer(std::max<platform::DWORD>(length, kReaderMessageLimit) + 1, '\0');
    platform::DWORD room = static_cast<platform::DWORD>(buffer.size() - 1);
    if (queue_.Read(buffer.data(), &room, &number, nullptr, kReadTimeoutMilliseconds) != XQ_DONE) continue;
    if (room > kReaderMessageLimit) {
      WriteProgramLog(std::string("A message of ") + std::to_string(room) + " bytes on " + kTaskUpdateQueue +
                      " is longer than " + std::to_string(kReaderMessageLimit) + " and was dropped");
      continue;
    }
    Handle(std::string(buffer.data(), room));
  }
}

void QueueReader::Handle(const std::string& message) {
  // The writer sends the name with its NUL.
  const std::string name(message.c_str());
  if (platform::IsWindow(mainWindow_)) platform::PostOwned(mainWindow_, UM_TASK_UPDATED, std::make_unique<std::string>(name), 0);
}

}  // namespace harrowg9
