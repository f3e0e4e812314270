// The script and task property dialogs as a user meets them in a paused scheduler: opened from the
// tree and the list with the mouse, typed into, refused with their messages, stored, and read back
// from the schedule file and the next run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "hgmsche/core/gui/schd_prop_dlg.h"
#include "hgmsche/core/gui/scheduler_frame_window.h"
#include "hgmsche/core/gui/sv_schd_dlg.h"
#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_messages.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgmsche/core/task_process.h"
#include "hgmsche/core/tests/scheduler_test_state.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/user_info.h"
#include "platform/registry/app_profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_box.h"

namespace hgmsche {
namespace {

// Screen coordinates, because the mouse is moved on the whole display while a control's own
// position is relative to its parent, which may be a page inside the dialog.
wxPoint Middle(const wxWindow& control) {
  const wxRect at = control.GetScreenRect();
  return at.GetPosition() + wxPoint(at.width / 2, at.height / 2);
}

// Chooses a list entry as the user's pick does: the selection, then the list's notice.
void Choose(wxDialog& dialog, int control, int position) {
  // The cast is unchecked: the id must belong to a wxChoice in this dialog.
  auto* list = static_cast<wxChoice*>(platform::FindDesignedControl(dialog, control));
  list->SetSelection(position);
  // wxChoice::SetSelection sends no event, so without this one the dialog would not learn of the
  // new choice and would keep the old type's controls on show.
  wxCommandEvent picked(wxEVT_CHOICE, list->GetId());
  picked.SetEventObject(list);
  picked.SetInt(position);
  // ProcessEvent runs the handlers before it returns, so callers can check the new layout straight
  // after Choose.
  list->GetEventHandler()->ProcessEvent(picked);
}

// A shown dialog other than `other`; null when there is none.
wxDialog* OtherDialog(const wxWindow* other) {
  // wxTopLevelWindows holds frames too, which the cast filters out. With a null `other` no dialog
  // is left out, so the result tells whether any dialog is still shown.
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog != other && dialog->IsShown()) return dialog;
  return nullptr;
}

// The text tesseract reads in the box shown over the dialog.
std::string ReadFrontBox(const wxDialog& under) {
  // The result is empty both when no box is shown and when the screen can't be captured, so
  // callers can take an empty text as "not read yet".
  if (wxDialog* box = OtherDialog(&under)) {
    wxImage screen;
    if (!hgtest::CaptureScreen(*box, screen)) return {};
    const std::string picture = hgtest::Root() + "/script_message.png";
    if (hgtest::SaveScreenshot(*box, picture)) std::printf("screenshot: %s\n", picture.c_str());
    std::string text = hgtest::ReadText(screen);
    // The box wraps its message, so a phrase can be split over two lines; with spaces in place of
    // the breaks a plain find still matches it.
    for (char& c : text)
      if (c == '\n') c = ' ';
    return text;
  }
  return {};
}

// Real processes, with the stand-in of tests/data in place of the main program: it records its
// user id and arguments, one a line, in $HG_STUB_RECORD. Keeps the program each start asked for.
class StubMainProgramLauncher : public TaskLauncher {
 public:
  // Only the program is swapped; parameters, folder, user and the error result pass through the
  // real launcher, so the child process gets what the scheduler meant for the main program.
  std::unique_ptr<TaskProcess> Start(const std::string& program, const std::string& parameters,
                                     const std::string& folder, const std::string& runAsUser,
                                     platform::DWORD& error) override {
    // Noted before the start, so a start that fails is listed as well.
    asked.push_back(program);
    return real_.Start(hgtest::DataPath("harrowg9_stub.sh"), parameters, folder, runAsUser, error);
  }
  std::vector<std::string> asked;

