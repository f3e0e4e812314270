#pragma once
// The scenario of a worker asking the user: a message thread with a window-less timer asks a
// Yes/No question through the current prompter and counts its timer's ticks, so a test sees that
// the worker's own queue kept being served while the question was open. The GUI test runs it
// against the wx prompter under a display, its twin against the scripted prompter without one.
#include <atomic>
#include <functional>

#include "platform/kernel/message_thread.h"

namespace hgtest {

constexpr const char* kWorkerQuestionCaption = "Harrowgleam 9";
constexpr const char* kWorkerQuestionText = "Keep the old backup set?";

class QuestionWorker : public platform::MessageThread {
 public:
  QuestionWorker();

  int Ticks() const { return ticks_.load(); }
  int TicksWhenAsked() const { return ticksWhenAsked_.load(); }
  int TicksWhenAnswered() const { return ticksWhenAnswered_.load(); }
  bool Answered() const { return answered_.load(); }
  int Answer() const { return answer_.load(); }

 protected:
  platform::BOOL InitInstance() override;

 private:
  void Ask();

  platform::DWORD starter_;
  std::atomic<int> ticks_{0};
  std::atomic<int> ticksWhenAsked_{-1};
  std::atomic<int> ticksWhenAnswered_{-1};
  std::atomic<bool> answered_{false};
  std::atomic<int> answer_{0};
};

// Waits for a condition on the calling thread; the GUI runs wx events, the headless twin serves
// the thread's queue. False when the time ran out.
using WaitUntil = std::function<bool(const std::function<bool()>& condition)>;

struct QuestionOutcome {
  bool answered = false;
  int answer = 0;
  int ticksDuringQuestion = 0;
};

// Starts a worker that asks the question, waits for its answer and stops the worker. onStarted
// sees the running worker (a GUI test reads its ticks while the question is open).
QuestionOutcome AskFromWorker(const WaitUntil& waitUntil,
                              const std::function<void(const QuestionWorker&)>& onStarted = {});

}  // namespace hgtest
