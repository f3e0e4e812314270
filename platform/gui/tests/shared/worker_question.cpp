/*
 * Has a message thread ask a question and compares its timer ticks before and after. Once started,
 * the worker sets its timer and posts itself the request to ask; the asking thread waits for the
 * answered flag, reads the results, then posts WM_QUIT and waits for the thread to end.
 */
#include "platform/gui/tests/shared/worker_question.h"

#include "platform/kernel/message_loop.h"
#include "platform/kernel/timers.h"
#include "platform/ui/prompter.h"

namespace hgtest {

namespace {

constexpr platform::UINT kAsk = platform::WM_APP + 1;
constexpr platform::UINT kTickMilliseconds = 10;

}  // namespace

QuestionWorker::QuestionWorker() : starter_(platform::GetCurrentThreadId()) {
  OnMessage(platform::WM_TIMER, [this](platform::WPARAM, platform::LPARAM) { ++ticks_; });
  OnMessage(kAsk, [this](platform::WPARAM, platform::LPARAM) { Ask(); });
}

platform::BOOL QuestionWorker::InitInstance() {
  if (platform::SetTimer(0, 0, kTickMilliseconds) == 0) return platform::FALSE;
  // Posted, not called, so that the question is asked from the message loop and not during
  // start-up.
  return PostThreadMessage(kAsk, 0, 0);
}

void QuestionWorker::Ask() {
  ticksWhenAsked_ = ticks_.load();
  answer_ = platform::MessageBox(0, kWorkerQuestionText, kWorkerQuestionCaption,
                                 platform::MB_YESNO | platform::MB_ICONQUESTION);
  ticksWhenAnswered_ = ticks_.load();
  // Set after the answer and both tick counts, so whoever sees it true reads finished values.
  answered_ = true;
  platform::PostThreadMessage(starter_, platform::WM_NULL, 0, 0);
}

QuestionOutcome AskFromWorker(const WaitUntil& waitUntil, const std::function<void(const QuestionWorker&)>& onStarted) {
  QuestionWorker worker;
  QuestionOutcome outcome;
  if (onStarted) onStarted(worker);
  if (!worker.CreateThread()) return outcome;
  outcome.answered = waitUntil([&] { return worker.Answered(); });
  if (outcome.answered) {
    outcome.answer = worker.Answer();
    outcome.ticksDuringQuestion = worker.TicksWhenAnswered() - worker.TicksWhenAsked();
  }
  worker.PostThreadMessage(platform::WM_QUIT, 0, 0);
  worker.WaitForExit(10000);
  return outcome;
}

}  // namespace hgtest