 private:
  ProcessLauncher real_;
};

// Runs a whole scheduler window over a document and a launcher that the test can inspect. SetUp
// resets the shared scheduler state before the frame is built; tests then fill the document and
// the tree, call Shown() to show and pause the frame, and drive it by mouse and keyboard. The
// frame is given the document and the launcher, so it has to go before them: TearDown resets it,
// and frame_ is declared last for the same reason.
class PropertyDialogsGui : public testing::Test {
 protected:
  void SetUp() override {
    me_ = ResetSchedulerTestState();
    record_ = hgtest::Root() + "/stub_record";
    // Child processes inherit the environment, so this has to be set before the scheduler starts
    // anything.
    setenv("HG_STUB_RECORD", record_.c_str(), 1);
    frame_ = std::make_unique<SchedulerFrameWindow>(document_, launcher_);
    document_.OnNewDocument();
  }
  void TearDown() override {
    // wxWidgets deletes a destroyed frame later, from the event loop. The weak reference turns
    // null when that has happened, so waiting for it keeps this window from being found by the
    // next test.
    const wxWeakRef<wxFrame> window = frame_ ? frame_->Window() : nullptr;
    frame_.reset();
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !window; }));
    unsetenv("HG_STUB_RECORD");
  }

  std::string Recorded() const {
    // No file yet means that no start has written anything, which StubRuns turns into an empty
    // list.
    return std::filesystem::exists(record_) ? hgtest::ReadFile(record_) : std::string();
  }
  // The stand-in's record: each start's lines up to its "end".
  std::vector<std::vector<std::string>> StubRuns() const {
    std::vector<std::vector<std::string>> runs;
    std::istringstream lines(Recorded());
    std::vector<std::string> run;
    for (std::string line; std::getline(lines, line);) {
      // A run counts only once its "end" is read; lines after the last "end" are dropped, so a
      // record still being written is not taken for a finished start. For example "1000",
      // "/nightly", "--quiet", "end" gives one run of three lines.
      if (line != "end") {
        run.push_back(line);
        continue;
      }
      runs.push_back(run);
      run.clear();
    }
    return runs;
  }

  // Paused after it is shown, because the tree's and list's editing is available only then. It
  // returns a value, so it can use EXPECT but not ASSERT, which needs a void function.
  wxFrame& Shown() {
    frame_->ShowWindow();
    EXPECT_EQ(hgtest::WaitForWindow("Harrowgleam Scheduler"), frame_->Window());
    frame_->PauseScheduler();
    return *frame_->Window();
  }

  std::string me_;
  CSvDoc document_;
  std::string record_;
  StubMainProgramLauncher launcher_;
  std::unique_ptr<SchedulerFrameWindow> frame_;
};

