/*
 * Sends answer bytes through one queue object, made at the first answer and kept open between
 * answers.
 */
#include "hgmsche/core/queue_response.h"

#include <memory>

#include "common/xqueue.h"
#include "hgmsche/core/scheduler_log.h"

namespace hgmsche {

namespace {

constexpr platform::DWORD kReplyTimeoutMs = 100;

// Used by the UI thread alone.
std::unique_ptr<CXQueue> replyQueue;

}  // namespace

int SendQueueResponse(std::uint8_t result) {
  if (!replyQueue) replyQueue = std::make_unique<CXQueue>();
  const bool sent = (replyQueue->IsOpen() || replyQueue->Open(kReplyQueueName) == XQ_DONE) &&
                    replyQueue->Write(&result, 1, kReplyTimeoutMs) == XQ_DONE;
  if (sent) return 1;
  // Closing a queue that failed makes the next answer open it again instead of writing to it once
  // more.
  replyQueue->Close();
  AppendLogText(SchedulerLogPath(), "Fail to send response\n");
  return 0;
}

void CloseReplyQueue() { replyQueue.reset(); }

}  // namespace hgmsche
