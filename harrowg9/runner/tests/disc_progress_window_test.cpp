// The open disc progress dialog: the disc code serves its thread's messages and then moves that
// dialog's bar; with no dialog open it only serves them; a dialog that closes forgets itself but
// not one opened after it; and dialogs closing while other threads step them are never touched
// after they went (AddressSanitizer watches).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "harrowg9/runner/disc_progress_window.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kWork = platform::WM_APP + 7;

class RecordingWindow : public DiscProgressWindow {
 public:
  explicit RecordingWindow(std::vector<std::string>& events) : events_(events) {}
  void StepBar() override { events_.push_back("step"); }

 private:
  std::vector<std::string>& events_;
};

class CountingWindow : public DiscProgressWindow {
 public:
  explicit CountingWindow(std::atomic<int>& steps) : steps_(steps) {}
  void StepBar() override { ++steps_; }

 private:
  std::atomic<int>& steps_;
};

class DiscProgressTest : public testing::Test {
 protected:
  void SetUp() override {
    target_ = platform::CreateMessageTarget(
        [this](platform::HWND, platform::UINT message, platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
          if (message == kWork) events_.push_back("message");
          return 0;
        });
  }
  void TearDown() override {
    SetCurrentDiscProgressWindow(nullptr);
    platform::DestroyMessageTarget(target_);
  }
  // Queues one message for this thread, then does what the disc code does between its steps.
  std::vector<std::string> PumpAndStep() {
    events_.clear();
    platform::PostMessage(target_, kWork, 0, 0);
    PumpAndStepDiscProgress();
    return events_;
  }

  platform::HWND target_ = 0;
  std::vector<std::string> events_;
};

}  // namespace

TEST_F(DiscProgressTest, ServesTheQueueThenStepsTheOpenDialogOnly) {
  using Events = std::vector<std::string>;
  EXPECT_EQ(CurrentDiscProgressWindow(), nullptr);
  EXPECT_EQ(PumpAndStep(), Events{"message"});  // no dialog: only the queue

  auto first = std::make_shared<RecordingWindow>(events_);
  SetCurrentDiscProgressWindow(first);
  EXPECT_EQ(PumpAndStep(), (Events{"message", "step"}));

  // A second dialog takes the place; the first closing later leaves it there.
  auto second = std::make_shared<RecordingWindow>(events_);
  SetCurrentDiscProgressWindow(second);
  ClearCurrentDiscProgressWindow(first.get());
  EXPECT_EQ(CurrentDiscProgressWindow(), second);
  ClearCurrentDiscProgressWindow(second.get());
  EXPECT_EQ(CurrentDiscProgressWindow(), nullptr);
  EXPECT_EQ(PumpAndStep(), Events{"message"});
}

TEST_F(DiscProgressTest, DialogsClosingWhileOtherThreadsStepThem) {
  std::atomic<int> steps{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> discCode;
  for (int thread = 0; thread < 4; ++thread) {
    discCode.emplace_back([&] {
      while (!stop) PumpAndStepDiscProgress();
    });
  }
  for (int dialog = 0; dialog < 300; ++dialog) {
    auto window = std::make_shared<CountingWindow>(steps);
    SetCurrentDiscProgressWindow(window);
    std::this_thread::yield();
    ClearCurrentDiscProgressWindow(window.get());
  }
  stop = true;
  for (std::thread& thread : discCode) thread.join();
  const int stepped = steps;
  PumpAndStepDiscProgress();
  EXPECT_EQ(steps, stepped);  // all closed: nothing more is stepped
}

}  // namespace harrowg9
