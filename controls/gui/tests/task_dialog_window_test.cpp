// The designed task dialog as a user meets it: shown through the GUI prompter, driven with real
// key presses and mouse clicks (xdotool), read back from the screen (tesseract, pixel probes).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "controls/gui/control_windows.h"
#include "controls/gui/task_dialog_window.h"
#include "controls/task_dialog_client.h"
#include "hgtest/test_root.h"
#include "platform/draw/gdi_types.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/wx_prompter.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Shows task dialogs modally and works on them from inside a ModalScript, since the showing call
// returns only when the dialog closes. A script finds controls through CurrentLayout and Control,
// sends input, waits with RunEventsUntil for the state to change, and compares screenshots cropped
// by the layout's rectangles with expected colours and text. The answer is checked after the modal
// call. The last test builds CXTaskDialog itself with hand-driven timers. Output runs a shell
// command and returns what it printed, or an empty string if the pipe cannot be opened.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// ASSERT macros need a function returning void, so this helper and the next two return nothing. A
// failure leaves the helper and is recorded against the running test.
void FocusWindow(wxDialog& dialog) { ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle())); }

void Xdotool(const std::string& arguments) { ASSERT_TRUE(hgtest::Xdotool(arguments)) << arguments; }

// The action is what the pointer does once it is there: "click 1" presses and releases, "mousedown
// 1" keeps the button held, and an empty string only moves it.
void ClickAt(const wxPoint& screen, const char* action = "click 1") { ASSERT_TRUE(hgtest::MouseAt(screen, action)); }

wxPoint CentreOf(wxWindow& window) {
  const wxSize size = window.GetSize();
  return window.GetScreenPosition() + wxPoint(size.x / 2, size.y / 2);
}

// The dialog's client area as the screen shows it.
wxImage ClientPixels(wxDialog& dialog) {
  wxImage screen;
  EXPECT_TRUE(hgtest::CaptureScreen(dialog, screen));
  // The capture includes the window's frame, so the client area starts at an offset. With the
  // dialog at (100, 110) and its client origin at (104, 140) on the screen, the cut starts at (4,
  // 30).
  const wxPoint origin = dialog.ClientToScreen(wxPoint(0, 0)) - dialog.GetScreenPosition();
  return screen.GetSubImage(wxRect(origin, dialog.GetClientSize()));
}

