// Message-box requests become task dialogs: the request the prompter gets (instruction, content,
// icon, buttons) and the id answered; the client's notifications reach its operations.
#include <gtest/gtest.h>

#include <memory>

#include "controls/task_dialog_client.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Checks both sides of the task dialog code: how a message-box text and type turn into a dialog
// request, and how the client passes notifications on and results back. The tests queue an answer
// in a scripted prompter, make the call, then read the recorded request. The table runs one body
// over many texts and button types, while JournalClient stands in for a real client so that the
// callback can be called directly with no dialog on screen.
struct MessageTaskCase {
  const char* name;
  std::string text;
  UINT type;
  int answer;  // the button the scripted user presses
  std::string instruction;
  std::string content;
  WORD icon;
  DWORD commonButtons;
};

class ShowMessageTaskTable : public testing::TestWithParam<MessageTaskCase> {};

TEST_P(ShowMessageTaskTable, BuildsTheDialogAndAnswersTheButton) {
  const MessageTaskCase& c = GetParam();
  auto prompter = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scope(prompter);
  // The answer must be queued before the call, since the prompter has no user to wait for.
  prompter->AnswerTaskDialog(TaskDialogResult{c.answer, 0, false});

  EXPECT_EQ(ShowMessageTaskText(c.text, c.type, nullptr, false), c.answer);

  const auto asked = prompter->Asked();
  // Stops the test here on a wrong count, because the next line reads the first entry.
  ASSERT_EQ(asked.size(), 1u);
  const auto& request = std::get<TaskDialogRequest>(asked[0].request);
  EXPECT_EQ(request.mainInstruction, c.instruction);
  EXPECT_EQ(request.content, c.content);
  EXPECT_EQ(request.mainIcon, c.icon);
  EXPECT_EQ(request.commonButtons, c.commonButtons);
  EXPECT_EQ(request.windowTitle, "Harrowgleam 9");
  EXPECT_TRUE(request.buttons.empty());
  EXPECT_TRUE(request.verificationText.empty());
}

// The low four bits of the type choose the buttons and the next four the icon: 0x34 is 4, yes and
// no, plus 0x30, warning. The text splits at its first line feed. With no title before it, the
// instruction comes from the icon and the whole text, any leading line feed included, is the
// content; information uses the text for both. Button values 7 and 15 name no set, so no common
// buttons are asked for, and a task dialog then shows OK alone.
INSTANTIATE_TEST_SUITE_P(
    Requests, ShowMessageTaskTable,
    testing::Values(
        MessageTaskCase{"TitleLineAndBody", "Task Exists\nThe task \"Daily\" exists. Overwrite it?", 0x34, IDYES,
                        "Task Exists", "The task \"Daily\" exists. Overwrite it?", TD_WARNING_ICON,
                        TDCBF_YES_BUTTON | TDCBF_NO_BUTTON},
        MessageTaskCase{"NoLineFeedError", "Cannot locate task script file!", MB_OK | MB_ICONERROR, IDOK, "Error",
                        "Cannot locate task script file!", TD_ERROR_ICON, TDCBF_OK_BUTTON},
        MessageTaskCase{"LeadingLineFeedIsOneText", "\nNo title here", MB_OK | MB_ICONWARNING, IDOK, "Warning!",
                        "\nNo title here", TD_WARNING_ICON, TDCBF_OK_BUTTON},
        MessageTaskCase{"BlanksBeforeBodyAreCut", "Failed to restore.\n\n\t  Cannot locate task script file!",
                        MB_OK | MB_ICONERROR, IDOK, "Failed to restore.", "Cannot locate task script file!",
                        TD_ERROR_ICON, TDCBF_OK_BUTTON},
        MessageTaskCase{"QuestionWithoutTitle", "Go on?", MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL, "Question?",
                        "Go on?", TD_QUESTION_ICON, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON},
        MessageTaskCase{"InformationKeepsTheWholeText", "All done", MB_OKCANCEL | MB_ICONINFORMATION, IDOK,
                        "All done", "All done", TD_INFORMATION_ICON, TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON},
        MessageTaskCase{"RetryCancel", "Disc\nInsert it", MB_RETRYCANCEL, IDRETRY, "Disc", "Insert it", 0,
                        TDCBF_RETRY_BUTTON | TDCBF_CANCEL_BUTTON},
        MessageTaskCase{"AbortRetryIgnoreShowsOkCancelRetry", "A\nB", MB_ABORTRETRYIGNORE, IDRETRY, "A", "B", 0,
                        TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON | TDCBF_RETRY_BUTTON},
        MessageTaskCase{"ButtonBitsSevenShowOkOnly", "A\nB", 7 | MB_ICONWARNING, IDOK, "A", "B", TD_WARNING_ICON, 0},
        MessageTaskCase{"ButtonBitsFifteenShowOkOnly", "A\nB", 15, IDOK, "A", "B", 0, 0}),
    [](const testing::TestParamInfo<MessageTaskCase>& info) { return info.param.name; });

