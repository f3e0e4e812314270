#pragma once
// Internal: the process-wide table of live message targets, shared by the window and message
// files.
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/kernel/message_queue.h"
#include "platform/kernel/window_handles.h"

namespace platform::message_internal {

struct TargetRecord {
  HWND hwnd = 0;
  std::shared_ptr<MessageQueue> owner;
  WindowProc proc;
  std::atomic<std::intptr_t> userData{0};  // the window's user data (window_long.h)
};

// The live target of a handle; null for 0 and dead handles.
std::shared_ptr<TargetRecord> FindTarget(HWND hwnd);
// Calls the target's procedure on the calling thread; 0 for a dead handle.
LRESULT CallTarget(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The thread has ended: its targets die with it.
void DestroyTargetsOfThread(DWORD threadId);

}  // namespace platform::message_internal
