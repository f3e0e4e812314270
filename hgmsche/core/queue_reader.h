#pragma once
// The system scheduler's reader of the queue "HGM9SenS": a thread that waits for the main
// program's requests and hands each one, as its own copy, to the frame on the UI thread. The
// frame answers every message, so the main program gets one answer byte per message.
#include <atomic>
#include <cstdint>
#include <vector>

#include "common/xqueue.h"
#include "platform/base/win_types.h"
#include "platform/kernel/serving_wait.h"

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
  platform::WaitSignal* ended = nullptr;  // set as the thread ends, so its owner can wait serving
};

// Runs until *stop is set (seen within half a second). Each message goes to the frame as the
// owned payload of WM_SCHED_QUEUED_REQUEST. A queue that cannot be read is looked at again after
// a wait, never in a tight loop.
void QueueReaderThread(QueueReaderParameters parameters);

}  // namespace hgmsche
