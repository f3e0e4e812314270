#pragma once
// Runs a piece of work (showing a modal dialog) on the main thread for a caller on any thread.
// A caller on another thread keeps its own message queue served while it waits (posted messages,
// its timers, messages sent to its targets), as a thread in a modal loop does; a WM_QUIT taken
// meanwhile is posted again once the wait is over.
#include <functional>

namespace platform {

// True once `work` has run; false when it could not (no wx loop, or the loop ended first).
bool RunOnMainThread(const std::function<void()>& work);

// As RunOnMainThread, but a caller on another thread waits as a serving wait does
// (serving_wait.h): messages sent to its targets and its timers are served while its posted
// messages stay queued. For questions asked in the middle of work that the caller's own posts
// must not interrupt.
bool RunOnMainThreadServing(const std::function<void()>& work);

}  // namespace platform
