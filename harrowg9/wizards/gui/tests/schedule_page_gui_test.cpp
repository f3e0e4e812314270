// The schedule page on a display, as a user meets it in the schedule-only wizard of a saved task:
// the box ticked, "Daily" chosen, 02:30 typed into the time picker; Finish writes the schedule
// into the task script and registers it with the real user scheduler.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/timectrl.h>

#include <ctime>
#include <filesystem>
#include <tuple>

#include "controls/gui/control_windows.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/scheduling/tests/scheduler_test_support.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_schedule.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "harrowg9/wizards/add_wizard_schedule.h"
#include "harrowg9/wizards/add_wizard_summary.h"
#include "harrowg9/wizards/gui/task_wizard_windows.h"
#include "harrowg9/wizards/task_destination_text.h"
#include "harrowg9/wizards/task_wizard.h"
#include "harrowg9/wizards/task_wizard_context.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/process/user_info.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;


// Drives the real schedule-only wizard from Next to Finish and then checks what it left on disk.
// SetUp points the process-wide folders, program name and user at a fresh temporary tree.
// SaveAndLoadTask puts an unscheduled task there, and the test runs the wizard over it with real
// key presses. The results are read back from the task script and the scheduler's state file, not
// from the job in memory.
class SchedulePageWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryKey("Brindlecot");
    SetProfileName("Harrowgleam\\9.00");
    InstallControlWindows();
    InstallTaskWizardWindows();
    folder_ = hgtest::MakeTempDir("schedule");
    for (const char* sub : {"scripts", "backups", "data"}) std::filesystem::create_directories(folder_ + "/" + sub);
    SetProcessFolder(ProcessFolder::ScriptFolderPath, Windows("scripts"));
    SetProcessFolder(ProcessFolder::BackupFolderPath, Windows("backups"));
    // The program folder is taken from where the hgmSche binary lies, as a Windows path, while
    // scripts and backups stay in the temporary tree.
    ProgramFolder = ToWindowsPath(std::filesystem::path(hgtest::BinPath("hgmSche")).parent_path().string());
    ProgramFileName = "Harrowg9";
    std::string user;
    GetUserName(user);
    AssignUserName(user);
    // The context is shared by the whole process, so it is reset to defaults to keep an earlier
    // wizard run from leaking into this one.
    CurrentTaskWizardContext() = TaskWizardContext{};
    owner = new wxFrame(nullptr, wxID_ANY, "Owner");
    owner->Show();
  }
  // The frame is released through Destroy, the wxWidgets way for top-level windows, not by delete.
  // Finish registers the task with a real scheduler, which is told to quit so that it does not
  // outlast the test.
  void TearDown() override {
    owner->Destroy();
    test::QuitUserScheduler();
  }

  std::string Windows(const std::string& relative) const { return ToWindowsPath(folder_ + "/" + relative); }

  // A saved unscheduled task "Docs", loaded as the schedule command loads it.
  void SaveAndLoadTask(CTaskJob& job, std::string& target) {
    // The task is built in a separate job, so whatever the caller's job holds after loading came
    // through the script on disk. Results go out by reference because ASSERT_EQ needs a function
    // returning void.
    CTaskJob saved;
    saved.Reset();
    saved.CreatePages();
    saved.m_strTaskName = "Docs";
    saved.m_strScriptPath = Windows("scripts/Docs.hgs");
    saved.m_strSources = "\"" + Windows("data") + "\\*.*\"";
    ASSERT_EQ(WriteTaskScript(saved.m_strScriptPath, saved, Windows("backups/Docs.zip")), 1);
    job.Reset();
    job.CreatePages();
    job.m_strScriptPath = saved.m_strScriptPath;
    ASSERT_EQ(LoadTaskScript(saved.m_strScriptPath, target, job, nullptr), 1);
  }

  wxFrame* owner = nullptr;
  std::string folder_;
};

