// The user scheduler's window as a user meets it: the script tree and the task list filled by
// the main program's requests and by the schedule file, the views locked while the scheduler
// runs, tasks and scripts copied, pasted and moved from the menus and keys, and the window's
// place kept in the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include "hgmsche/core/gui/button_st.h"
#include "hgmsche/core/gui/schedule_menus.h"
#include "hgmsche/core/gui/scheduler_frame_window.h"
#include "hgmsche/core/gui/scheduler_tool_bar.h"
#include "hgmsche/core/help_contents.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_messages.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgmsche/core/script_ownership.h"
#include "hgmsche/core/task_process.h"
#include "hgmsche/core/tests/counting_launcher.h"
#include "hgmsche/core/tests/scheduler_test_state.h"
#include "hgmsche/core/tray_menu_scripts.h"
#include "hgtest/test_root.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/window_manager.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_launcher.h"
#include "platform/process/user_info.h"
#include "platform/registry/app_profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_box.h"
#include "records/schedule_request.h"

namespace hgmsche {
namespace {

// Drives a scheduler frame over a real document, with a launcher that counts starts instead of
// making them. Tests fill the document through Add and AddTasks, put the window on screen with
// Shown where they need it, then act by command, by window message or by real keys and mouse. The
// outcome is read back from the views with TreeTexts and ListTexts and compared with the document,
// the launcher, the log or the profile. Input through the display server arrives later, so such
// steps run events until the change shows; commands and sent messages are checked straight after
// the call. A test that needs a frame built from other stored values calls Close before it makes
// its own.
class SchedulerWindowsGui : public testing::Test {
 protected:
  // The state is reset before anything else is built, and the reset hands back the user's name
  // that Add turns into the default owner key. The frame is made before OnNewDocument, so it is
  // already there when the document starts afresh.
  void SetUp() override {
    me_ = ResetSchedulerTestState();
    folder_ = hgtest::MakeTempDir("tasks");
    frame_ = std::make_unique<SchedulerFrameWindow>(document_, launcher_);
    document_.OnNewDocument();
  }
  void TearDown() override { Close(); }

  // The window goes at the next idle time; the next test must not find it.
  void Close() {
    // The weak reference is taken before the frame object goes, since nobody could be asked for
    // the window afterwards. wx empties it when the window is really destroyed, which ends the
    // wait below. With no frame it is empty from the start, so TearDown after a test's own Close
    // returns at once.
    const wxWeakRef<wxFrame> window = frame_ ? frame_->Window() : nullptr;
    frame_.reset();
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !window; }));
  }

  // An add request of the main program: the script's key is the task-script path and the owner
  // key; its one task is named after the script.
  void Add(const std::string& name, const std::string& owner = "", std::int32_t prompt = 0,
           std::int32_t type = kDaily) {
    ScheduleRequest request;
    request.prompt = prompt;
    // The quoted path becomes the whole command line of a started script, because the command is
    // 0: AStartPromptWithoutAnAnswerStartsTheScript expects exactly this text from the launcher.
    request.parameters = "\"" + platform::ToWindowsPath(folder_ + "/" + name) + "\"";
    request.command = 0;
    request.ownerKey = owner.empty() ? MakeOwnerKey(me_) : owner;
    request.scriptPath = platform::ToWindowsPath(folder_ + "/" + name);
    // A script that asks first, or runs once, is due today; the others only in years.
    const LocalTimeParts today = ToLocalParts(std::time(nullptr));
    // The date is packed into 16 bits: day in bits 0 to 4, month from bit 5, years since 1980 from
    // bit 9. The first of January 2030 gives 1 | 32 | 50 << 9, which is 25633.
    request.startDate = prompt || type == kOnce
                            ? static_cast<std::uint16_t>(today.day | today.month << 5 | (today.year - 1980) << 9)
                            : static_cast<std::uint16_t>(1 | 1 << 5 | (2030 - 1980) << 9);
    request.scheduleType = type;
    request.scheduleData[0] = 1;
    request.taskDescription = name + " task";
    // The request goes in as serialized bytes and not as a struct, so the document's own reading
    // of the record is tested along with the adding.
    std::vector<std::uint8_t> bytes(kScheduleRequestSize);
    SerializeScheduleRequest(request, std::span<std::uint8_t, kScheduleRequestSize>(bytes.data(), kScheduleRequestSize));
    // Set at midnight, before today's start time.
    ASSERT_EQ(document_.AddScheduleRequest(bytes, LocalMidnight(std::time(nullptr))), 1);
  }

  // Index -1 appends, and the tasks go to the document's current script, which after Add is the
  // script just added. Add("Weekly.hgs") and AddTasks(2) thus give "Weekly.hgs task", "Step 0",
  // "Step 1". A test that wants the steps in a middle script calls this before it adds the next
  // one.
  void AddTasks(int count) {
    for (int n = 0; n < count; ++n) {
      auto task = std::make_unique<CSvTask>();
      task->description = "Step " + std::to_string(n);
      task->command = "step" + std::to_string(n);
      document_.InsertTask(std::move(task), -1);
    }
  }

  // The root's text comes first, then its direct children in the order shown; a tree without a
  // root gives an empty vector. Deeper levels are not walked. The cookie carries the position from
  // one GetNextChild to the next.
  std::vector<std::string> TreeTexts() {
    std::vector<std::string> texts;
    wxTreeCtrl& tree = *frame_->Tree().Control();
    const wxTreeItemId root = tree.GetRootItem();
    if (!root.IsOk()) return texts;
    texts.push_back(tree.GetItemText(root).utf8_string());
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(root, cookie); item.IsOk(); item = tree.GetNextChild(root, cookie))
      texts.push_back(tree.GetItemText(item).utf8_string());
    return texts;
  }

  // Column 1 holds the task's description, so the result can be compared with the descriptions in
  // the document row by row.
  std::vector<std::string> ListTexts() {
    std::vector<std::string> texts;
    CSchdList& list = *frame_->List().Control();
    for (long row = 0; row < list.GetItemCount(); ++row) texts.push_back(list.GetRowText(static_cast<int>(row), 1));
    return texts;
  }

  // The window is looked up by its title and then compared with the frame's own, which would
  // reveal a window left over from an earlier test. The check is an EXPECT because the ASSERT
  // macros need a function that returns void.
  wxFrame& Shown() {
    frame_->ShowWindow();
    wxWindow* window = hgtest::WaitForWindow("Harrowgleam Scheduler");
    EXPECT_EQ(window, frame_->Window());
    return *frame_->Window();
  }

  // The top-level window must have the display's focus first, as real keys go to whichever window
  // holds it. SetFocus may take effect only after more events, so the wait ends when wx itself
  // names the control.
  void Focus(wxWindow& control) {
    ASSERT_TRUE(hgtest::FocusTopLevel("Harrowgleam Scheduler"));
    control.SetFocus();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == &control; }));
  }

  // Real keys, sent to the scheduler's window with the focus on the control.
  void Keys(wxWindow& control, const std::string& keys) {
    Focus(control);
    // Modifiers held down at that moment are released for the key, so that a plain "Down" is not
    // taken for a combination.
    ASSERT_TRUE(hgtest::Xdotool("key --clearmodifiers " + keys));
  }

  std::string me_;
  std::string folder_;
  CSvDoc document_;
  CountingLauncher launcher_;
  // Declared after the document and the launcher it is built on: members are destroyed in reverse
  // order, so the frame goes before them.
  std::unique_ptr<SchedulerFrameWindow> frame_;
};