TEST_F(PropertyDialogsGui, AScriptAddedFromEmptyTreeSpaceIsStoredOnResume) {
  Shown();
  wxTreeCtrl& tree = *frame_->Tree().Control();
  std::string boxText;
  bool monthlyLaidOut = false;
  // Set up before the double click further down, since these steps run while the dialog is open.
  // An ASSERT in here leaves only the lambda, not the test; the checks after the click catch steps
  // that broke off. ByInput: the Return typed at the end closes the dialog.
  hgtest::ModalScript steps(
      [&](wxDialog& dialog) {
        ASSERT_EQ(dialog.GetTitle(), "Add Script");
        ASSERT_TRUE(hgtest::FocusTopLevel("Add Script"));
        // Typed keys go to whatever has the focus, so the description box must have it before the
        // typing starts.
        ASSERT_TRUE(hgtest::RunEventsUntil(
            [&] { return wxWindow::FindFocus() == platform::FindDesignedControl(dialog, IDC_SCHD_DESCRIPTION); }));
        ASSERT_TRUE(hgtest::Xdotool("type --delay 20 'Weekly copy'"));
        auto* description = static_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog, IDC_SCHD_DESCRIPTION));
        // The keys arrive through the X server as events; going on sooner could leave part of the
        // text untyped.
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return description->GetValue() == "Weekly copy"; }));

        // Monthly: the ordinal list lies in the type area, right of "On the"; the daily boxes hide.
        Choose(dialog, IDC_SCHD_TYPE, 3);
        wxWindow* ordinal = platform::FindDesignedControl(dialog, IDC_SCHD_ORDINAL);
        // The rectangle is in dialog units, which depend on the dialog's font, so it is converted
        // instead of being compared with fixed pixels.
        const wxRect expected = platform::DialogRectToPixels(dialog, {62, 64, 60, 14});
        monthlyLaidOut = ordinal->IsShown() && ordinal->GetRect() == expected &&
                         !platform::FindDesignedControl(dialog, IDC_SCHD_EVERY_DAYS)->IsShown() &&
                         !platform::FindDesignedControl(dialog, IDC_SCHD_WEEKDAYS)->IsShown();
        wxImage screen;
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::CaptureScreen(dialog, screen); }));
        const std::string picture = hgtest::Root() + "/script_monthly.png";
        if (hgtest::SaveScreenshot(dialog, picture)) std::printf("screenshot: %s\n", picture.c_str());
        const std::string text = hgtest::ReadText(screen);
        for (const char* shown : {"the First", "Monday", "On day", "of month(s)", "Jan", "Dec"})
          EXPECT_NE(text.find(shown), std::string::npos) << shown << " in:\n" << text;
        // The daily type's label must be gone from the picture too, not only reported as hidden.
        EXPECT_EQ(text.find("day(s)"), std::string::npos) << text;

        // Weekly with no day: message 151, the dialog stays.
        hgtest::DialogAnswerer answerer;
        // The box is read just before its OK is pressed, as its text is gone afterwards. A text
        // once read is kept.
        answerer.Press({platform::IDOK}, [&] {
          if (boxText.empty()) boxText = ReadFrontBox(dialog);
          return true;
        });
        Choose(dialog, IDC_SCHD_TYPE, 2);
        ASSERT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
        // Both are needed: the box has been answered, and its text was read while it was up.
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return answerer.PendingAnswers() == 0 && !boxText.empty(); }));
        ASSERT_TRUE(dialog.IsShown());

        ASSERT_TRUE(hgtest::MouseAt(Middle(*platform::FindDesignedControl(dialog, IDC_SCHD_SUNDAY + 1))));
        auto* monday = static_cast<wxCheckBox*>(platform::FindDesignedControl(dialog, IDC_SCHD_SUNDAY + 1));
        // Return must not be sent before the day is checked, or the dialog would refuse once more
        // and stay open.
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return monday->GetValue(); }));
        // The message box took the keyboard focus, and Return has to reach the dialog.
        ASSERT_TRUE(hgtest::FocusTopLevel("Add Script"));
        ASSERT_TRUE(hgtest::Xdotool("key --clearmodifiers Return"));
      },
      hgtest::ModalScript::Ending::ByInput);

  // Empty space below the root: Add.
  const wxRect area = tree.GetScreenRect();
  // Ten pixels above the tree's lower edge lies no item. The two clicks come 80 ms apart, so that
  // they count as one double click.
  ASSERT_TRUE(hgtest::MouseAt(area.GetBottomLeft() + wxPoint(area.width / 2, -10), "click --repeat 2 --delay 80 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return steps.Ran() && document_.ScriptCount() == 1; }));
  EXPECT_FALSE(steps.LeftOpen());
  EXPECT_TRUE(monthlyLaidOut);
  EXPECT_NE(boxText.find("select at least one day of the week"), std::string::npos) << boxText;

  wxTreeItemIdValue cookie;
  EXPECT_EQ(tree.GetItemText(tree.GetFirstChild(tree.GetRootItem(), cookie)), "Weekly copy");
  // Resuming is what writes the schedule file, so it is read only after this.
  frame_->Run(ID_SCHED_RESUME);
  const std::string file = hgtest::ReadFile(platform::ToPosixPath(GetScheduleFilePath()));
  for (const char* line : {"Count=1", "Description=Weekly copy", "Type=2", "Data1=1", "Data2=2"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " in:\n" << file;
}

TEST_F(PropertyDialogsGui, DoubleClickingAScriptEditsItAndCancelKeepsIt) {
  auto script = std::make_unique<CSvScript>();
  script->description = "Daily copy";
  script->type = kDaily;
  script->SetData(1, 150);
  // The document and the tree are filled separately, and the tree finds a script by its position,
  // so both need the same scripts in the same order.
  document_.InsertScript(std::move(script), -1);
  frame_->Tree().InsertScriptItem("Daily copy", 1, false);
  Shown();
  wxTreeCtrl& tree = *frame_->Tree().Control();
  tree.ExpandAll();
  wxTreeItemIdValue cookie;
  const wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie);
  wxRect label;
  // An item has no rectangle until it is visible, so the root is expanded first and the layout
  // awaited.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetBoundingRect(item, label, true); }));

  std::string shownDays;
  hgtest::ModalScript steps([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Script Properties");
    shownDays = static_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog, IDC_SCHD_EVERY_DAYS))->GetValue().utf8_string();
    ASSERT_TRUE(hgtest::FocusTopLevel("Script Properties"));
    ASSERT_TRUE(hgtest::Xdotool("key --clearmodifiers Escape"));
  }, hgtest::ModalScript::Ending::ByInput);
  // The label's rectangle is relative to the tree; the mouse needs screen coordinates.
  ASSERT_TRUE(hgtest::MouseAt(tree.ClientToScreen(label.GetPosition() + wxPoint(label.width / 2, label.height / 2)),
                              "click --repeat 2 --delay 80 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return steps.Ran(); }));
  // The steps end when Escape is sent, not when the dialog has closed, so its closing is awaited
  // separately.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return OtherDialog(nullptr) == nullptr; }));
  EXPECT_FALSE(steps.LeftOpen());
  // The box shows 1 for the stored 150, yet after Cancel the script still holds 150: what the
  // dialog displays must not reach the script without OK.
  EXPECT_EQ(shownDays, "1");
  EXPECT_EQ(document_.ScriptCount(), 1);
  EXPECT_EQ(document_.GetScript(0)->Data(1), 150);

  // While the scheduler runs nothing opens.
  frame_->ResumeScheduler();
  EXPECT_FALSE(frame_->Tree().CanRun(ID_SCHED_ADD));
  EXPECT_FALSE(frame_->Tree().CanRun(ID_SCHED_PROPERTIES));
}

TEST_F(PropertyDialogsGui, ATaskAddedFromTheListRunsAtTheScriptsNextPass) {
  auto script = std::make_unique<CSvScript>();
  script->description = "Now";
  script->type = kOnce;
  // Today's midnight has already passed whenever the test runs, so the script is due at the first
  // pass.
  script->startTime = script->startDate = LocalMidnight(std::time(nullptr));
  document_.InsertScript(std::move(script), -1);
  frame_->Tree().InsertScriptItem("Now", 1, false);
  // The list adds its task to the current script, so one has to be selected before the dialog is
  // opened.
  document_.SelectScript(0);
  Shown();
  const std::string stub = hgtest::DataPath("harrowg9_stub.sh");

  std::string refusal;
  hgtest::ModalScript steps([&](wxDialog& shown) {
    // Nothing checks this cast; it holds because the double click in the list opens the task
    // dialog.
    auto& dialog = static_cast<CSchdPropDlg&>(shown);
    hgtest::DialogAnswerer answerer;
    answerer.Press({platform::IDOK}, [&] {
      if (wxDialog* box = OtherDialog(&dialog)) refusal = hgtest::WindowTexts(*box);
      return true;
    });
    EXPECT_EQ(dialog.GetTitle(), "Add Task");
    const auto set = [&](wxWindow& page, int control, const std::string& text) {
      static_cast<wxTextCtrl*>(platform::FindDesignedControl(page, control))->SetValue(wxString::FromUTF8(text));
    };
    ASSERT_TRUE(hgtest::FocusTopLevel("Add Task"));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 'Copy step'"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] {
      return static_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog.ProgramPage(), IDC_TASK_DESCRIPTION))
                 ->GetValue() == "Copy step";
    }));
    set(dialog.ProgramPage(), IDC_TASK_COMMAND, stub + "/missing");
    // The command is a path below a file, which can't exist, so OK is refused and the dialog stays
    // open for the correction.
    ASSERT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return answerer.PendingAnswers() == 0; }));
    EXPECT_NE(refusal.find("Please enter a valid command for this task."), std::string::npos) << refusal;
    set(dialog.ProgramPage(), IDC_TASK_COMMAND, stub + "  ");
    set(dialog.ProgramPage(), IDC_TASK_PARAMETERS, "/nightly --quiet");
    auto* sheet = static_cast<wxNotebook*>(dialog.ProgramPage().GetParent());
    sheet->SetSelection(1);
    // The options page's controls are used only after the page has been shown; the click below
    // needs them on screen.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return dialog.OptionsPage().WasShown(); }));
    ASSERT_TRUE(hgtest::MouseAt(Middle(*platform::FindDesignedControl(dialog.OptionsPage(), IDC_TASK_WAIT))));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] {
      return static_cast<wxCheckBox*>(platform::FindDesignedControl(dialog.OptionsPage(), IDC_TASK_WAIT))->GetValue();
    }));
    wxImage screen;
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::CaptureScreen(dialog, screen); }));
    const std::string picture = hgtest::Root() + "/task_options.png";
    if (hgtest::SaveScreenshot(dialog, picture)) std::printf("screenshot: %s\n", picture.c_str());
    const std::string text = hgtest::ReadText(screen);
    EXPECT_NE(text.find("Wait for completion"), std::string::npos) << text;
    ASSERT_TRUE(hgtest::FocusTopLevel("Add Task"));
    ASSERT_TRUE(hgtest::Xdotool("key --clearmodifiers Return"));
  }, hgtest::ModalScript::Ending::ByInput);

  CSchdList& list = *frame_->List().Control();
  const wxRect area = list.GetScreenRect();
  // Below the rows, above the scroll bar.
  ASSERT_TRUE(hgtest::MouseAt(area.GetPosition() + wxPoint(area.width / 2, area.height * 3 / 4),
                              "click --repeat 2 --delay 80 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return steps.Ran() && document_.GetTask(0, 0) != nullptr; }));
  EXPECT_FALSE(steps.LeftOpen());
  const CSvTask& task = *document_.GetTask(0, 0);
  EXPECT_EQ(task.description, "Copy step");
  // The command was entered with two trailing spaces and is stored without them.
  EXPECT_EQ(task.command, stub);
  EXPECT_EQ(task.wait, 1);
  EXPECT_EQ(list.GetRowText(0, 1), "Copy step");

  frame_->ResumeScheduler();
  // Sent straight to the heartbeat window, so the pass runs now instead of when the timer next
  // fires.
  platform::SendMessage(frame_->GetHeartbeat().Handle(), platform::WM_TIMER, kHeartbeatTimer, 0);
  // The main program (here its stand-in) started as this user with the task's parameters.
  ASSERT_EQ(launcher_.asked, std::vector<std::string>{GetMainProgramPath()});
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !StubRuns().empty(); })) << Recorded();
  const std::vector<std::vector<std::string>> runs = StubRuns();
  ASSERT_EQ(runs.size(), 1u);
  // The parameter text is split at the space into two arguments, which follow the user id in the
  // record.
  EXPECT_EQ(runs[0], (std::vector<std::string>{std::to_string(geteuid()), "/nightly", "--quiet"}));
}

}  // namespace
}  // namespace hgmsche