COLORREF At(const wxImage& image, int x, int y) {
  return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Right and bottom are exclusive, as in any RECT: {10, 20, 110, 50} gives 100 by 30 pixels. Layout
// rectangles are in client coordinates, so the image should come from ClientPixels.
wxImage Crop(const wxImage& image, const RECT& rect) {
  return image.GetSubImage(wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

// The match is exact. Smoothed text edges do not count, so at least one pixel has to carry the
// full colour.
bool Holds(const wxImage& image, COLORREF colour) {
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (At(image, x, y) == colour) return true;
  return false;
}

std::string ReadText(const wxImage& image, const std::string& name) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const std::string path = hgtest::Root() + "/" + name + ".png";
  // Screen text is small for character recognition, so it is enlarged three times before it is
  // saved.
  wxImage larger = image.Scale(image.GetWidth() * 3, image.GetHeight() * 3, wxIMAGE_QUALITY_HIGH);
  EXPECT_TRUE(larger.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
  // Page mode 7 treats the picture as a single line of text, so callers pass a crop of one line.
  // The result can carry a line end and misread characters, which is why they search it for a
  // phrase instead of comparing it whole.
  return Output("OMP_THREAD_LIMIT=1 tesseract '" + path + "' stdout --psm 7 2>/dev/null");
}

void Screenshot(wxDialog& dialog, const std::string& name) {
  const std::string path = hgtest::Root() + "/" + name + ".png";
  EXPECT_TRUE(hgtest::SaveScreenshot(dialog, path));
  std::printf("screenshot: %s\n", path.c_str());
}

class TaskDialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallControlWindows(); }
  void TearDown() override { SetTaskDialogWindow({}); }
  // While this is in place, ShowMessageTaskText and CurrentPrompter reach the GUI prompter and
  // open real dialogs.
  ScopedPrompter prompter_{std::make_shared<WxPrompter>()};
};

TEST_F(TaskDialogWindowTest, MessageTaskShowsTheDesignedLookAndAnswersYes) {
  hgtest::ModalScript script([](wxDialog& shown) {
    auto& dialog = dynamic_cast<CXTaskDialog&>(shown);
    const CXTaskDialogLayout& layout = dialog.CurrentLayout();
    Screenshot(dialog, "task_exists");
    const wxImage client = ClientPixels(dialog);
    ASSERT_EQ(client.GetWidth(), layout.clientWidth);

    // The layout gives the instruction's place, so the check follows the dialog's own geometry and
    // needs no fixed coordinates.
    const wxImage instruction = Crop(client, layout.Find(layout.mainInstructionId)->rect);
    EXPECT_TRUE(Holds(instruction, RGB(0, 51, 153))) << "the main instruction is blue";
    EXPECT_NE(ReadText(instruction, "instruction").find("Task Exists"), std::string::npos);

    // The separator's y position divides the two areas: the probes look two rows above it for
    // white, on it for the line's grey, and three rows below it for the button area's grey.
    const int separator = layout.separators[0];
    const RECT yes = layout.Find(IDYES)->rect;
    EXPECT_EQ(At(client, layout.clientWidth - 3, 3), RGB(255, 255, 255)) << "white upper area";
    EXPECT_EQ(At(client, 5, separator - 2), RGB(255, 255, 255));
    EXPECT_EQ(At(client, 5, separator), RGB(233, 233, 233)) << "the separator line";
    EXPECT_EQ(At(client, 5, separator + 3), RGB(240, 240, 240)) << "grey button area";
    // This point is just left of Yes and near the bottom edge, so it shows that the grey reaches
    // down past the buttons.
    EXPECT_EQ(At(client, yes.left - 3, layout.clientHeight - 3), RGB(240, 240, 240));
    EXPECT_TRUE(Holds(Crop(client, layout.Find(layout.mainIconId)->rect), RGB(255, 200, 30)))
        << "the warning sign";

    FocusWindow(dialog);
    Xdotool("key Return");  // Yes is the default and has the focus
  }, hgtest::ModalScript::Ending::ByInput);
  // The text up to the first line break becomes the main instruction and the rest the content.
  // Style 0x34 gives the Yes and No question with the warning sign that the script looks for.
  const int answer = ShowMessageTaskText("Task Exists\nThe task \"Daily\" already exists. Overwrite it?", 0x34,
                                         nullptr, false);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(answer, IDYES);
}

TEST_F(TaskDialogWindowTest, EscapeAnswersAYesNoQuestionAsNoDoes) {
  hgtest::ModalScript script([](wxDialog& dialog) {
    FocusWindow(dialog);
    Xdotool("key Escape");
  }, hgtest::ModalScript::Ending::ByInput);
  const int answer = ShowMessageTaskText("Task Exists\nThe task \"Daily\" already exists. Overwrite it?", 0x34,
                                         nullptr, false);
  EXPECT_FALSE(script.LeftOpen());
  // The question has no Cancel button, so Escape has to come back as IDNO and not as IDCANCEL.
  EXPECT_EQ(answer, IDNO);
}

TEST_F(TaskDialogWindowTest, AskedFromAWorkerItShowsOnTheMainThread) {
  bool stepsOnMainThread = false;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    stepsOnMainThread = wxIsMainThread();
    FocusWindow(dialog);
    Xdotool("key Return");
  }, hgtest::ModalScript::Ending::ByInput);
  // Zero stands for "not answered yet"; the expected answer IDOK is not zero, so the wait below
  // can tell the two apart.
  std::atomic<int> answer{0};
  std::thread worker([&] {
    answer = ShowMessageTaskText("Failed to restore.\nCannot locate task script file!", 0x10, nullptr, false);
  });
  // The worker is blocked in its call until the dialog closes, and the dialog needs the main
  // thread's events. Joining before this wait would stop both threads.
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return answer.load() != 0; }));
  worker.join();
  EXPECT_TRUE(stepsOnMainThread);
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(answer.load(), IDOK);
}

// The shared request offers two command links, 100 and 101, beside a Cancel button. In each link's
// text the first line is the caption and the rest is the note below it.
TaskDialogRequest DiscQuestion() {
  TaskDialogRequest request;
  request.flags = TDF_USE_COMMAND_LINKS | TDF_POSITION_RELATIVE_TO_WINDOW | TDF_ALLOW_DIALOG_CANCELLATION;
  request.commonButtons = TDCBF_CANCEL_BUTTON;
  request.windowTitle = "Removable Drive";
  request.mainInstruction = "The medium is full";
  request.content = "Switch to another disc or erase this one.";
  request.buttons = {{100, "Switch disc\nInsert another medium and go on."},
                     {101, "Erase media\nErase this medium and write the backup on it."}};
  request.verificationText = "Do this for all mediums";
  return request;
}