TEST(ShowMessageTask, VerificationTextTitleAndCheckedState) {
  auto prompter = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scope(prompter);
  prompter->AnswerTaskDialog(TaskDialogResult{IDNO, 0, true});
  const std::string title = "Reset", verification = "Do not ask again";

  // The title given here replaces only the window title. The text passed is still the source of
  // instruction and content, and the last argument sets the check box at the start.
  EXPECT_EQ(ShowMessageTask("Warning: Reset \"Daily\"\nReset it?", &title, 0x34, &verification, true), IDNO);

  const auto asked = prompter->Asked();
  const auto& request = std::get<TaskDialogRequest>(asked.at(0).request);
  EXPECT_EQ(request.windowTitle, "Reset");
  EXPECT_EQ(request.verificationText, "Do not ask again");
  // Tested as a single bit, so other flags in the request do not matter.
  EXPECT_TRUE(request.flags & TDF_VERIFICATION_FLAG_CHECKED);
}

TEST(ShowMessageTask, MissingStringShowsAnEmptyText) {
  auto prompter = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scope(prompter);
  prompter->AnswerTaskDialog(TaskDialogResult{IDOK, 0, false});
  // No string has this id. The call must still show a dialog and return its button, with both
  // texts empty.
  EXPECT_EQ(ShowMessageTaskId(64999, MB_OK, nullptr, false), IDOK);
  const auto asked = prompter->Asked();
  const auto& request = std::get<TaskDialogRequest>(asked.at(0).request);
  EXPECT_EQ(request.mainInstruction, "");
  EXPECT_EQ(request.content, "");
  EXPECT_EQ(request.windowTitle, "Harrowgleam 9");
}

// A prompter that has nowhere to show a dialog.
class RefusingPrompter : public ScriptedPrompter {
 public:
  // Counts the attempt, then answers false to say that no dialog was shown.
  bool TaskDialog(const TaskDialogRequest&, TaskDialogResult&) override { return ++asked, false; }
  int asked = 0;
};

TEST(ShowMessageTask, NothingShownAnswersClose) {
  auto prompter = std::make_shared<RefusingPrompter>();
  ScopedPrompter scope(prompter);
  // The answer is IDCLOSE although only yes and no were offered, so a caller must be ready for an
  // id that is not one of its buttons.
  EXPECT_EQ(ShowMessageTaskText("Task Exists\nOverwrite?", 0x34, nullptr, false), IDCLOSE);
  EXPECT_EQ(prompter->asked, 2) << "the second run is tried once after the first failed";
}

// Writes one line for each operation, so the journal shows the order in which the callback handed
// the notifications on. The two fields are the answers to a button click and to a timer tick; both
// start as FALSE, which the callback turns into S_OK.
class JournalClient : public CXTaskDialogMFCClient {
 public:
  std::vector<std::string> journal;
  BOOL keepOpen = FALSE;
  BOOL restartCount = FALSE;

 protected:
  // Reads the window inside the operation, which shows that the handle is stored before the
  // operation runs.
  void OnDialogConstructed() override { journal.push_back("constructed " + std::to_string(DialogWindow())); }
  void OnCreated() override { journal.push_back("created"); }
  BOOL OnButtonClicked(int id) override { return journal.push_back("button " + std::to_string(id)), keepOpen; }
  void OnRadioButtonClicked(int id) override { journal.push_back("radio " + std::to_string(id)); }
  void OnHyperlinkClicked(const std::string& target) override { journal.push_back("link " + target); }
  void OnExpandoButtonClicked(bool expanded) override { journal.push_back(expanded ? "expanded" : "collapsed"); }
  void OnVerificationClicked(bool checked) override { journal.push_back(checked ? "checked" : "unchecked"); }
  BOOL OnTimer(DWORD ms) override { return journal.push_back("timer " + std::to_string(ms)), restartCount; }
  void OnDestroyed() override { journal.push_back("destroyed"); }
};