namespace hgmsche {
namespace {

TEST_F(PropertyDialogsGui, AnUnvisitedOptionsPageAndTheWeekdaysChoiceKeepWhatTheyShould) {
  CSvTask task;
  task.description = "Old";
  task.command = hgtest::DataPath("harrowg9_stub.sh");
  task.endTask = 1;
  task.endTaskHrs = 2;
  task.wait = 1;
  // The steps press OK without opening the options page, so that page has no values of its own to
  // store.
  hgtest::ModalScript programOnly([&](wxDialog& dialog) {
    static_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog, IDC_TASK_DESCRIPTION))->SetValue("New");
    ASSERT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
  });
  CSchdPropDlg properties(frame_->Window());
  // The dialog edits the caller's task through this pointer, so it is set before ShowModal and the
  // task must outlive the dialog.
  properties.m_pTask = &task;
  EXPECT_EQ(properties.ShowModal(), platform::IDOK);
  EXPECT_TRUE(programOnly.Ran());
  EXPECT_EQ(task.description, "New");
  // These must still be the values set above; an options page that was never visited may not
  // overwrite them with its blank state.
  EXPECT_EQ(task.endTask, 1);
  EXPECT_EQ(task.endTaskHrs, 2);
  EXPECT_EQ(task.wait, 1);

