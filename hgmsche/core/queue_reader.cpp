/*
 * Takes one message per pass from the queue into a request of its own and posts it to the frame,
 * which owns it from then on. A message over the limit travels on as an empty request marked
 * dropped, so that the frame still gets something to answer.
 */
#include "hgmsche/core/queue_reader.h"

#include <cstring>

#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_messages.h"
#include "platform/kernel/owned_payload.h"

namespace hgmsche {

namespace {

constexpr platform::DWORD kReadTimeoutMs = 10;

// The next message, or null (after a wait) when there is none or it cannot be read.
std::unique_ptr<QueuedRequest> ReadNext(CXQueue& queue) {
  platform::DWORD length = 0;
  platform::DWORD number = 0;
  // The read without a buffer gives the length that sizes the buffer for the second read.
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
      // A message under four bytes is logged with code 0 instead of being read past its end.
      if (request->bytes.size() >= sizeof code) std::memcpy(&code, request->bytes.data(), sizeof code);
      WriteLogLine("Receive hgm message - code=" + std::to_string(code));
    }
    if (!platform::PostOwned(parameters.frame, WM_SCHED_QUEUED_REQUEST, 0, std::move(request)))
      WriteLogLine("No windows");
  }
  // Set last, since the owner may take the queue away once it sees this.
  parameters.ended->Set();
}

}  // namespace hgmsche
