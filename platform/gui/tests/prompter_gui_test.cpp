// The wx prompter: questions from a worker thread are shown on the main thread while the worker's
// own queue keeps being served; questions on the main thread are shown at once. Dialogs are
// answered by designed id through the test hook, and Escape through the X server.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/tests/shared/worker_question.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/wx_prompter.h"
#include "platform/kernel/timers.h"
#include "platform/ui/prompter.h"

namespace {

using namespace platform;

// Ticks the worker's window-less timer must make while its question is open.
constexpr int kTicksWhileAsking = 3;

TEST(WxPrompter, AWorkersQuestionShowsOnTheMainThreadAndItsTimersKeepTicking) {
  hgtest::DialogAnswerer answerer;
  const hgtest::QuestionWorker* worker = nullptr;
  answerer.Press({IDYES}, [&] { return worker->Ticks() >= worker->TicksWhenAsked() + kTicksWhileAsking; });

  const hgtest::QuestionOutcome outcome = hgtest::AskFromWorker(
      [](const std::function<bool()>& condition) { return hgtest::RunEventsUntil(condition); },
      [&](const hgtest::QuestionWorker& started) { worker = &started; });

  ASSERT_TRUE(outcome.answered);
  EXPECT_EQ(outcome.answer, IDYES);
  EXPECT_GE(outcome.ticksDuringQuestion, kTicksWhileAsking);
  ASSERT_EQ(answerer.Dialogs().size(), 1u);
  const hgtest::DialogAnswerer::Seen& dialog = answerer.Dialogs()[0];
  EXPECT_TRUE(dialog.onMainThread);
  EXPECT_TRUE(dialog.answered);
  EXPECT_NE(dialog.texts.find(hgtest::kWorkerQuestionCaption), std::string::npos) << dialog.texts;
  EXPECT_NE(dialog.texts.find(hgtest::kWorkerQuestionText), std::string::npos) << dialog.texts;
}

TEST(WxPrompter, AMessageBoxOnTheMainThreadKeepsTheMainQueueServedAndAnswersThePressedButton) {
  // A main-thread window whose timer must keep ticking while the box is open.
  wxFrame owner(nullptr, wxID_ANY, "Owner");
  int ticks = 0;
  SetWindowMessageHandler(&owner, WM_TIMER, [&](WPARAM, LPARAM) -> LRESULT { return ++ticks; });
  ASSERT_NE(SetTimer(WindowHandleOf(&owner), 1, 10), 0u);

  hgtest::DialogAnswerer answerer;
  answerer.Press({IDCANCEL}, [&] { return ticks >= 3; });
  WxPrompter prompter;
  MessageBoxRequest request;
  request.caption = "Harrowgleam 9";
  request.text = "Delete the task \"Daily & weekly\"?";
  request.type = MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;
  request.owner = WindowHandleOf(&owner);

  EXPECT_EQ(prompter.MessageBox(request), IDCANCEL);

  ASSERT_EQ(answerer.Dialogs().size(), 1u);
  EXPECT_TRUE(answerer.Dialogs()[0].answered);
  EXPECT_EQ(answerer.Dialogs()[0].defaultButton, IDCANCEL);
  // The '&' is shown as written, not taken as a mnemonic.
  EXPECT_NE(answerer.Dialogs()[0].texts.find("Daily & weekly"), std::string::npos) << answerer.Dialogs()[0].texts;
}

// Escape answers a box as its Cancel button does, or where it has none as its "No" does.
TEST(WxPrompter, EscapeAnswersABoxAsItsCancelOrNoButtonDoes) {
  const struct {
    UINT type;
    int answer;
  } cases[] = {{MB_YESNO | MB_ICONQUESTION, IDNO}, {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL}};
  for (const auto& c : cases) {
    hgtest::ModalScript script([](wxDialog& dialog) {
      ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
      ASSERT_TRUE(hgtest::Xdotool("key Escape"));
    }, hgtest::ModalScript::Ending::ByInput);
    WxPrompter prompter;
    MessageBoxRequest request;
    request.caption = "Harrowgleam 9";
    request.text = "Reset the task \"Daily\"?";
    request.type = c.type;
    EXPECT_EQ(prompter.MessageBox(request), c.answer) << c.type;
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(script.LeftOpen()) << c.type;
  }
}

TEST(WxPrompter, ATaskDialogAnswersItsCommandLinkRadioButtonAndVerification) {
  hgtest::DialogAnswerer answerer;
  answerer.Press({201, 101});
  TaskDialogRequest request;
  request.windowTitle = "Harrowgleam 9";
  request.mainInstruction = "The backup set is on another disc.";
  request.content = "Insert the disc or choose another way.";
  request.flags = TDF_USE_COMMAND_LINKS | TDF_ALLOW_DIALOG_CANCELLATION | TDF_VERIFICATION_FLAG_CHECKED;
  request.buttons = {{100, "Retry\nThe disc is in the drive now."}, {101, "Skip this set"}};
  request.defaultButton = 100;
  request.commonButtons = TDCBF_CANCEL_BUTTON;
  request.radioButtons = {{200, "This time"}, {201, "Every time"}};
  request.verificationText = "Do not ask again";
  request.expandedInformation = "Set 3 of 5";
  request.footer = "Discs are read in order.";

  TaskDialogResult result;
  ASSERT_TRUE(WxPrompter().TaskDialog(request, result));

  EXPECT_EQ(result.button, 101);
  EXPECT_EQ(result.radioButton, 201);
  EXPECT_TRUE(result.verificationChecked);
  ASSERT_EQ(answerer.Dialogs().size(), 1u);
  EXPECT_TRUE(answerer.Dialogs()[0].answered);
  EXPECT_EQ(answerer.Dialogs()[0].defaultButton, 100);
  EXPECT_NE(answerer.Dialogs()[0].texts.find(request.mainInstruction), std::string::npos);
}

}  // namespace