// One path under two owner keys makes two scripts, as a script's key is owner and path together.
// The tree shows that joined key, while the list holds the tasks of the current script alone and
// so has one row.
TEST_F(SchedulerWindowsGui, RequestsFillTheTreeAndTheWindowShowsThem) {
  Add("Daily.hgs", "Harrowgleamann");
  Add("Daily.hgs", "Harrowgleambob");
  const std::string path = platform::ToWindowsPath(folder_ + "/Daily.hgs");
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"Scripts", "Harrowgleamann" + path, "Harrowgleambob" + path}));
  EXPECT_EQ(ListTexts(), std::vector<std::string>{"Daily.hgs task"});

  wxFrame& window = Shown();
  const std::string picture = hgtest::Root() + "/scheduler_window.png";
  ASSERT_TRUE(hgtest::SaveScreenshot(window, picture));
  EXPECT_GT(std::filesystem::file_size(picture), 0u);
  std::printf("screenshot: %s\n", picture.c_str());
  wxImage screen;
  // The words are read from a picture of the screen, so this checks what was drawn and not merely
  // what the controls hold.
  ASSERT_TRUE(hgtest::CaptureScreen(window, screen));
  const std::string text = hgtest::ReadText(screen);
  for (const char* expected : {"Scripts", "Description", "Status", "Daily.hgs task", "File", "Edit"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;

  // The document is cleared directly, with no refresh asked of the views: they have to follow by
  // themselves, and the "Scripts" root has to remain.
  document_.ClearAllSchedules();
  EXPECT_EQ(TreeTexts(), std::vector<std::string>{"Scripts"});
  EXPECT_TRUE(ListTexts().empty());
}

TEST_F(SchedulerWindowsGui, RunningLocksTheViewsAndTheirCommands) {
  Add("Weekly.hgs");
  AddTasks(2);
  CSchdList& list = *frame_->List().Control();
  Shown();
  frame_->PauseScheduler();
  // The middle one of three rows could be removed, copied or moved either way, so the selection
  // gives no reason for the refusals checked after the resume.
  frame_->List().SelectRow(1);
  // The idle-time updates of menu entries and tools leave the views as the pause left them.
  wxTheApp->ProcessIdle();
  EXPECT_TRUE(list.IsEnabled());
  EXPECT_TRUE(frame_->Tree().Control()->IsEnabled());
  EXPECT_TRUE(frame_->CanRun(ID_SCHED_RESUME));
  EXPECT_FALSE(frame_->CanRun(ID_SCHED_PAUSE));

  frame_->ResumeScheduler();
  EXPECT_FALSE(list.IsEnabled());
  EXPECT_FALSE(frame_->Tree().Control()->IsEnabled());
  EXPECT_TRUE(frame_->CanRun(ID_SCHED_PAUSE));
  for (const int command : {ID_SCHED_REMOVE, ID_SCHED_CUT, ID_SCHED_COPY, ID_SCHED_MOVE_UP, ID_SCHED_MOVE_DOWN})
    EXPECT_FALSE(frame_->CanRun(command)) << command;
  // The keypad's "-" reaches a locked list only through the code: it removes nothing.
  wxKeyEvent minus(wxEVT_KEY_DOWN);
  minus.m_keyCode = WXK_NUMPAD_SUBTRACT;
  // ProcessEvent runs the handlers before it returns, so the row count can be checked at once,
  // where a real key would need a wait.
  list.GetEventHandler()->ProcessEvent(minus);
  EXPECT_EQ(list.GetItemCount(), 3);

  // Paused, the keypad's "-" removes the selected task.
  frame_->Run(ID_SCHED_PAUSE);
  EXPECT_TRUE(list.IsEnabled());
  frame_->List().SelectRow(1);
  Keys(list, "KP_Subtract");
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list.GetItemCount() == 2; }));
  // Row 1 was "Step 0", so the script's own task and "Step 1" remain. The document's count is
  // checked too, since a row removed from the list alone would look the same here.
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Weekly.hgs task", "Step 1"}));
  EXPECT_EQ(document_.GetScript(0)->TaskCount(), 2);
  EXPECT_TRUE(document_.IsModified());
}

