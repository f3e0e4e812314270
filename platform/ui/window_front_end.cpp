/*
 * Keeps one process-wide flag, atomic so that one thread may set it while others ask.
 */
#include "platform/ui/window_front_end.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> running{false};

}  // namespace

bool WindowFrontEndRunning() { return running; }

void SetWindowFrontEndRunning(bool value) { running = value; }

}  // namespace platform