TEST_F(TaskDialogWindowTest, EscapeCancelsWhenCancellationIsAllowed) {
  hgtest::ModalScript script([](wxDialog& dialog) {
    Screenshot(dialog, "command_links");
    FocusWindow(dialog);
    Xdotool("key Escape");
  }, hgtest::ModalScript::Ending::ByInput);
  TaskDialogResult result;
  ASSERT_TRUE(CurrentPrompter()->TaskDialog(DiscQuestion(), result));
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(result.button, IDCANCEL);
}

TEST_F(TaskDialogWindowTest, ShieldStaysUnderTheMouseAndThePressedLinkTurnsGrey) {
  hgtest::ModalScript script([](wxDialog& shown) {
    auto& dialog = dynamic_cast<CXTaskDialog&>(shown);
    // SendMessage returns after the dialog has handled it, so the image read a few lines below is
    // already the shield. The parameters are the button's id, 101, and 1 to switch the shield on.
    SendMessage(WindowHandleOf(&dialog), TDM_SET_BUTTON_ELEVATION_REQUIRED_STATE, 101, 1);
    auto* shielded = dynamic_cast<CXTaskDialogCommandLink*>(dialog.Control(101));
    auto* plain = dynamic_cast<CXTaskDialogCommandLink*>(dialog.Control(100));
    ASSERT_TRUE(shielded && plain);
    const HICON shield = shielded->Image();

    // The empty action moves the pointer over the link without pressing, which makes it hot but
    // does not answer the dialog.
    ClickAt(CentreOf(*shielded), "");
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return shielded->Hot(); }));
    EXPECT_EQ(shielded->Image(), shield) << "only arrows are swapped";
    const RECT link = dialog.CurrentLayout().Find(101)->rect;
    // The 16-pixel icon is centred in the link's height: a link from 100 to 160 has its icon at
    // 100 + (60 - 16) / 2 = 122.
    const int iconY = link.top + (link.bottom - link.top - 16) / 2;
    const wxImage hot = Crop(ClientPixels(dialog), RECT{link.left + 10, iconY, link.left + 26, iconY + 16});
    EXPECT_TRUE(Holds(hot, RGB(250, 200, 40)) || Holds(hot, RGB(40, 90, 170))) << "the shield's colours";
    Screenshot(dialog, "shield_hot");

    // The normal arrow is read before the pointer moves there, because hovering replaces it.
    const HICON arrow = plain->Image();
    // The button stays down so that the pressed look can be probed and photographed. The click is
    // complete only with the mouseup at the end, which closes the dialog with 100.
    ClickAt(CentreOf(*plain), "mousedown 1");
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return plain->Hot(); }));
    EXPECT_NE(plain->Image(), arrow) << "the arrow turned hot";
    const RECT pressed = dialog.CurrentLayout().Find(100)->rect;
    // Painting follows the change of state, so the pixel is probed again on new captures until it
    // turns grey. It lies 4 pixels in from the lower right corner, away from the caption and the
    // icon.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] {
      return At(ClientPixels(dialog), pressed.right - 4, pressed.bottom - 4) == RGB(240, 240, 240);
    })) << "the pressed link's grey inner fill";
    Screenshot(dialog, "link_pressed");
    Xdotool("mouseup 1");
  }, hgtest::ModalScript::Ending::ByInput);
  TaskDialogResult result;
  ASSERT_TRUE(CurrentPrompter()->TaskDialog(DiscQuestion(), result));
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(result.button, 100) << "the clicked link's id";
}

TEST_F(TaskDialogWindowTest, VerificationTickedAndEraseClicked) {
  hgtest::ModalScript script([](wxDialog& shown) {
    auto& dialog = dynamic_cast<CXTaskDialog&>(shown);
    const CXTaskDialogLayout& layout = dialog.CurrentLayout();
    wxWindow* box = dialog.Control(layout.verificationId);
    ASSERT_NE(box, nullptr);
    const wxImage text = Crop(ClientPixels(dialog), layout.Find(layout.verificationId)->rect);
    EXPECT_NE(ReadText(text, "verification").find("all mediums"), std::string::npos);
    // The click goes to the left end of the control, at half its height, where the tick box is.
    ClickAt(box->GetScreenPosition() + wxPoint(6, box->GetSize().y / 2));
    // The tick has to be in place before the link is clicked, since that click closes the dialog
    // and fixes the result.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return dynamic_cast<CXTaskDialogButton*>(box)->Checked(); }));
    ClickAt(CentreOf(*dialog.Control(101)));
  }, hgtest::ModalScript::Ending::ByInput);
  TaskDialogResult result;
  ASSERT_TRUE(CurrentPrompter()->TaskDialog(DiscQuestion(), result));
  EXPECT_EQ(result.button, 101);
  EXPECT_TRUE(result.verificationChecked);
}

