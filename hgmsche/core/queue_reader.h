#pragma once
// The system scheduler's reader of the queue "HGM9SenS": a thread that waits for the main
// program's requests and hands each one, as its own copy, to the frame on the UI thread. The
// frame answers every message, so the main program gets one answer byte per message.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/xqueue.h"
#include "platform/base/win_types.h"

namespace hgmsche {

// The longest message a request may be; longer ones are read and dropped.
inline constexpr platform::DWORD kRequestBufferSize = 1998;
inline constexpr platform::DWORD kQueueWaitMs = 500;

struct QueuedRequest {
  std::vector<std::uint8_t> bytes;
  bool dropped = false;  // too long for a request: only answered
};

struct QueueReaderParameters {
  CXQueue* queue = nullptr;
  platform::HWND frame = 0;
  const std::atomic<bool>* stop = nullptr;
};

// Runs until *stop is set (seen within half a second). A queue that cannot be read is looked at
// again after a wait, never in a tight loop.
void QueueReaderThread(QueueReaderParameters parameters);

// The frame's message WM_SCHED_QUEUED_REQUEST with the request it takes over. False, the request
// freed, when the frame is gone.
bool PostQueuedRequest(platform::HWND frame, std::unique_ptr<QueuedRequest> request);
// The request carried by the message's lParam.
std::unique_ptr<QueuedRequest> TakeQueuedRequest(platform::LPARAM lParam);

}  // namespace hgmsche
