// Without a display a question never waits: it takes its unattended answer and is noted in the
// program log, and in the task log of the run whose thread asked.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "common/run_log_scope.h"
#include "common/task_log.h"
#include "harrowg9/core/program_log_prompter.h"
#include "harrowg9/core/tests/process_state_fixture.h"

namespace harrowg9 {

namespace {

// Moves on by one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

using ProgramLogPrompterTest = ProcessStateTest;

TEST_F(ProgramLogPrompterTest, WorkerQuestionTakesItsAnswerAtOnceAndLeavesOneLine) {
  const platform::ScopedPrompter prompter(MakeProgramLogPrompter());
  const std::string taskLogPath = folder_ + "/Daily.log";
  int answer = 0;
  // Log and scope live in the worker, so the run log belongs to the thread that asks. Joining
  // before the checks means both are gone by then and the answer is read without a race.
  std::thread worker([&] {
    CLog taskLog(platform::ToWindowsPath(taskLogPath), 0, platform::FALSE);
    const RunLogScope scope(&taskLog);
    platform::MessageBoxRequest request;
    request.caption = "Harrowgleam 9";
    request.text = "Keep the old\nbackup set?";
    request.type = platform::MB_YESNO | platform::MB_DEFBUTTON2;
    // Differs from the default button, which is No here, so a Yes proves that the declared answer
    // wins.
    request.unattendedAnswer = platform::IDYES;
    answer = platform::CurrentPrompter()->MessageBox(request);
  });
  worker.join();

  EXPECT_EQ(answer, platform::IDYES);
  // The line break in the question shows up as a space, which keeps the note on one line.
  const std::string line = "Harrowgleam 9: Keep the old backup set? [Yes]";
  EXPECT_EQ(CountOf(LogText(), line), 1) << LogText();
  EXPECT_EQ(CountOf(hgtest::ReadFile(taskLogPath), line), 1);
}

TEST_F(ProgramLogPrompterTest, QuestionWithoutDeclaredAnswerTakesTheDefaultButtonOutsideAnyRun) {
  const platform::ScopedPrompter prompter(MakeProgramLogPrompter());
  // With no declared answer MB_DEFBUTTON2 decides, and the second button of a Yes/No box is No.
  EXPECT_EQ(platform::MessageBox(0, "Overwrite?", "Restore", platform::MB_YESNO | platform::MB_DEFBUTTON2),
            platform::IDNO);
  EXPECT_EQ(CountOf(LogText(), "Restore: Overwrite? [No]"), 1);
  EXPECT_EQ(CurrentRunLog(), nullptr);
}

}  // namespace harrowg9