  // "Weekdays" disables the days box and stores {0, 1}; reopened, it is checked with 1 shown.
  CSvScript script;
  script.description = "Daily copy";
  script.type = kDaily;
  script.SetData(1, 4);
  bool daysBoxDisabled = false;
  hgtest::ModalScript weekdays([&](wxDialog& dialog) {
    ASSERT_TRUE(hgtest::PressControl(dialog, IDC_SCHD_WEEKDAYS));
    // Read while the dialog is open, right after the press, because the control is of no use once
    // ShowModal has returned.
    daysBoxDisabled = !platform::FindDesignedControl(dialog, IDC_SCHD_EVERY_DAYS)->IsEnabled();
    ASSERT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
  });
  CSvSchdDlg edit(frame_->Window());
  edit.m_pScript = &script;
  EXPECT_EQ(edit.ShowModal(), platform::IDOK);
  EXPECT_TRUE(daysBoxDisabled);
  EXPECT_EQ(script.Data(1), 0);
  EXPECT_EQ(script.Data(2), 1);
  std::string days;
  bool weekdaysChecked = false;
  hgtest::ModalScript reopened([&](wxDialog& dialog) {
    days = static_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog, IDC_SCHD_EVERY_DAYS))->GetValue().utf8_string();
    weekdaysChecked = static_cast<wxRadioButton*>(platform::FindDesignedControl(dialog, IDC_SCHD_WEEKDAYS))->GetValue();
  });
  // A new dialog on the same script, so what it shows comes from the stored data and not from
  // controls left over from the first.
  CSvSchdDlg again(frame_->Window());
  again.m_pScript = &script;
  again.ShowModal();
  EXPECT_TRUE(weekdaysChecked);
  EXPECT_EQ(days, "1");
}

}  // namespace
}  // namespace hgmsche
