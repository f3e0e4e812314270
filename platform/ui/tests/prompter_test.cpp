/*
 * Checks the two prompters that answer without a user, and the shared current prompter through
 * which code asks. In the scripted tests answers are queued first, questions then take them from
 * the front, and the record and the failure messages are read back afterwards. The headless tests
 * compare both the answer taken and the line logged for it. The last group replaces the current
 * prompter, first within a scope and then from one thread while others are asking.
 */
#include "platform/ui/prompter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ui/headless_prompter.h"
#include "platform/ui/scripted_prompter.h"

namespace platform {
namespace {

// Collects failures instead of aborting, so a test can show that a failure was reported.
struct FailureLog {
  std::vector<std::string> messages;
  // The handler keeps a pointer to this log, so the log must outlive the prompter, which can still
  // report from its destructor.
  ScriptedPrompter::FailureHandler Handler() {
    return [this](const std::string& message) { messages.push_back(message); };
  }
};

TEST(ScriptedPrompterTest, AnswersInOrderAndRecordsWhatWasAsked) {
  // The test keeps its own pointer to read the record later. Any reported failure becomes a test
  // failure here.
  auto prompter = std::make_shared<ScriptedPrompter>([](const std::string& m) { ADD_FAILURE() << m; });
  prompter->AnswerMessageBox(IDYES, "Task Exists");
  // The expected text occurs only in a custom button's label, so this also shows that button
  // labels are searched. The result stands for button 101, no radio button and a checked
  // verification box.
  prompter->AnswerTaskDialog({101, 0, true}, "Keep both");
  prompter->AnswerFileDialog({"C:\\a.txt", "C:\\b.txt"}, 2);
  prompter->AnswerFolder("D:\\Backups");
  ScopedPrompter scope(prompter);

  EXPECT_EQ(MessageBox(0, "Task Exists\nThe task \"Daily\" exists. Overwrite?", "", MB_YESNO | MB_ICONWARNING),
            IDYES);

  TaskDialogRequest question;
  question.mainInstruction = "The archive exists";
  question.buttons = {{100, "Replace"}, {101, "Keep both"}};
  TaskDialogResult taskResult;
  ASSERT_TRUE(CurrentPrompter()->TaskDialog(question, taskResult));
  EXPECT_EQ(taskResult.button, 101);
  EXPECT_TRUE(taskResult.verificationChecked);

  FileDialogRequest open;
  open.title = "Open";
  open.flags = OFN_ALLOWMULTISELECT;
  FileDialogResult files;
  ASSERT_TRUE(CurrentPrompter()->FileDialog(open, files));
  EXPECT_EQ(files.paths.size(), 2u);
  EXPECT_EQ(files.filterIndex, 2);

  FolderPickRequest pick;
  pick.startFolder = "C:\\";
  std::string folder;
  ASSERT_TRUE(CurrentPrompter()->PickFolder(pick, folder));
  EXPECT_EQ(folder, "D:\\Backups");

  const auto asked = prompter->Asked();
  ASSERT_EQ(asked.size(), 4u);
  // std::get throws when the recorded question is of another kind, so these lines check the order
  // of the questions as well as their contents.
  EXPECT_EQ(std::get<MessageBoxRequest>(asked[0].request).type, UINT(MB_YESNO | MB_ICONWARNING));
  EXPECT_EQ(std::get<TaskDialogRequest>(asked[1].request).mainInstruction, "The archive exists");
  EXPECT_NE(asked[2].summary.find("open file dialog"), std::string::npos);
  EXPECT_EQ(std::get<FolderPickRequest>(asked[3].request).startFolder, "C:\\");
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
}

TEST(ScriptedPrompterTest, CancelledPickersAnswerFalse) {
  ScriptedPrompter prompter([](const std::string& m) { ADD_FAILURE() << m; });
  // A queued cancellation is an answer like any other: it must match the kind of question, is used
  // up by it, and makes the picker return false without a failure.
  prompter.CancelFileDialog();
  prompter.CancelFont();
  prompter.AnswerPrintSetup({"Office", DMORIENT_LANDSCAPE, DMPAPER_A4, 2});
  FileDialogResult files;
  EXPECT_FALSE(prompter.FileDialog({}, files));
  LOGFONT font;
  EXPECT_FALSE(prompter.ChooseFont({}, font));
  PrintSetupSettings print;
  ASSERT_TRUE(prompter.PrintSetup({}, print));
  EXPECT_EQ(print.orientation, DMORIENT_LANDSCAPE);
}

TEST(ScriptedPrompterTest, PasswordQuestionsTakeTheTypedPasswordOrCancel) {
  ScriptedPrompter prompter([](const std::string& m) { ADD_FAILURE() << m; });
  prompter.AnswerPassword("s3cret", true);
  prompter.CancelPassword();
  PasswordAnswer answer;
  ASSERT_TRUE(prompter.AskPassword({0, "ann", false, false}, answer));
  EXPECT_EQ(answer.password, "s3cret");
  EXPECT_TRUE(answer.save);
  EXPECT_FALSE(prompter.AskPassword({0, "", true, true}, answer));
  const auto asked = prompter.Asked();
  ASSERT_EQ(asked.size(), 2u);
  // The summary joins the kind of question and its prompt, which names the user.
  EXPECT_EQ(asked[0].summary, "password: Password for ann");
  EXPECT_TRUE(std::get<PasswordRequest>(asked[1].request).firewall);
}

TEST(ScriptedPrompterTest, UnexpectedQuestionsFailLoudly) {
  FailureLog failures;
  {
    // The inner scope ends the prompter before the messages are counted, because the fourth one
    // comes from its destructor.
    ScriptedPrompter prompter(failures.Handler());
    // Nothing queued.
    EXPECT_EQ(prompter.MessageBox({0, "Delete the task?", "Harrowgleam 9", MB_YESNO}), 0);
    // Wrong kind: the queued answer stays for the question it was meant for.
    prompter.AnswerFolder("C:\\x");
    // The folder answer is at the front, so this question fails and leaves it there; the
    // PickFolder call below then takes it and adds no failure.
    TaskDialogResult result;
    EXPECT_FALSE(prompter.TaskDialog({}, result));
    // Wrong text.
    std::string folder;
    EXPECT_TRUE(prompter.PickFolder({}, folder));
    prompter.AnswerMessageBox(IDOK, "Reset");
    // The text lacks "Reset", so the result is 0, which is no button's id. The answer stays queued
    // and is the one reported as never asked.
    EXPECT_EQ(prompter.MessageBox({0, "Delete the task?", "", MB_OKCANCEL}), 0);
    // Questions that failed are recorded too: two message boxes, one task dialog and one folder
    // pick.
    EXPECT_EQ(prompter.Asked().size(), 4u);
  }
  ASSERT_EQ(failures.messages.size(), 4u);
  EXPECT_NE(failures.messages[0].find("unexpected message box: Harrowgleam 9: Delete the task?"),
            std::string::npos);
  EXPECT_NE(failures.messages[1].find("task dialog"), std::string::npos);
  EXPECT_NE(failures.messages[2].find("expects \"Reset\""), std::string::npos);
  // The answer never asked for is reported when the prompter goes.
  EXPECT_NE(failures.messages[3].find("never asked"), std::string::npos);
}

TEST(ScriptedPrompterDeathTest, DefaultHandlerAborts) {
  // The statement runs in a child process, so the abort does not end the test run; the pattern is
  // matched against what the child wrote to standard error.
  EXPECT_DEATH(
      {
        ScriptedPrompter prompter;
        prompter.MessageBox({0, "Surprise", "", MB_OK});
      },
      "unexpected message box: Surprise");
}

TEST(HeadlessPrompterTest, MessageBoxTakesTheDefaultOrDeclaredAnswerAndLogs) {
  std::vector<std::string> lines;
  HeadlessPrompter prompter([&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(prompter.MessageBox({0, "Failed to restore.\nCannot locate task script file!", "", MB_OK | MB_ICONERROR}),
            IDOK);
  EXPECT_EQ(prompter.MessageBox({0, "Overwrite?", "Harrowgleam 9", MB_YESNO | MB_DEFBUTTON2}), IDNO);
  // The last field declares the unattended answer, which wins over the default button No because
  // Yes is among the buttons.
  EXPECT_EQ(prompter.MessageBox({0, "Overwrite?", "", MB_YESNO | MB_DEFBUTTON2, IDYES}), IDYES);
  // A declared answer that is not among the buttons is not invented: the default stands.
  EXPECT_EQ(prompter.MessageBox({0, "Continue?", "", MB_OKCANCEL, IDYES}), IDOK);
  // The chosen button is logged in brackets when there was a choice; the first box has only OK, so
  // its line carries none.
  EXPECT_EQ(lines, (std::vector<std::string>{"Failed to restore. Cannot locate task script file!",
                                             "Harrowgleam 9: Overwrite? [No]", "Overwrite? [Yes]",
                                             "Continue? [OK]"}));
}

TEST(HeadlessPrompterTest, TaskDialogAndPickers) {
  std::vector<std::string> lines;
  HeadlessPrompter prompter([&](const std::string& line) { lines.push_back(line); });

  TaskDialogRequest question;
  question.windowTitle = "Harrowgleam 9";
  question.mainInstruction = "Disc is full";
  question.buttons = {{100, "Insert another disc"}, {101, "Stop the backup"}};
  question.defaultButton = 101;
  question.commonButtons = TDCBF_CANCEL_BUTTON;
  TaskDialogResult result;
  ASSERT_TRUE(prompter.TaskDialog(question, result));
  EXPECT_EQ(result.button, 101);
  // The declared answer replaces the default 101, and it may name a common button as well as a
  // custom one.
  question.unattendedAnswer = TaskDialogResult{IDCANCEL, 0, false};
  ASSERT_TRUE(prompter.TaskDialog(question, result));
  EXPECT_EQ(result.button, IDCANCEL);

  FileDialogRequest save;
  save.save = true;
  save.title = "Save report";
  FileDialogResult files;
  // With no declared answer a picker counts as cancelled, unlike a message box, which always has a
  // default button to take.
  EXPECT_FALSE(prompter.FileDialog(save, files));
  FileDialogRequest declared;
  declared.title = "Open";
  // Two paths are declared but OFN_ALLOWMULTISELECT is not set, so only the first is returned.
  declared.unattendedAnswer = {"C:\\a", "C:\\b"};
  ASSERT_TRUE(prompter.FileDialog(declared, files));
  EXPECT_EQ(files.paths, (std::vector<std::string>{"C:\\a"})) << "single selection takes one path";
  FolderPickRequest pick;
  pick.title = "Destination";
  std::string folder;
  EXPECT_FALSE(prompter.PickFolder(pick, folder));
  LOGFONT font;
  EXPECT_FALSE(prompter.ChooseFont({}, font));
  PrintSetupSettings print;
  EXPECT_FALSE(prompter.PrintSetup({}, print));
  PasswordAnswer password;
  EXPECT_FALSE(prompter.AskPassword({0, "fw", true, true}, password));

  // Each of the eight questions logs one line, cancelled ones included. A question without a title
  // shows only its kind.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Harrowgleam 9: Disc is full [Stop the backup]", "Harrowgleam 9: Disc is full [Cancel]",
                       "Save file: Save report [Cancel]", "Open file: Open [C:\\a]",
                       "Pick folder: Destination [Cancel]", "Choose font [Cancel]", "Print setup [Cancel]",
                       "Firewall password for fw [Cancel]"}));
}

TEST(CurrentPrompterTest, FallbackIsHeadlessAndReplacementIsScoped) {
  const auto fallback = CurrentPrompter();
  ASSERT_NE(dynamic_cast<HeadlessPrompter*>(fallback.get()), nullptr);
  {
    auto scripted = std::make_shared<ScriptedPrompter>([](const std::string& m) { ADD_FAILURE() << m; });
    ScopedPrompter scope(scripted);
    EXPECT_EQ(CurrentPrompter(), scripted);
  }
  // The very same object must be back, not merely another headless prompter.
  EXPECT_EQ(CurrentPrompter(), fallback);
}

TEST(CurrentPrompterTest, AskingWhileAnotherThreadReplacesThePrompterIsSafe) {
  std::atomic<int> answered{0};
  // Every prompter made here counts into the same atomic, so the total does not depend on which
  // one answered a question.
  auto makeHeadless = [&] { return std::make_shared<HeadlessPrompter>([&](const std::string&) { ++answered; }); };
  // Installed before any thread starts, so no question reaches the fallback, whose answers would
  // go uncounted.
  ScopedPrompter scope(makeHeadless());
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    while (!stop) SetCurrentPrompter(makeHeadless());
  });
  std::vector<std::thread> askers;
  for (int t = 0; t < 4; ++t)
    askers.emplace_back([] {
      for (int i = 0; i < 500; ++i) EXPECT_EQ(MessageBox(0, "q", "", MB_YESNO), IDYES);
    });
  for (auto& asker : askers) asker.join();
  // The swapper is stopped only after the askers have finished, so replacement goes on throughout
  // their questions.
  stop = true;
  swapper.join();
  // Four threads with 500 questions each; a lost or doubly logged answer would change the sum.
  EXPECT_EQ(answered, 2000);
}

}  // namespace
}  // namespace platform