TEST_F(TaskDialogWindowTest, ExpanderTogglesItsTextAndTheDetails) {
  hgtest::ModalScript script([](wxDialog& shown) {
    auto& dialog = dynamic_cast<CXTaskDialog&>(shown);
    const int expanderId = dialog.CurrentLayout().expanderId;
    const int detailsId = dialog.CurrentLayout().expandedInformationId;
    // The request asks for expanded by default, so the expander starts with its "Hide" text. The
    // ampersand marks d as the access key, which is what Alt+D uses below.
    EXPECT_EQ(dialog.CurrentLayout().Find(expanderId)->text, "Hide &details <<");
    EXPECT_TRUE(dialog.Control(detailsId)->IsShown());
    // The open height is kept as the measure for both directions: collapsing has to go below it,
    // and expanding has to return to exactly this value.
    const int openHeight = dialog.GetClientSize().y;

    FocusWindow(dialog);
    Xdotool("key alt+d");
    // State, height and text are awaited together, because the height changes in timer steps and
    // may lag behind the flag.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] {
      return !dialog.Expanded() && dialog.GetClientSize().y < openHeight &&
             dialog.CurrentLayout().Find(expanderId)->text == "See &details >>";
    }));
    EXPECT_FALSE(dialog.Control(detailsId)->IsShown());
    Screenshot(dialog, "collapsed");

    ClickAt(CentreOf(*dialog.Control(expanderId)));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return dialog.Expanded() && dialog.GetClientSize().y == openHeight; }));
    // The details get a wait of their own, since they may appear only after the height has been
    // reached.
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return dialog.Control(detailsId)->IsShown(); }));
    Screenshot(dialog, "expanded");
    ClickAt(CentreOf(*dialog.Control(IDOK)));
  }, hgtest::ModalScript::Ending::ByInput);
  TaskDialogRequest request;
  request.flags = TDF_EXPANDED_BY_DEFAULT;
  request.windowTitle = "Details";
  request.mainInstruction = "Backup finished";
  request.content = "Three files were skipped.";
  request.expandedInformation = "C:\\Data\\a.txt\nC:\\Data\\b.txt\nC:\\Data\\c.txt";
  request.footer = "See the log for more.";
  request.footerIcon = TD_INFORMATION_ICON;
  TaskDialogResult result;
  ASSERT_TRUE(CurrentPrompter()->TaskDialog(request, result));
  EXPECT_FALSE(script.LeftOpen());
  // The request names no buttons, and the dialog still offers OK.
  EXPECT_EQ(result.button, IDOK) << "no button configured: OK";
}

// Timers driven by hand with a clock the test sets.
class ManualTimers : public TaskDialogTimers {
 public:
  void Start(int timerId, int milliseconds) override { running[timerId] = milliseconds; }
  void Stop(int timerId) override { running[timerId] = 0; }
  DWORD Now() override { return now; }
  // Holds the interval in milliseconds under each timer's id, and 0 while that timer is stopped.
  // Ids index the array directly, so they have to lie between 0 and 2.
  int running[3] = {0, 0, 0};
  // The clock stands at 1000 when the dialog starts, so a tick at 1200 reports 200 elapsed
  // milliseconds.
  DWORD now = 1000;
};