TEST(CXTaskDialogMFCClient, CallbackHandsNotificationsToTheOperations) {
  JournalClient client;
  const auto& callback = client.Config().callback;
  ASSERT_TRUE(callback);
  // The link travels as a pointer inside the LPARAM, so the string has to stay alive during the
  // call. Its blank must arrive unchanged.
  const char* target = "https://example.invalid/a b";
  EXPECT_EQ(callback(42, TDN_DIALOG_CONSTRUCTED, 0, 0), S_OK);
  EXPECT_EQ(callback(42, TDN_CREATED, 0, 0), S_OK);
  EXPECT_EQ(callback(42, TDN_BUTTON_CLICKED, 100, 0), S_OK);
  // TRUE from the operation becomes S_FALSE, which tells a task dialog not to close on that
  // button.
  client.keepOpen = TRUE;
  EXPECT_EQ(callback(42, TDN_BUTTON_CLICKED, 101, 0), S_FALSE) << "kept open";
  EXPECT_EQ(callback(42, TDN_HYPERLINK_CLICKED, 0, reinterpret_cast<LPARAM>(target)), S_OK);
  EXPECT_EQ(callback(42, TDN_RADIO_BUTTON_CLICKED, 7, 0), S_OK);
  // For this notification and the next, the first parameter is the new state: 1 gives expanded, 0
  // gives unchecked.
  EXPECT_EQ(callback(42, TDN_EXPANDO_BUTTON_CLICKED, 1, 0), S_OK);
  EXPECT_EQ(callback(42, TDN_VERIFICATION_CLICKED, 0, 0), S_OK);
  EXPECT_EQ(callback(42, TDN_TIMER, 200, 0), S_OK);
  client.restartCount = TRUE;
  EXPECT_EQ(callback(42, TDN_TIMER, 400, 0), S_FALSE) << "count restarted";
  // A number without an operation adds no line to the journal.
  EXPECT_EQ(callback(42, 77, 0, 0), S_OK) << "unknown notifications are answered";
  EXPECT_EQ(client.DialogWindow(), 42u);
  // The stored handle goes back to 0 with this notification, so nothing can use the window
  // afterwards.
  EXPECT_EQ(callback(42, TDN_DESTROYED, 0, 0), S_OK);
  EXPECT_EQ(client.DialogWindow(), 0u);
  EXPECT_EQ(client.journal,
            (std::vector<std::string>{"constructed 42", "created", "button 100", "button 101",
                                      "link https://example.invalid/a b", "radio 7", "expanded", "unchecked",
                                      "timer 200", "timer 400", "destroyed"}));
}

TEST(CXTaskDialogMFCClient, SettersFillTheRequestAndResultsComeBack) {
  auto prompter = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scope(prompter);
  // Button 101 pressed, no radio button, and the check box ticked.
  prompter->AnswerTaskDialog(TaskDialogResult{101, 0, true});
  CXTaskDialogMFCClient client(9);
  client.SetMainIcon(TD_WARNING_ICON);
  // The first argument lists the flags to remove and the second those to add. This one marks the
  // main icon as a handle, and setting an icon by id on the next line must clear it again, or the
  // id would be read as a handle.
  client.ModifyFlags(0, TDF_USE_HICON_MAIN);
  client.SetMainIcon(TD_ERROR_ICON);
  client.SetButtons({{100, "Switch disc"}, {101, "Erase media"}}, 100);
  // Hands the client its own button list back, so the setter has to cope with a source that is
  // also its target.
  client.SetButtons(client.Config().buttons, 0);
  client.SetCommonButtons(TDCBF_CANCEL_BUTTON);
  client.ModifyFlags(TDF_ENABLE_HYPERLINKS, TDF_ALLOW_DIALOG_CANCELLATION | TDF_USE_COMMAND_LINKS);
  client.ModifyFlags(TDF_USE_COMMAND_LINKS, 0);
  // The icon flag went with the second icon, the hyperlink flag was removed and the command links
  // were added and then taken away, which leaves only cancellation.
  EXPECT_EQ(client.Config().flags, DWORD{TDF_ALLOW_DIALOG_CANCELLATION});
  EXPECT_EQ(client.Config().mainIcon, TD_ERROR_ICON);
  EXPECT_EQ(client.Config().defaultButton, 100) << "a zero default keeps the old one";

  ASSERT_EQ(client.DoModalNative(), S_OK);
  EXPECT_EQ(client.GetButtonClicked(), 101);
  EXPECT_TRUE(client.IsVerificationChecked());
  // The 9 given to the constructor arrives as the owner window of the request.
  EXPECT_EQ(std::get<TaskDialogRequest>(prompter->Asked().at(0).request).owner, 9u);
}

}  // namespace
}  // namespace harrowg9