TEST_F(SchedulerWindowsGui, ATaskCopiedToAnotherScriptIsAppendedThere) {
  Add("First.hgs");
  Add("Second.hgs");
  CSchdList& list = *frame_->List().Control();
  Shown();
  // The tree's item and the document's current script are both put on the first script. Second.hgs
  // was added last, and the Down key later must start from the first item to arrive at the second.
  frame_->Tree().SelectScriptItem(0);
  document_.SelectScript(0);
  frame_->List().SelectRow(0);
  Keys(list, "ctrl+c");
  // The copy is made only when the key event is handled. Moving on before Paste is allowed could
  // change the script before the task was taken.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return frame_->List().CanRun(ID_SCHED_PASTE); }));

  // The user goes down the tree to the second script and pastes there.
  wxTreeCtrl& tree = *frame_->Tree().Control();
  Keys(tree, "Down");
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return document_.CurrentScript() == 1; }));
  EXPECT_EQ(ListTexts(), std::vector<std::string>{"Second.hgs task"});
  Keys(list, "ctrl+v");
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list.GetItemCount() == 2; }));
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Second.hgs task", "First.hgs task"}));
  // With two arguments GetTask takes the script and then the task, so this is the second row of
  // Second.hgs. With one argument, as in the tests below, it reads the current script.
  const CSvTask& pasted = *document_.GetTask(1, 1);
  EXPECT_EQ(pasted.description, "First.hgs task");
  EXPECT_EQ(pasted.command, document_.GetTask(0, 0)->command);
  EXPECT_EQ(pasted.parameters, document_.GetTask(0, 0)->parameters);
  // The source still has its task: this was a copy and not a move.
  EXPECT_EQ(document_.GetScript(0)->TaskCount(), 1);
}

