// The worker-question scenario without a display: the scripted prompter answers in place of the
// user, and the worker receives that answer as it would the user's.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/tests/shared/worker_question.h"
#include "platform/kernel/tests/shared/queue_serving_wait.h"
#include "platform/ui/scripted_prompter.h"

namespace {

using namespace platform;

TEST(WorkerQuestionScripted, TheWorkerReceivesTheScriptedAnswer) {
  const auto scripted = std::make_shared<ScriptedPrompter>();
  scripted->AnswerMessageBox(IDYES, hgtest::kWorkerQuestionText);
  const ScopedPrompter scope(scripted);

  const hgtest::QuestionOutcome outcome = hgtest::AskFromWorker(hgtest::WaitServingQueue);

  ASSERT_TRUE(outcome.answered);
  EXPECT_EQ(outcome.answer, IDYES);
  const std::vector<ScriptedPrompter::Question> asked = scripted->Asked();
  ASSERT_EQ(asked.size(), 1u);
  const auto& request = std::get<MessageBoxRequest>(asked[0].request);
  EXPECT_EQ(request.caption, hgtest::kWorkerQuestionCaption);
  EXPECT_EQ(request.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
}

}  // namespace
