#include "hgmsche/core/queue_reader.h"

#include <cstring>

#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_messages.h"
#include "platform/kernel/window_messages.h"

namespace hgmsche {

namespace {

constexpr platform::DWORD kReadTimeoutMs = 10;

// The next message, or null (after a wait) when there is none or it cannot be read.
std::unique_ptr<QueuedRequest> ReadNext(CXQueue& queue) {
  platform::DWORD length = 0;
  platform::DWORD number = 0;
  if (queue.Read(nullptr, &length, &number, nullptr, kReadTimeoutMs) != XQ_DONE) {
    queue.WaitForServerNotify(kQueueWaitMs);
    return nullptr;
  }
  auto request = std::make_unique<QueuedRequest>();
  request->bytes.resize(length);
  if (queue.Read(request->bytes.data(), &length, &number, nullptr, kReadTimeoutMs) != XQ_DONE) {
    queue.WaitForServerNotify(kQueueWaitMs);
    return nullptr;
  }
  return request;
}

}  // namespace

void QueueReaderThread(QueueReaderParameters parameters) {
  while (!parameters.stop->load()) {
    std::unique_ptr<QueuedRequest> request = ReadNext(*parameters.queue);
    if (!request) continue;
    if (request->bytes.size() > kRequestBufferSize) {
      WriteLogLine("Dropped hgm message of " + std::to_string(request->bytes.size()) + " bytes");
      request->bytes.clear();
      request->dropped = true;
    } else {
      std::uint32_t code = 0;
      if (request->bytes.size() >= sizeof code) std::memcpy(&code, request->bytes.data(), sizeof code);
      WriteLogLine("Receive hgm message - code=" + std::to_string(code));
    }
    if (!PostQueuedRequest(parameters.frame, std::move(request))) WriteLogLine("No windows");
  }
}

bool PostQueuedRequest(platform::HWND frame, std::unique_ptr<QueuedRequest> request) {
  // Released to the message; the frame takes it back. A message its queue drops unread is lost
  // with its request.
  const auto lParam = reinterpret_cast<platform::LPARAM>(request.get());
  if (!platform::PostMessage(frame, WM_SCHED_QUEUED_REQUEST, 0, lParam)) return false;
  request.release();
  return true;
}

std::unique_ptr<QueuedRequest> TakeQueuedRequest(platform::LPARAM lParam) {
  return std::unique_ptr<QueuedRequest>(reinterpret_cast<QueuedRequest*>(lParam));
}

}  // namespace hgmsche