TEST_F(SchedulerWindowsGui, ATaskRowDraggedBelowTheRowsMovesTheTaskToTheEnd) {
  Add("Drag.hgs");
  AddTasks(2);
  Shown();
  frame_->PauseScheduler();
  CSchdList& list = *frame_->List().Control();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list.IsShownOnScreen() && list.IsEnabled(); }));
  // The rows are measured before the button goes down, so the targets of the drag do not depend on
  // anything the list changes while dragging.
  const wxRect first = list.GetRowRect(0);
  const wxRect last = list.GetRowRect(2);
  ASSERT_FALSE(first.IsEmpty());
  ASSERT_TRUE(hgtest::MouseAt(list.ClientToScreen(wxPoint(60, first.y + first.height / 2)), "mousedown 1"));
  // The capture shows that the list has handled the press. Pointer moves sent earlier might not
  // count as part of a drag.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list.HasCapture(); }));
  // The pointer goes down in three steps, each a row height further below the last row, as a hand
  // would move it. With rows 20 high and the last one at y 40, its bottom is 59 and the steps are
  // at 79, 99 and 119. The button is released beneath all rows, which means the end of the list.
  for (const int step : {1, 2, 3}) {
    ASSERT_TRUE(hgtest::MouseAt(list.ClientToScreen(wxPoint(60, last.GetBottom() + step * last.height)), ""));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list.IsDragging(); }));
  }
  ASSERT_TRUE(hgtest::Xdotool("mouseup 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !list.IsDragging(); }));

  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Step 0", "Step 1", "Drag.hgs task"}));
  EXPECT_EQ(document_.GetTask(0)->description, "Step 0");
  EXPECT_EQ(document_.GetTask(2)->description, "Drag.hgs task");
  EXPECT_EQ(document_.GetScript(0)->TaskCount(), 3);
  EXPECT_TRUE(document_.IsModified());

  // The schedule file keeps the order the user sees.
  const std::string file = hgtest::Root() + "/main9.bsl";
  ASSERT_EQ(document_.WriteSchedule(file), 1);
  CSvDoc reloaded;
  ASSERT_TRUE(reloaded.LoadSchedule(file));
  // A loaded document is asked for its tasks through the one-argument GetTask, which reads the
  // current script, so that script is chosen first.
  reloaded.SelectScript(0);
  ASSERT_EQ(reloaded.GetScript(0)->TaskCount(), 3);
  EXPECT_EQ(reloaded.GetTask(0)->description, "Step 0");
  EXPECT_EQ(reloaded.GetTask(2)->description, "Drag.hgs task");
}

TEST_F(SchedulerWindowsGui, MovesKeepTheSelectionAndTheDocumentInStep) {
  Add("One.hgs");
  Add("Two.hgs");
  AddTasks(2);
  Add("Three.hgs");
  Shown();

  // Tasks: Move Up on the second of three swaps the first two.
  document_.SelectScript(1);
  frame_->Tree().SelectScriptItem(1);
  // The focus decides what a command acts on: with the list focused Move Up moves a task, and with
  // the tree focused, further down, the same command moves a script.
  Focus(*frame_->List().Control());
  frame_->List().SelectRow(1);
  // "Step 0" goes from row 1 to row 0 and the selection goes with it. The two moves down then
  // carry the same task past "Two.hgs task" to row 1 and past "Step 1" to row 2, where no further
  // move down is allowed.
  frame_->Run(ID_SCHED_MOVE_UP);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Step 0", "Two.hgs task", "Step 1"}));
  EXPECT_EQ(document_.GetTask(0)->description, "Step 0");
  EXPECT_EQ(frame_->List().SelectedRow(), 0);
  EXPECT_FALSE(frame_->CanRun(ID_SCHED_MOVE_UP));
  frame_->Run(ID_SCHED_MOVE_DOWN);
  frame_->Run(ID_SCHED_MOVE_DOWN);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Two.hgs task", "Step 1", "Step 0"}));
  EXPECT_EQ(frame_->List().SelectedRow(), 2);
  EXPECT_FALSE(frame_->CanRun(ID_SCHED_MOVE_DOWN));

  // Scripts: the second moved up becomes the first, with its tasks.
  Focus(*frame_->Tree().Control());
  // The tree's index counts scripts from 1, while SelectScriptItem and the document count from 0.
  // The second script therefore reads 2 here, and after the move up it reads 1 while CurrentScript
  // is 0.
  EXPECT_EQ(frame_->Tree().GetSelectedScriptIndex(), 2);
  frame_->Run(ID_SCHED_MOVE_UP);
  // Owner key and folder are the common start of the tree's texts; only the file names differ,
  // which makes the order easy to compare.
  const std::string key = MakeOwnerKey(me_) + platform::ToWindowsPath(folder_ + "/");
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"Scripts", key + "Two.hgs", key + "One.hgs", key + "Three.hgs"}));
  EXPECT_EQ(frame_->Tree().GetSelectedScriptIndex(), 1);
  EXPECT_EQ(document_.CurrentScript(), 0);
  EXPECT_EQ(document_.GetScript(0)->TaskCount(), 3);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Two.hgs task", "Step 1", "Step 0"}));
  EXPECT_FALSE(frame_->CanRun(ID_SCHED_MOVE_UP));

  // The last script cannot move down; removing one takes its item.
  frame_->Tree().SelectScriptItem(2);
  EXPECT_FALSE(frame_->CanRun(ID_SCHED_MOVE_DOWN));
  // The tree still has the focus, so Remove takes the selected script, "Three.hgs", and not a
  // task.
  frame_->Run(ID_SCHED_REMOVE);
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"Scripts", key + "Two.hgs", key + "One.hgs"}));
  EXPECT_EQ(document_.ScriptCount(), 2);
}

TEST_F(SchedulerWindowsGui, AScheduleFileWithMoreScriptsCountedThanHeldShowsThoseItHolds) {
  const std::string path = folder_ + "/main9.bsl";
  // Count says 3, but only Script0 and Script1 have sections. The third must neither make the
  // opening fail nor put an empty item in the tree. The scripts carry no owner key in the file, so
  // the tree shows the bare descriptions, and the list shows the task of the first script.
  hgtest::WriteFile(path, "[Scheduler Info]\r\nVersion=3500\r\nCount=3\r\n"
                          "[Script0]\r\nDescription=a.hgs\r\nTaskCount=1\r\n[Script0-Task0]\r\nDescription=Copy a\r\n"
                          "[Script1]\r\nDescription=b.hgs\r\nTaskCount=0\r\n");
  ASSERT_TRUE(document_.OnOpenDocument(platform::ToWindowsPath(path)));
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"Scripts", "a.hgs", "b.hgs"}));
  EXPECT_EQ(ListTexts(), std::vector<std::string>{"Copy a"});
}

// The frame's place as the profile keeps it: left, top, right and bottom edges.
using Place = std::array<unsigned, 4>;

void StorePlace(const Place& place) {
  // Despite their names, CX and CY hold the right and bottom edges and not a width and height: 10,
  // 20, 810, 620 is a window of 800 by 600 at 10, 20.
  const char* names[] = {"X", "Y", "CX", "CY"};
  for (std::size_t i = 0; i < place.size(); ++i) platform::WriteProfileInt("Location", names[i], place[i]);
}

Place StoredPlace() {
  const char* names[] = {"X", "Y", "CX", "CY"};
  Place place{};
  // A value absent from the profile reads as 0, so an edge that was never stored shows up as a
  // mismatch in the comparison.
  for (std::size_t i = 0; i < place.size(); ++i) place[i] = platform::GetProfileInt("Location", names[i], 0);
  return place;
}