TEST_F(TaskDialogWindowTest, NotificationsReachTheCallback) {
  // One entry per notification, as "code:wParam", with the link's target added for a hyperlink
  // click.
  std::vector<std::string> journal;
  bool keepOpen = true, restart = false;
  TaskDialogRequest request;
  request.flags = TDF_ENABLE_HYPERLINKS | TDF_CALLBACK_TIMER | TDF_SHOW_PROGRESS_BAR;
  request.windowTitle = "Notifications";
  request.content = "<A HREF=\"file:///var/log/run.log\">Open</A> the log of the run.";
  request.expandedInformation = "More";
  request.verificationText = "Remember";
  request.commonButtons = TDCBF_OK_BUTTON;
  request.callback = [&](HWND, UINT code, WPARAM wParam, LPARAM lParam) -> HRESULT {
    std::string line = std::to_string(code) + ":" + std::to_string(wParam);
    // Only for this code is lParam read as a pointer to text; with other codes it must not be
    // followed.
    if (code == TDN_HYPERLINK_CLICKED) line += ":" + std::string(reinterpret_cast<const char*>(lParam));
    journal.push_back(line);
    // S_FALSE has a meaning of its own for each code: for a button it keeps the dialog open, and
    // for the timer it starts the elapsed time again from zero.
    if (code == TDN_BUTTON_CLICKED && keepOpen) return S_FALSE;
    if (code == TDN_TIMER && restart) return S_FALSE;
    return S_OK;
  };
  auto timers = std::make_unique<ManualTimers>();
  // The reference is taken before the pointer is moved into the dialog, which owns the timers from
  // then on. It may be used only while the dialog exists.
  ManualTimers& clock = *timers;
  auto* dialog = new CXTaskDialog(nullptr, request, std::move(timers));
  hgtest::ModalScript script([&](wxDialog&) {
    EXPECT_EQ(clock.running[CXTaskDialog::kCallbackTimer], 200);
    clock.now = 1200;
    dialog->OnTimer(CXTaskDialog::kCallbackTimer);
    clock.now = 1400;
    // The flag is set before the tick because the callback reads it during the tick. This one
    // reports 1400 - 1000 = 400 and restarts the count at 1400, so the next reports 1600 - 1400 =
    // 200.
    restart = true;
    dialog->OnTimer(CXTaskDialog::kCallbackTimer);
    restart = false;
    clock.now = 1600;
    dialog->OnTimer(CXTaskDialog::kCallbackTimer);

    const CXTaskDialogLayout& layout = dialog->CurrentLayout();
    wxWindow* content = dialog->Control(layout.contentId);
    // The content begins with the link, so a point just inside its upper left corner lands on the
    // word "Open".
    ClickAt(content->GetScreenPosition() + wxPoint(4, 6));
    // Searching backwards from position 0 tests only the start of the entry, so this waits for an
    // entry with code 3, the hyperlink click.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return journal.back().rfind("3:", 0) == 0; }));

    const HWND handle = dialog->Handle();
    SendMessage(handle, TDM_SET_PROGRESS_BAR_RANGE, 0, MAKELPARAM(0, 10));
    SendMessage(handle, TDM_SET_PROGRESS_BAR_POS, 4, 0);
    // Setting a position returns the one before it, so the 4 set by the previous line comes back
    // here.
    EXPECT_EQ(SendMessage(handle, TDM_SET_PROGRESS_BAR_POS, 5, 0), 4) << "the previous position";
    // Element 2 is the footer, which this request leaves out. The SET message reports 0 for it,
    // while the UPDATE message answers 1 all the same.
    EXPECT_EQ(SendMessage(handle, TDM_SET_ELEMENT_TEXT, 2, reinterpret_cast<LPARAM>("x")), 0) << "no footer";
    EXPECT_EQ(SendMessage(handle, TDM_UPDATE_ELEMENT_TEXT, 2, reinterpret_cast<LPARAM>("x")), 1);

    dialog->ToggleExpanded();
    EXPECT_EQ(clock.running[CXTaskDialog::kAnimationTimer], 25);
    int steps = 0;
    // The dialog stops its animation timer when it is done, which sets the interval to 0 and ends
    // the loop. The limit of 50 keeps a timer that is never stopped from looping forever.
    for (; clock.running[CXTaskDialog::kAnimationTimer] && steps < 50; ++steps)
      dialog->OnTimer(CXTaskDialog::kAnimationTimer);
    EXPECT_EQ(steps, 10) << "ten steps";
    EXPECT_TRUE(dialog->Control(layout.expandedInformationId)->IsShown());

    static_cast<TaskDialogControl*>(dialog->Control(dialog->CurrentLayout().verificationId))->Click();
    // The callback answers S_FALSE while keepOpen is set, so this first OK is recorded but
    // refused. The second, after the flag is cleared, closes the dialog.
    dialog->OnCommand(IDOK);
    EXPECT_TRUE(dialog->IsShown()) << "S_FALSE keeps the dialog open";
    keepOpen = false;
    dialog->OnCommand(IDOK);
  });
  TaskDialogResult result;
  // Run blocks until the dialog closes, and the script above does its work meanwhile. The object
  // is still there afterwards, so it is destroyed explicitly.
  dialog->Run(result);
  dialog->Destroy();
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(result.button, IDOK);
  EXPECT_TRUE(result.verificationChecked);
  // The whole order is fixed: constructed and created (7, 0), three timer ticks, the link, the
  // expansion (10:1), the tick in the box (8:1), OK twice because the first was refused, and
  // destroyed (5).
  EXPECT_EQ(journal, (std::vector<std::string>{"7:0", "0:0", "4:200", "4:400", "4:200",
                                               "3:0:file:///var/log/run.log", "10:1", "8:1", "2:1", "2:1", "5:0"}));
}

}  // namespace
}  // namespace harrowg9