TEST_F(SchedulePageWindow, AUserSchedulesASavedTaskDailyAtHalfPastTwo) {
  // Whatever the prompter reports through this callback becomes a test failure. The one answer
  // expected, IDNO to the stopped-scheduler message, is queued before the wizard runs.
  auto prompter = std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scoped(prompter);
  prompter->AnswerMessageBox(IDNO, "The scheduler was stopped.");
  CTaskJob job;
  std::string loaded;
  SaveAndLoadTask(job, loaded);
  TaskDestinationText destination(loaded);
  TaskWizardPageMakers makers;
  // Only the schedule and summary makers are filled in. The summary maker ignores its third
  // argument and passes 0 instead.
  makers.schedule = [](CTaskJob& scheduled) { return std::make_unique<CAddWizardPage21>(scheduled); };
  makers.summary = [](TaskDestinationText& text, CTaskJob& scheduled, int, int scheduleOnly) {
    return std::make_unique<CAddWizardPage3>(text, scheduled, 0, scheduleOnly, TaskFinishLinks{});
  };
  TaskWizard wizard(TaskWizardVariant::ScheduleOnly, destination, job, 0, makers);

  std::string read;
  bool weekdaysHidden = false;
  bool dailyShown = false;
  // The script has to exist before Run, which returns only when the dialog ends. An ASSERT inside
  // the lambda leaves just the lambda, so the checks after Run still execute; the captured
  // variables carry the findings out to them.
  hgtest::ModalScript script([&](wxDialog& dialog) {
    ASSERT_TRUE(hgtest::PressControl(dialog, static_cast<int>(ID_WIZNEXT)));
    auto* scheduleOn = dynamic_cast<wxCheckBox*>(hgtest::FindShownControl(dialog, 1076));
    ASSERT_NE(scheduleOn, nullptr);
    EXPECT_FALSE(scheduleOn->GetValue());
    auto* kinds = dynamic_cast<wxChoice*>(hgtest::FindShownControl(dialog, 1001));
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->GetStringSelection(), "Once");
    EXPECT_EQ(hgtest::FindShownControl(dialog, 1004), nullptr) << "Once shows no kind controls";

    // xdotool sends keys to whichever window has the focus, so the page must be on screen and its
    // window focused before any key is sent.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return scheduleOn->IsShownOnScreen(); }));
    dialog.Update();
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    hgtest::SaveScreenshot(dialog, hgtest::Root() + "/schedule-once.png");
    // The box ticked from the keyboard.
    scheduleOn->SetFocus();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return scheduleOn->HasFocus(); }));
    ASSERT_TRUE(hgtest::Xdotool("key space"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return scheduleOn->GetValue(); }));

    // "Daily" from the list, as the user's pick delivers it.
    kinds->SetSelection(1);
    // SetSelection changes the choice without sending wxEVT_CHOICE, so the event is built by hand.
    // ProcessEvent handles it before returning, and the page's controls can be checked straight
    // away.
    wxCommandEvent picked(wxEVT_CHOICE, kinds->GetId());
    picked.SetEventObject(kinds);
    picked.SetInt(1);
    kinds->GetEventHandler()->ProcessEvent(picked);
    dailyShown = hgtest::FindShownControl(dialog, 1004) != nullptr && hgtest::FindShownControl(dialog, 1036) != nullptr;
    weekdaysHidden = hgtest::FindShownControl(dialog, 32953) == nullptr;

    // The time proposed is the next whole hour, still to come when the task is saved; the user
    // types another, field by field: hours, minutes, seconds.
    auto* time = dynamic_cast<wxTimePickerCtrl*>(hgtest::FindShownControl(dialog, 1035));
    ASSERT_NE(time, nullptr);
    // Squeezed below its own height, the field's arrows and digits are cut.
    EXPECT_GE(time->GetSize().y, time->GetBestSize().y);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int proposedHour = -1, proposedMinute = -1, proposedSecond = -1;
    time->GetTime(&proposedHour, &proposedMinute, &proposedSecond);
    EXPECT_EQ(std::make_tuple(proposedMinute, proposedSecond), std::make_tuple(0, 0));
    // An hour that turned since the page opened has already passed.
    EXPECT_TRUE(proposedHour == (local.tm_hour + 1) % 24 || (proposedHour == local.tm_hour && local.tm_min == 0))
        << proposedHour;
    time->SetFocus();
    // The picker may hand the focus to a child window, so a focused child counts as well.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] {
      const wxWindow* focus = wxWindow::FindFocus();
      return focus == time || (focus && focus->GetParent() == time);
    }));
    // Home comes first so that typing starts at the hours; the digits 02, 30 and 00 then fill the
    // three fields in turn.
    ASSERT_TRUE(hgtest::Xdotool("key Home"));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 60 023000"));
    int hour = -1, minute = -1, second = -1;
    // Keys arrive through the event queue, so the value is polled until it reads 2:30:00. The
    // starting -1 values show in the message if no time was ever read.
    EXPECT_TRUE(hgtest::RunEventsUntil([&] {
      time->GetTime(&hour, &minute, &second);
      return hour == 2 && minute == 30 && second == 0;
    })) << hour << ":" << minute << ":" << second;

    dialog.Update();
    wxImage shot;
    // The page must be captured before Next replaces it. If the capture fails, the text stays
    // empty and the word checks after Run fail.
    if (hgtest::CaptureScreen(dialog, shot)) read = hgtest::ReadText(shot);
    hgtest::SaveScreenshot(dialog, hgtest::Root() + "/schedule-daily.png");
    ASSERT_TRUE(hgtest::PressControl(dialog, static_cast<int>(ID_WIZNEXT)));
    ASSERT_NE(hgtest::FindShownControl(dialog, 1171), nullptr) << "the summary follows";
    EXPECT_TRUE(hgtest::PressControl(dialog, static_cast<int>(ID_WIZFINISH)));
  });
  EXPECT_EQ(wizard.Run(WindowHandleOf(owner)), static_cast<int>(ID_WIZFINISH));
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_TRUE(dailyShown);
  EXPECT_TRUE(weekdaysHidden);
  for (const char* shown : {"Schedule backup", "Daily", "Weekdays", "Starting time", "02:30"})
    EXPECT_NE(read.find(shown), std::string::npos) << shown << " in:\n" << read;

  const std::string scriptPath = Windows("scripts/Docs.hgs");
  const std::optional<ScheduleRecord> schedule = ReadTaskSchedule(scriptPath);
  ASSERT_TRUE(schedule.has_value());
  EXPECT_EQ(schedule->scheduleOn, 1);
  EXPECT_EQ(schedule->kind, 1);
  // Minutes sit from bit 5 and hours from bit 11, so 02:30 is 960 + 4096 = 5056, with the seconds
  // bits zero.
  EXPECT_EQ(schedule->startTime, 30 << 5 | 2 << 11);
  EXPECT_EQ(schedule->pattern[0], 1) << "every day";
  EXPECT_EQ(schedule->runInUserSession, 1);

  const auto entries = test::EntriesNamed(test::FindStateFile("main9.bsl"), scriptPath);
  // Exactly one entry may carry this script path; none means nothing was registered, two a
  // duplicate.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].script.at("Type"), "1");
  // StartTime is text holding seconds since the epoch. It is turned into local time because the
  // user typed a local hour; the date is not checked.
  const std::time_t start = std::stoll(entries[0].script.at("StartTime"));
  std::tm local{};
  localtime_r(&start, &local);
  EXPECT_EQ(local.tm_hour, 2);
  EXPECT_EQ(local.tm_min, 30);
}

}  // namespace
}  // namespace harrowg9
