/*
 * Runs one send function at a time on a worker thread and keeps its result for Wait.
 */
#include "platform/gui/testing/background_input.h"

#include <utility>

namespace hgtest {

BackgroundInput::~BackgroundInput() {
  if (thread_.joinable()) thread_.join();
}

void BackgroundInput::StartWhenIdle(std::function<bool()> send) {
  if (running_ || std::chrono::steady_clock::now() - ended_.load() < std::chrono::seconds(1)) return;
  if (thread_.joinable()) thread_.join();
  running_ = true;
  thread_ = std::thread([this, send = std::move(send)] {
    sent_ = send();
    // Stored before running_ clears, or a start in between would see no sending and the old end
    // time.
    ended_ = std::chrono::steady_clock::now();
    running_ = false;
  });
}

bool BackgroundInput::Wait() {
  if (thread_.joinable()) thread_.join();
  return sent_;
}

}  // namespace hgtest