TEST_F(SchedulerWindowsGui, TheWindowsPlaceAndPaneAreKept) {
  // Closing a frame stores its place, so the fixture's frame has to go before the test writes its
  // values, or it could write over them. The frame made afterwards finds them in the profile.
  Close();
  StorePlace({10, 20, 810, 620});
  platform::WriteProfileInt("Location", "Pane Size", 180);
  frame_ = std::make_unique<SchedulerFrameWindow>(document_, launcher_);
  wxFrame& window = Shown();
  EXPECT_EQ(window.GetRect(), wxRect(10, 20, 800, 600));
  window.SetSize(30, 40, 700, 500);
  // The display applies a move and resize some time after the call. Closing earlier could store
  // the old place.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return window.GetRect() == wxRect(30, 40, 700, 500); }));
  Close();
  // The new rectangle is stored by its edges: 30 + 700 is 730 and 40 + 500 is 540. The pane was
  // not touched and keeps its 180.
  EXPECT_EQ(StoredPlace(), (Place{30, 40, 730, 540}));
  EXPECT_EQ(platform::GetProfileInt("Location", "Pane Size", 0), 180u);
}

// Only a window manager maximises a window: one runs for this test alone, on its private display.
TEST_F(SchedulerWindowsGui, AMaximisedFrameKeepsThePlaceItHadBefore) {
  const hgtest::WindowManager manager;
  ASSERT_TRUE(manager.Running());
  Close();
  StorePlace({10, 20, 810, 620});
  frame_ = std::make_unique<SchedulerFrameWindow>(document_, launcher_);
  wxFrame& window = Shown();
  // Asked again until the manager, starting beside the test, has taken the display.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    if (!window.IsMaximized()) window.Maximize();
    return window.IsMaximized();
  }));
  // The maximised state can be reported before the new size arrives. The window was 800 wide, so a
  // width above 810 shows that it has really grown, and the place stored on closing must still be
  // the one from before.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return window.GetSize().x > 810; }));
  Close();
  EXPECT_EQ(StoredPlace(), (Place{10, 20, 810, 620}));
}

// The prompt window's answer, given once it has slid in: the test waits for it inside the
// prompt's own wait, as a user would act while it shows.
class PromptDriver {
 public:
  explicit PromptDriver(SchedulerFrameWindow& frame) : frame_(frame) {}

  // Call this before sending the message that brings up the prompt: that call returns only when
  // the prompt is over, and the queued function runs within the prompt's own event loop. The
  // function keeps a pointer to this driver, which must therefore outlive the wait. When the
  // prompt never appears, shown stays false; when no button has the label, clicked does.
  void AnswerWith(const wxString& button) {
    wxTheApp->CallAfter([this, button] {
      shown = hgtest::RunEventsUntil([&] {
        // The prompt is looked up anew on each round, as it may not exist yet or may not have its
        // window. Only at its full size has it finished sliding in, and a button's position
        // measured earlier would be wrong by the time of the click.
        CPromptWnd* prompt = frame_.Prompt();
        return prompt && prompt->Window() && prompt->Window()->IsShown() &&
               prompt->Window()->GetSize() == wxSize(CPromptWnd::kWidth, CPromptWnd::kHeight);
      });
      if (!shown) return;
      wxFrame& window = *frame_.Prompt()->Window();
      place = window.GetScreenRect();
      // The controls sit on a panel that is the window's first child, so the search goes one level
      // down.
      for (wxWindow* child : window.GetChildren().front()->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) shownText = text->GetValue().utf8_string();
        if (auto* pressed = dynamic_cast<CButtonST*>(child); pressed && pressed->GetLabel() == button) {
          wxImage screen;
          // The picture is taken before the click, because the answer closes the window. Line
          // breaks become spaces so that words wrapped onto two lines can still be found as one
          // phrase.
          if (hgtest::CaptureScreen(window, screen)) readText = hgtest::ReadText(screen);
          std::replace(readText.begin(), readText.end(), '\n', ' ');
          const std::string picture = hgtest::Root() + "/prompt_" + button.utf8_string() + ".png";
          if (hgtest::SaveScreenshot(window, picture)) std::printf("screenshot: %s\n", picture.c_str());
          const wxRect at = pressed->GetScreenRect();
          clicked = hgtest::MouseAt(at.GetPosition() + wxPoint(at.width / 2, at.height / 2));
        }
      }
    });
  }

  bool shown = false;
  bool clicked = false;
  wxRect place;
  std::string shownText;
  std::string readText;

 private:
  SchedulerFrameWindow& frame_;
};

