#pragma once
// xdotool input sent from a thread of its own, so a modal dialog's loop on the main thread keeps
// running and answers it. A busy display may drop some input: the caller starts the sending again
// while the dialog stays open, once a second at the most.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace hgtest {

class BackgroundInput {
 public:
  BackgroundInput() = default;
  BackgroundInput(const BackgroundInput&) = delete;
  BackgroundInput& operator=(const BackgroundInput&) = delete;
  ~BackgroundInput();

  // Starts `send` unless a sending runs, or one ended less than a second ago.
  void StartWhenIdle(std::function<bool()> send);
  // Waits for the sending under way; true when the last one succeeded.
  bool Wait();

 private:
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<std::chrono::steady_clock::time_point> ended_{};
  std::atomic<bool> sent_{false};
};

}  // namespace hgtest