TEST_F(SchedulerWindowsGui, ADueScriptAsksFirstAndCancelStartsNothing) {
  Add("Nightly.hgs", "", 1);
  frame_->ResumeScheduler();
  PromptDriver driver(*frame_);
  driver.AnswerWith("Cancel");
  // Sending the timer message runs a scheduler pass at once instead of waiting for the timer. The
  // call comes back only after the prompt has been answered, so the driver's results are complete
  // on the next line.
  platform::SendMessage(frame_->GetHeartbeat().Handle(), platform::WM_TIMER, kHeartbeatTimer, 0);
  ASSERT_TRUE(driver.shown);
  EXPECT_TRUE(driver.clicked);
  // No task bar on this display: the bottom-right corner of the screen.
  const wxRect display = wxDisplay(0u).GetClientArea();
  // wxRect's right and bottom are the last pixels inside, hence the + 1: on a screen 1024 wide
  // GetRight is 1023 and the prompt's left edge is 1024 less its width.
  EXPECT_EQ(driver.place, wxRect(display.GetRight() + 1 - CPromptWnd::kWidth, display.GetBottom() + 1 - CPromptWnd::kHeight,
                                 CPromptWnd::kWidth, CPromptWnd::kHeight));
  // A line may end after "going" or after "30", as the script's name falls.
  for (const char* words : {"start in 30", "seconds."}) EXPECT_NE(driver.readText.find(words), std::string::npos) << driver.readText;
  EXPECT_EQ(frame_->Prompt(), nullptr);
  EXPECT_TRUE(launcher_.started.empty());
  const std::string log = hgtest::ReadFile(platform::ToPosixPath(SchedulerLogPath()));
  EXPECT_NE(log.find("Cancel Backup " + me_ + folder_ + "/Nightly.hgs by User"),
            std::string::npos)
      << log;
}

TEST_F(SchedulerWindowsGui, AStartPromptWithoutAnAnswerStartsTheScript) {
  Add("Nightly.hgs", "", 1);
  // Nobody answers here, so the prompt has to run out; one second keeps the test short. The timer
  // message returns after that, and the start can be checked without a wait.
  frame_->SetStartPromptTimeout(std::chrono::seconds(1));
  frame_->ResumeScheduler();
  platform::SendMessage(frame_->GetHeartbeat().Handle(), platform::WM_TIMER, kHeartbeatTimer, 0);
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_EQ(launcher_.started[0], "\"" + platform::ToWindowsPath(folder_ + "/Nightly.hgs") + "\"");
}

TEST_F(SchedulerWindowsGui, AReminderWaitsForYesOrNoAndShowsTheNameAsItStands) {
  // Braces and a backslash word would be markup in rich text. The name must come out character for
  // character.
  const std::string name = "Harrowgleamann{\\b x}";
  for (const auto& [button, answer] : {std::pair{"Yes", 1}, std::pair{"No", 0}}) {
    PromptDriver driver(*frame_);
    driver.AnswerWith(button);
    // The message carries a bare pointer to the name, which stays valid because SendMessage
    // returns only after the prompt is answered. The answer comes back as the message's result, 1
    // for Yes and 0 for No.
    EXPECT_EQ(platform::SendMessage(frame_->Handle(), WM_SCHED_REMINDER_PROMPT,
                                    reinterpret_cast<platform::WPARAM>(name.c_str()), 1416700800),
              answer)
        << button;
    EXPECT_TRUE(driver.clicked);
    EXPECT_NE(driver.shownText.find("You have not backed up \"" + name + "\" since"), std::string::npos)
        << driver.shownText;
  }
}

TEST_F(SchedulerWindowsGui, TheTrayIconFollowsPauseResumeTrayAndClose) {
  EXPECT_EQ(frame_->Tray().Icon(), kPausedTrayIcon);
  frame_->ResumeScheduler();
  EXPECT_EQ(frame_->Tray().Icon(), kRunningTrayIcon);
  frame_->PauseScheduler();
  EXPECT_EQ(frame_->Tray().Icon(), kPausedTrayIcon);

  // "/Tray" twice removes the icon and brings it back as the scheduler is: paused.
  const std::string tray = "/Tray";
  platform::COPYDATASTRUCT record;
  record.lpData = tray.data();
  // The length is that of the text alone, 5 for "/Tray", without a closing zero, so the receiver
  // has to go by cbData.
  record.cbData = static_cast<platform::DWORD>(tray.size());
  EXPECT_EQ(frame_->OnCopyDataRequest(0, record), 1);
  EXPECT_FALSE(frame_->Tray().Shown());
  EXPECT_EQ(frame_->OnCopyDataRequest(0, record), 1);
  EXPECT_EQ(frame_->Tray().Icon(), kPausedTrayIcon);

  // The tray's Close takes the icon and the window away; the scheduler goes on.
  Shown();
  frame_->Run(ID_TRAY_CLOSE);
  EXPECT_FALSE(frame_->Tray().Shown());
  // The wish for an icon is cleared along with the icon itself; paused and resumed states were
  // shown above to change only which icon is used.
  EXPECT_FALSE(frame_->TrayWish());
  EXPECT_FALSE(frame_->Window()->IsShown());
}

// A shell launcher that starts nothing and keeps what it was asked to start.
class RecordingShell : public platform::ShellLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv, const std::string&) override {
    // The argument vector is kept whole, so a path with a space, such as "My Mail.hgs", can be
    // seen to arrive as a single argument.
    launched.push_back(argv);
    return true;
  }
  std::vector<std::vector<std::string>> launched;
};

TEST_F(SchedulerWindowsGui, TheTrayMenuListsTheTrayEntriesAndBacksOneUp) {
  const auto labels = [](wxMenu& menu) {
    std::vector<std::string> texts;
    // A separator has an empty label and appears as "" in the expected lists.
    for (const wxMenuItem* item : menu.GetMenuItems()) texts.push_back(item->GetItemLabel().utf8_string());
    return texts;
  };
  auto menu = frame_->MakeTrayMenu();
  EXPECT_EQ(labels(*menu), (std::vector<std::string>{"Open &Harrowgleam 9", "Open &Harrowgleam 9 As Administrator", "",
                                                     "&Close"}));

  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kTrayMenuKey, platform::KEY_ALL_ACCESS, &key), 0);
  const std::vector<std::pair<std::string, std::string>> entries{
      {"Documents", "C:\\Tasks\\Documents.hgs"}, {"Mail", "C:\\Tasks\\My Mail.hgs"}, {"Photos", "C:\\Tasks\\Photos.hgs"}};
  for (const auto& [caption, path] : entries)
    platform::RegSetValueEx(key, caption.c_str(), platform::REG_SZ, reinterpret_cast<const platform::BYTE*>(path.c_str()),
                            static_cast<platform::DWORD>(path.size() + 1));
  platform::RegCloseKey(key);
  // The menu is made again, since the entries are read while it is built. Without entries the
  // first menu had no backup commands at all; now both appear, at positions 2 and 3.
  menu = frame_->MakeTrayMenu();
  ASSERT_EQ(labels(*menu), (std::vector<std::string>{"Open &Harrowgleam 9", "Open &Harrowgleam 9 As Administrator",
                                                     "Backup &Now", "Backup and &Shutdown", "", "&Close"}));
  for (const std::size_t position : {2u, 3u}) {
    wxMenu& entriesMenu = *menu->FindItemByPosition(position)->GetSubMenu();
    EXPECT_EQ(labels(entriesMenu), (std::vector<std::string>{"Documents", "Mail", "Photos"}));
  }

  const auto shell = std::make_shared<RecordingShell>();
  const auto previous = platform::SetShellLauncher(shell);
  // The command's offset from the first id is the entry's index: + 1 is "Mail", started with /B,
  // and + 2 in the shutdown range is "Photos", started with /D. Offset 3 lies past the three
  // entries and must start nothing, which is why only two launches are expected.
  frame_->Run(ID_TRAY_BACKUP_NOW_FIRST + 1);
  frame_->Run(ID_TRAY_BACKUP_SHUTDOWN_FIRST + 2);
  frame_->Run(ID_TRAY_BACKUP_NOW_FIRST + 3);
  platform::SetShellLauncher(previous);
  const std::string program = platform::ResolveProgram(GetMainProgramPath());
  EXPECT_EQ(shell->launched, (std::vector<std::vector<std::string>>{{program, "/B", "C:\\Tasks\\My Mail.hgs"},
                                                                     {program, "/D", "C:\\Tasks\\Photos.hgs"}}));
}

TEST_F(SchedulerWindowsGui, AScriptWhoseOnceRunIsDonePausesTheSchedulerAtTheNextPass) {
  Add("Once.hgs", "", 0, kOnce);
  frame_->ResumeScheduler();
  ASSERT_EQ(frame_->Tray().Icon(), kRunningTrayIcon);
  const auto tick = [&] { platform::SendMessage(frame_->GetHeartbeat().Handle(), platform::WM_TIMER, kHeartbeatTimer, 0); };
  // The first pass starts the script and leaves the scheduler running. The second finds nothing
  // left to wait for and pauses it, which also unlocks both views.
  tick();
  EXPECT_EQ(launcher_.started.size(), 1u);
  EXPECT_TRUE(document_.IsRunning());
  tick();
  EXPECT_FALSE(document_.IsRunning());
  EXPECT_EQ(frame_->Tray().Icon(), kPausedTrayIcon);
  EXPECT_TRUE(frame_->List().Control()->IsEnabled());
  EXPECT_TRUE(frame_->Tree().Control()->IsEnabled());
}

TEST_F(SchedulerWindowsGui, TheToolBarShowsItsPicturesFollowsTheRulesAndPauses) {
  Add("Weekly.hgs");
  frame_->ResumeScheduler();
  wxFrame& window = Shown();
  wxToolBar& toolBar = *window.GetToolBar();
  std::vector<int> commands;
  for (std::size_t n = 0; n < toolBar.GetToolsCount(); ++n) {
    // The tools carry wx ids, not the scheduler's command numbers; CommandOf turns them back, and
    // MenuId goes the other way for the enabled checks. Separators are skipped, as they stand for
    // no command.
    const int id = toolBar.GetToolByPos(static_cast<int>(n))->GetId();
    if (id != wxID_SEPARATOR) commands.push_back(CommandOf(id));
  }
  EXPECT_EQ(commands, ToolBarCommands());
  // The enabled states are normally brought up to date at idle time. Asking for it here makes them
  // current before they are read.
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(toolBar.GetToolEnabled(MenuId(ID_SCHED_PAUSE)));
  EXPECT_FALSE(toolBar.GetToolEnabled(MenuId(ID_SCHED_RESUME)));

  // The pictures show without their magenta; the pause button's blue bars are there.
  wxImage screen;
  ASSERT_TRUE(hgtest::CaptureScreen(window, screen));
  // The picture starts at the window's top left corner, so the bar's screen position is taken
  // relative to the window.
  const wxRect bar(toolBar.GetScreenPosition() - window.GetScreenPosition(), toolBar.GetSize());
  int blue = 0;
  wxPoint blueSum;
  for (int y = bar.GetTop(); y < bar.GetBottom(); ++y) {
    for (int x = bar.GetLeft(); x < bar.GetRight(); ++x) {
      const int r = screen.GetRed(x, y), g = screen.GetGreen(x, y), b = screen.GetBlue(x, y);
      ASSERT_FALSE(r == 255 && g == 0 && b == 255) << x << "," << y;
      if (r == 90 && g == 90 && b == 200) {
        ++blue;
        blueSum += wxPoint(x, y);
      }
    }
  }
  // Enough blue pixels show that the picture was drawn, and a count above zero is needed for the
  // division that follows.
  ASSERT_GT(blue, 20);

  // A click on the pause button, found by its blue bars.
  ASSERT_TRUE(document_.IsRunning());
  ASSERT_TRUE(hgtest::FocusTopLevel("Harrowgleam Scheduler"));
  // The mean of the blue pixels is the middle of the pause sign. Bars at x 100 to 103 and 108 to
  // 111 average 105 in whole numbers, between the bars and still on the button.
  ASSERT_TRUE(hgtest::MouseAt(window.GetScreenPosition() + wxPoint(blueSum.x / blue, blueSum.y / blue)));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !document_.IsRunning(); }));
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(toolBar.GetToolEnabled(MenuId(ID_SCHED_RESUME)));

  // "Enable" resumes a paused scheduler and pauses a running one.
  frame_->Run(ID_SCHED_ENABLE);
  EXPECT_TRUE(document_.IsRunning());
  frame_->Run(ID_SCHED_ENABLE);
  EXPECT_FALSE(document_.IsRunning());
}

TEST_F(SchedulerWindowsGui, HelpContentsOpensTheHelpPageBesideTheProgram) {
  const auto shell = std::make_shared<RecordingShell>();
  const auto previous = platform::SetShellLauncher(shell);
  frame_->Run(ID_SCHED_HELP_CONTENTS);
  platform::SetShellLauncher(previous);
  ASSERT_EQ(shell->launched.size(), 1u);
  // Only the last argument is checked, so the test does not depend on which program the system
  // uses to open the page.
  EXPECT_EQ(shell->launched[0].back(), platform::ToPosixPath(HelpFilePath()));
}

TEST_F(SchedulerWindowsGui, OpeningAsAdministratorGoesThroughPkexecOrSaysItCannot) {
  const std::string folder = hgtest::MakeTempDir("path");
  const std::string record = folder + "/pkexec.txt";
  // A string cannot be made from a null pointer, so an unset PATH is taken as empty. The value is
  // copied because setenv may overwrite the memory that getenv returned.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH now names only a fresh folder without a pkexec, so the first command has to end in the
  // message. Scripts put into that folder later stand in for the real program.
  setenv("PATH", folder.c_str(), 1);

  hgtest::DialogAnswerer answerer;
  answerer.Press({platform::IDOK});
  frame_->Run(ID_TRAY_OPEN_MAIN_PROGRAM_ELEVATED);
  ASSERT_EQ(answerer.Dialogs().size(), 1u);
  EXPECT_NE(answerer.Dialogs()[0].texts.find("was not found. Install policykit-1"), std::string::npos)
      << answerer.Dialogs()[0].texts;

  hgtest::WriteFile(folder + "/pkexec", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + record + ".part\n/bin/mv " + record + ".part " + record + "\n");
  std::filesystem::permissions(folder + "/pkexec", std::filesystem::perms::owner_all);
  frame_->Run(ID_TRAY_OPEN_MAIN_PROGRAM_ELEVATED);
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return std::filesystem::exists(record); }));
  // The record holds exactly one line: pkexec is given the main program's path and no further
  // argument. The dialog count stays at 1, as a successful start brings no message.
  EXPECT_EQ(hgtest::ReadFile(record), platform::ResolveProgram(GetMainProgramPath()) + "\n");
  EXPECT_EQ(answerer.Dialogs().size(), 1u);

  // A password dialog dismissed (126) or rights refused (127) are told; the program's own ending
  // (1, run first, so a wrong message would be counted by the next rounds) is not.
  std::size_t expected = 1;
  for (const int status : {1, 126, 127}) {
    // Each status has its own marker file, so a marker from an earlier round cannot end the wait
    // too soon.
    const std::string ran = record + "." + std::to_string(status);
    hgtest::WriteFile(folder + "/pkexec", "#!/bin/sh\n: > " + ran + "\nexit " + std::to_string(status) + "\n");
    answerer.Press({platform::IDOK});
    setenv("PATH", folder.c_str(), 1);
    frame_->Run(ID_TRAY_OPEN_MAIN_PROGRAM_ELEVATED);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return std::filesystem::exists(ran); }));
    if (status == 1) continue;
    ++expected;
    // The wait's result is not used: if it runs out, the check of the count below fails and names
    // the status.
    hgtest::RunEventsUntil([&] { return answerer.Dialogs().size() >= expected; });
    ASSERT_EQ(answerer.Dialogs().size(), expected) << status;
    EXPECT_NE(answerer.Dialogs().back().texts.find("was not started as administrator"), std::string::npos)
        << answerer.Dialogs().back().texts;
  }

  // An administrator is not offered the command.
  TheSchedulerState().administrator = true;
  EXPECT_FALSE(frame_->CanRun(ID_TRAY_OPEN_MAIN_PROGRAM_ELEVATED));
}

}  // namespace
}  // namespace hgmsche
