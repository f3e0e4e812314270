// The disc writer's windows as a user meets them: requests made through the component layer from
// a worker thread of a window host, the dialogs shown on the main thread, driven by keys and
// clicks, read back from screenshots. Emulated recorders stand in for drives.
#include <gtest/gtest.h>
#include <hgtest/test_root.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>

#include <atomic>
#include <thread>

#include "falkwren/burn_messages.h"
#include "falkwren/gui/burn_window.h"
#include "falkwren/tests/server_test_support.h"
#include "platform/base/path_map.h"
#include "platform/disc/recorder.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_launcher.h"
#include "platform/ui/host_log.h"
#include "platform/ui/message_box.h"

namespace falkwren {
namespace {

// Records what the shell would start instead of starting it.
class RecordingLauncher : public platform::ShellLauncher {
 public:
  // Returns true without starting anything, so the caller goes on as after a successful launch;
  // the working folder or other second argument is not kept.
  bool Launch(const std::vector<std::string>& argv, const std::string&) override {
    launched.push_back(argv);
    return true;
  }
  std::vector<std::vector<std::string>> launched;
};

using namespace std::chrono_literals;

// These are designed ids, the numbers FindDesignedControl takes, not wxWidgets window ids. They
// are unique only within one dialog: 1029 is the file list of the burn window and a check box in
// the device information.
constexpr int kStatusLine = 1012, kWriteBar = 1003, kSpaceBar = 1021, kSpaceText = 1022, kBurnButton = 1011;
constexpr int kEraseButton = 1010;

// One request executed on a worker thread while the main thread runs the windows.
class RequestOnWorker {
 public:
  // Keeps a reference to the request, so the request must outlive this object. A test reads the
  // results out of it after WaitDone, once Execute has returned and done_ is set.
  explicit RequestOnWorker(BurnRequest& request)
      : thread_([this, &request] {
          falkwren_test::Execute(request);
          done_ = true;
        }) {}
  // Joining runs no window events. A dialog still open on the main thread could not be answered
  // while this waits, so the tests bring the request to its end with WaitDone first.
  ~RequestOnWorker() { thread_.join(); }
  bool Done() const { return done_; }
  // Keeps the main thread's events running while it waits, which the request's dialogs need in
  // order to show and close; false when 30 seconds pass first.
  bool WaitDone() { return hgtest::RunEventsUntil([this] { return done_.load(); }, 30s); }

 private:
  // Must stay declared before thread_: members are initialized in this order, and the thread may
  // write the flag as soon as it starts.
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// The cast gives null both for a missing control and for one of another class, so either ends the
// test with an exception naming the designed id instead of a null dereference.
template <typename Control>
Control& ControlOf(wxWindow& dialog, int designedId) {
  auto* control = dynamic_cast<Control*>(platform::FindDesignedControl(dialog, designedId));
  if (!control) throw std::runtime_error("no control " + std::to_string(designedId));
  return *control;
}

// The control must exist, since the result of the lookup is used unchecked.
wxString Label(wxWindow& dialog, int designedId) { return platform::FindDesignedControl(dialog, designedId)->GetLabel(); }

// Gives screen coordinates, as the mouse helper takes them. Halves are cut to whole pixels: a 75
// by 23 button is hit 37 right and 11 down from its corner.
wxPoint CentreOf(wxWindow& window) {
  const wxSize size = window.GetSize();
  return window.GetScreenPosition() + wxPoint(size.x / 2, size.y / 2);
}

// Whether the screenshot shows a bar's fill (the theme's blue) anywhere in the column at a
// fraction of the control's width; the theme draws bars as a thin line inside the control.
bool FilledAt(const wxImage& shot, wxWindow& dialog, wxWindow& control, double fraction) {
  // The screenshot starts at the dialog's corner, so the control's screen position is made
  // relative to it: a control at (410, 330) in a dialog at (400, 300) is looked up from (10, 30).
  const wxPoint origin = control.GetScreenPosition() - dialog.GetScreenPosition();
  const int x = origin.x + static_cast<int>(control.GetSize().x * fraction);
  // One pixel column is searched from top to bottom, and a single hit is enough. The margin of 80
  // keeps greys and white out, whose blue and red are equal; red 100 with blue 200 counts as
  // filled.
  for (int y = origin.y; y < origin.y + control.GetSize().y; ++y)
    if (shot.GetBlue(x, y) > shot.GetRed(x, y) + 80) return true;
  return false;
}

// Collects the texts the status line passes through during a burn. As an event filter it is called
// before each event is handled, so it also sees texts that are replaced long before the burn ends,
// which a check at the end would miss.
class StatusRecorder : public wxEventFilter {
 public:
  explicit StatusRecorder(wxDialog& dialog) : status_(&ControlOf<wxStaticText>(dialog, kStatusLine)) {
    wxEvtHandler::AddFilter(this);
  }
  // wxWidgets keeps filters by plain pointer, so this one has to leave the chain before it is
  // destroyed.
  ~StatusRecorder() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent&) override {
    // The burn window closes while the filter is still installed. The weak reference turns null
    // once the control is gone, and the second check covers the time in which its deletion is
    // under way.
    if (status_ && !status_->IsBeingDeleted()) {
      const std::string status = status_->GetLabel().utf8_string();
      // Only changes are added: the labels A, A, B give "A|B|". An empty label at the start equals
      // the empty last_ and adds nothing.
      if (status != last_) seen_ += (last_ = status) + "|";
    }
    // Skip lets the event go on to its normal handlers; the filter only watches.
    return Event_Skip;
  }
  // The leading bar puts a separator on both sides of every entry, the first included, so a search
  // for "|Completed!|" matches a whole status and not part of a longer one.
  std::string Seen() const { return "|" + seen_; }

 private:
  wxWeakRef<wxStaticText> status_;
  std::string last_;
  std::string seen_;
};

// Builds the list form with a NUL after each item and one more at the end: "a" and "b" become a,
// NUL, b, NUL, NUL. No items give a single NUL. The string must be kept alive by the caller while
// a request points into it.
std::string NulList(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += item + '\0';
  return list + '\0';
}

class WriterWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These programs do the work of the checks: xorriso lists the burned image, xdotool sends keys
    // and clicks, tesseract reads text from screenshots. Without one of them the test is skipped,
    // not failed.
    if (!hgtest::HaveProgram("xorriso") || !hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract"))
      GTEST_SKIP() << "xorriso, xdotool and tesseract are needed";
    falkwren_test::RegisterServer();
    previousLog_ = platform::SetHostLogSink([this](const std::string& line) {
      std::lock_guard lock(logLock_);
      logLines_.push_back(line);
    });
  }
  // The log sink points at this fixture and a closing hook at locals of the test body, so both are
  // replaced here, before a later test could call into objects that are gone.
  void TearDown() override {
    platform::SetHostLogSink(previousLog_);
    SetBurnWindowClosingHook({});
  }

  // A burn of two files into "\Backup", shown to the user.
  BurnRequest BurnOf(const std::vector<std::string>& files) {
    // The request holds just a pointer to this text, so it lives in the fixture and outlasts the
    // return. A second call replaces it and leaves the earlier request's sourceList invalid.
    sources_ = NulList(files);
    BurnRequest request;
    request.operation = kBurnDialog;
    request.discFolder = "Backup";
    request.sourceList = sources_.c_str();
    request.finalize = 0;
    request.eject = 0;
    return request;
  }
  std::vector<std::string> TwoFiles() {
    // Each call makes its own folder. The order of the returned paths matters: the burn test
    // expects a.zip in the first row and the path of b.txt, element 1, in the second.
    const std::string root = hgtest::MakeTempDir("src");
    hgtest::WriteFile(root + "/a.zip", hgtest::RandomBytes(300000, 7));
    hgtest::WriteFile(root + "/b.txt", "bee\n");
    return {platform::ToWindowsPath(root + "/a.zip"), platform::ToWindowsPath(root + "/b.txt")};
  }
  // The burn window of a request running on `worker`, once it shows its disc.
  wxDialog* OpenedBurnWindow() {
    auto* dialog = dynamic_cast<wxDialog*>(hgtest::WaitForWindow("Burn CD/DVD"));
    // The window can be found before its disc data is in place; a space text that is no longer
    // empty marks that point. Null means that the window or the text did not come in time.
    if (!dialog || !hgtest::RunEventsUntil([&] { return !Label(*dialog, kSpaceText).empty(); })) return nullptr;
    return dialog;
  }
  // Closes the burn window with the keyboard, as a user would.
  static void CloseWithEscape(RequestOnWorker& worker) {
    EXPECT_TRUE(hgtest::FocusTopLevel("Burn CD/DVD"));
    EXPECT_TRUE(hgtest::Xdotool("key Escape"));
    // If the key has no effect the test is marked as failed, but the window is still closed
    // through its Cancel button. Otherwise the request would not end and the worker's destructor
    // would wait for it.
    if (!worker.WaitDone()) {
      ADD_FAILURE() << "Escape did not close it";
      auto* dialog = hgtest::WaitForWindow("Burn CD/DVD");
      if (dialog) {
        EXPECT_TRUE(hgtest::PressControl(*dialog, platform::IDCANCEL));
      }
      EXPECT_TRUE(worker.WaitDone());
    }
  }
  // Lists the paths of the regular files in the image, with the messages on the error stream
  // dropped. The path is quoted for the shell.
  static std::string Listing(const std::string& mediaFile) {
    return hgtest::ShellOutput("xorriso -indev " + hgtest::ShellQuote(mediaFile) + " -find / -type f 2>/dev/null");
  }
  std::vector<std::string> LogLines() {
    std::lock_guard lock(logLock_);
    return logLines_;
  }

  std::string sources_;
  platform::LogSink previousLog_;
  std::mutex logLock_;
  std::vector<std::string> logLines_;
};

TEST_F(WriterWindowsTest, BurnPressedWithTheMouseBurnsTheListAndEndsCompleted) {
  std::string mediaFile;
  // The path of the emulated disc's file comes back in mediaFile, so that the burned image can be
  // listed at the end.
  falkwren_test::DeclareRecorder('E', platform::kMediaCdR, 0, &mediaFile);
  const std::vector<std::string> sources = TwoFiles();
  BurnRequest request = BurnOf(sources);

  wxImage lastShot;
  wxString finalStatus;
  // The starting values are the opposite of what is expected, so the checks at the end fail if the
  // closing hook never runs.
  int barValue = -1, barRange = 0;
  bool barStart = false, barEnd = false, spaceBarEnd = true;
  // The window closes by itself after a completed burn, so its last state has to be read here,
  // while the controls still exist. The hook is set before the worker starts, so it is in place
  // for any closing.
  SetBurnWindowClosingHook([&](wxDialog& dialog) {
    finalStatus = Label(dialog, kStatusLine);
    auto& bar = ControlOf<wxGauge>(dialog, kWriteBar);
    barValue = bar.GetValue();
    barRange = bar.GetRange();
    EXPECT_TRUE(hgtest::CaptureScreen(dialog, lastShot));
    // The columns at 3 and 97 percent lie just inside the ends of the bar: in one 200 pixels wide
    // they are 6 and 194.
    barStart = FilledAt(lastShot, dialog, bar, 0.03);
    barEnd = FilledAt(lastShot, dialog, bar, 0.97);
    spaceBarEnd = FilledAt(lastShot, dialog, *platform::FindDesignedControl(dialog, kSpaceBar), 0.97);
    EXPECT_TRUE(hgtest::SaveScreenshot(dialog, hgtest::Root() + "/burn_completed.png"));
  });

  RequestOnWorker worker(request);
  wxWindow* window = hgtest::WaitForWindow("Burn CD/DVD");
  ASSERT_NE(window, nullptr);
  auto& dialog = dynamic_cast<wxDialog&>(*window);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !Label(dialog, kSpaceText).empty(); }));
  EXPECT_EQ(ControlOf<wxChoice>(dialog, 1004).GetStringSelection(), "E:\\ [WRITER E]");
  const std::string space = Label(dialog, kSpaceText).utf8_string();
  // Two slashes mean that the text has three parts; the first of them is looked for in the
  // screenshot below.
  EXPECT_EQ(std::count(space.begin(), space.end(), '/'), 2) << space;

  wxImage before;
  ASSERT_TRUE(hgtest::CaptureScreen(dialog, before));
  ASSERT_TRUE(hgtest::SaveScreenshot(dialog, hgtest::Root() + "/burn_opened.png"));
  // Text read back from the picture shows that the drive and the space are really drawn, which the
  // labels alone would not prove.
  const std::string opened = hgtest::ReadText(before);
  EXPECT_NE(opened.find("E:\\ [WRITER E"), std::string::npos) << opened;
  EXPECT_NE(opened.find(space.substr(0, space.find('/'))), std::string::npos) << opened << "\nspace: " << space;

  // The folder chosen in the tree with the keyboard lists its files with their sources.
  auto& tree = ControlOf<wxTreeCtrl>(dialog, 1028);
  auto& files = ControlOf<wxListCtrl>(dialog, 1029);
  tree.SetFocus();
  // Down moves the selection from the root to the folder below it, and the list on the right fills
  // as a result. Waiting for two rows comes before reading them, since the key arrives as an
  // event.
  ASSERT_TRUE(hgtest::Xdotool("key Down"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return files.GetItemCount() == 2; }));
  EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "Backup");
  EXPECT_EQ(files.GetItemText(0, 0), "a.zip");
  EXPECT_EQ(files.GetItemText(1, 1), wxString::FromUTF8(sources[1]));

  // Every status the line shows stays until the next event at least: looked at before each one.
  StatusRecorder statuses(dialog);
  // The recorder above is already in place when the click lands, so the first status of the burn
  // is not missed.
  ASSERT_TRUE(hgtest::MouseAt(CentreOf(*platform::FindDesignedControl(dialog, kBurnButton))));
  // Nothing closes the window here: a completed burn ends it, unlike a cancelled or failed one,
  // which leaves it open for CloseWithEscape.
  ASSERT_TRUE(worker.WaitDone());

  EXPECT_EQ(request.burned, 1);
  EXPECT_EQ(request.result, 1);
  EXPECT_EQ(finalStatus, "Completed!");
  const std::string seen = statuses.Seen();
  EXPECT_NE(seen.find("|Validating current media...|"), std::string::npos) << seen;
  // Compares positions in the recorded text, so validation must have been shown before completion.
  // A missing "Completed!" would give the largest position and pass here; the check of finalStatus
  // catches that case.
  EXPECT_LT(seen.find("|Validating current media...|"), seen.find("|Completed!|")) << seen;
  EXPECT_GT(barRange, 0);
  EXPECT_EQ(barValue, barRange);
  // The bar is drawn filled to its end, unlike the space meter of a small burn.
  EXPECT_TRUE(barStart);
  EXPECT_TRUE(barEnd);
  EXPECT_FALSE(spaceBarEnd);
  const std::string listing =
      hgtest::ShellOutput("xorriso -indev " + hgtest::ShellQuote(mediaFile) + " -find / -type f 2>/dev/null");
  EXPECT_NE(listing.find("/Backup/a.zip"), std::string::npos) << listing;
  EXPECT_NE(listing.find("/Backup/b.txt"), std::string::npos) << listing;
  ASSERT_TRUE(lastShot.IsOk());
  EXPECT_NE(hgtest::ReadText(lastShot).find("Completed!"), std::string::npos);
}

// The main window asks on the main thread: the burn window is modal there and its burn's
// messages are served by the window loop.
TEST_F(WriterWindowsTest, BurnAskedOnTheMainThreadRunsInAModalWindow) {
  std::string mediaFile;
  falkwren_test::DeclareRecorder('E', platform::kMediaDvdPlusRw, 0, &mediaFile);
  BurnRequest request = BurnOf(TwoFiles());
  // The script has to exist before Execute, which blocks this thread until the modal window ends;
  // the steps run inside that window's loop. A failed ASSERT in here leaves only the script, and
  // the test body goes on.
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Burn CD/DVD");
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !Label(dialog, kSpaceText).empty(); }));
    ASSERT_TRUE(hgtest::FocusTopLevel("Burn CD/DVD"));
    ASSERT_TRUE(hgtest::Xdotool("key Return"));  // Burn is the default button
  }, hgtest::ModalScript::Ending::ByInput);
  // Called directly, without a RequestOnWorker, so the request and its window share the main
  // thread.
  falkwren_test::Execute(request);
  EXPECT_TRUE(script.Ran());
  // The window must have been ended by the burn that Return started, not by the harness.
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(request.burned, 1);
  EXPECT_EQ(request.result, 1);
  EXPECT_NE(Listing(mediaFile).find("/Backup/b.txt"), std::string::npos);
}

TEST_F(WriterWindowsTest, BurnPressedDuringABurnCancelsItAndTheDialogStaysWithoutAQuestion) {
  std::string mediaFile;
  falkwren_test::DeclareRecorder('E', platform::kMediaCdR, 0, &mediaFile);
  BurnRequest request = BurnOf(TwoFiles());
  hgtest::DialogAnswerer boxes;  // nothing planned: a question would be recorded
  RequestOnWorker worker(request);
  wxDialog* dialog = OpenedBurnWindow();
  ASSERT_NE(dialog, nullptr);
  auto& burn = ControlOf<wxButton>(*dialog, kBurnButton);
  // The same button starts the burn and, renamed "Cancel", stops it, so its label tells which
  // state the window is in.
  ASSERT_TRUE(hgtest::PressControl(*dialog, kBurnButton));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return burn.GetLabel() == "Cancel"; }));
  EXPECT_FALSE(platform::FindDesignedControl(*dialog, platform::IDCANCEL)->IsEnabled());
  ASSERT_TRUE(hgtest::PressControl(*dialog, kBurnButton));
  // Cancelling is a request, not an immediate stop: right after the press the label is still
  // "Cancel", and it goes back to "Burn" when the burn has wound down, for which up to 60 seconds
  // are allowed.
  EXPECT_EQ(burn.GetLabel(), "Cancel");
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return burn.GetLabel() == "Burn"; }, 60s));
  // The request is still running because its window is still open; it ends with the Escape below.
  EXPECT_FALSE(worker.Done());
  EXPECT_TRUE(boxes.Dialogs().empty());
  EXPECT_TRUE(platform::FindDesignedControl(*dialog, platform::IDCANCEL)->IsEnabled());
  EXPECT_EQ(request.burned, 0);

  CloseWithEscape(worker);
  EXPECT_EQ(request.result, 0);
  EXPECT_EQ(Listing(mediaFile).find("/Backup/"), std::string::npos);
}

TEST_F(WriterWindowsTest, FailedWriteAsksToRetryYesBurnsAgainNoLeavesTheErrorShown) {
  // The recorder is declared with media type 0, and the disc is made and inserted by hand, because
  // it has to be write-protected for the burn to fail.
  const std::string id = falkwren_test::DeclareRecorder('E', 0);
  const std::string mediaFile = hgtest::MakeTempDir("media") + "/disc.iso";
  ASSERT_EQ(platform::DeclareEmulatedMedium(mediaFile, {.type = platform::kMediaCdR, .writeProtected = true}),
            platform::kDiscOk);
  ASSERT_EQ(platform::InsertEmulatedMedium(id, mediaFile), platform::kDiscOk);
  BurnRequest request = BurnOf(TwoFiles());
  hgtest::DialogAnswerer boxes;
  // The answers are used in order: Yes to the first failure starts a second burn, which fails on
  // the same disc, and No to that one ends the attempts. Two boxes are therefore expected, one for
  // each failure.
  boxes.Press({platform::IDYES});
  boxes.Press({platform::IDNO});
  RequestOnWorker worker(request);
  wxDialog* dialog = OpenedBurnWindow();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(hgtest::PressControl(*dialog, kBurnButton));
  // Both conditions are needed: the label reads "Burn" before the burn begins too, and the last
  // answer is used up before the window is back in its idle state.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    return boxes.PendingAnswers() == 0 && ControlOf<wxButton>(*dialog, kBurnButton).GetLabel() == "Burn";
  }, 60s));
  ASSERT_EQ(boxes.Dialogs().size(), 2u);
  for (const auto& box : boxes.Dialogs())
    EXPECT_NE(box.texts.find("Harrowgleam failed to burn.  Do you want to check the disc"), std::string::npos)
        << box.texts;
  const std::string status = Label(*dialog, kStatusLine).utf8_string();
  // The text of the failure stays on the status line after No, so the user can still read the
  // code.
  EXPECT_NE(status.find(" - Error:0x"), std::string::npos) << status;
  EXPECT_FALSE(worker.Done());

  CloseWithEscape(worker);
  EXPECT_EQ(request.burned, 0);
  EXPECT_EQ(request.result, 0);
}

TEST_F(WriterWindowsTest, BurnOfACdRomStopsAtTheInvalidDiscBox) {
  falkwren_test::DeclareRecorder('E', platform::kMediaCdRom);
  BurnRequest request = BurnOf(TwoFiles());
  hgtest::DialogAnswerer boxes;
  boxes.Press({platform::IDOK});
  RequestOnWorker worker(request);
  wxDialog* dialog = OpenedBurnWindow();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(hgtest::PressControl(*dialog, kBurnButton));
  // An answer being used up and its box being listed are waited for together, because the next
  // line reads the first entry.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return boxes.PendingAnswers() == 0 && !boxes.Dialogs().empty(); }));
  EXPECT_NE(boxes.Dialogs()[0].texts.find("Invalid disc type or the CD/DVD drive failed to be activated"),
            std::string::npos);
  EXPECT_EQ(ControlOf<wxButton>(*dialog, kBurnButton).GetLabel(), "Burn");
  CloseWithEscape(worker);
  EXPECT_EQ(request.result, 0);
}

// An unattended burn, so that a rewritable disc holds a session.
void BurnSomethingOn(const std::vector<std::string>& files) {
  // A local list is enough here, as the request has ended before this function returns.
  std::string list = NulList(files);
  BurnRequest request;
  request.operation = kBurnDialog;
  request.unattended = 1;
  request.discFolder = "Old";
  request.sourceList = list.c_str();
  RequestOnWorker worker(request);
  ASSERT_TRUE(worker.WaitDone());
  ASSERT_EQ(request.burned, 1);
}

// Opens the recorder afresh on each call, so the state is the current one. If it cannot be opened
// the failure is recorded and a default MediumInfo is returned.
platform::MediumInfo MediumOf(const std::string& uniqueId) {
  std::unique_ptr<platform::Recorder> recorder;
  platform::MediumInfo medium;
  EXPECT_EQ(platform::Recorder::Open(uniqueId, &recorder), platform::kDiscOk);
  if (recorder) {
    EXPECT_EQ(recorder->QueryMedium(&medium), platform::kDiscOk);
  }
  return medium;
}

TEST_F(WriterWindowsTest, EraseDialogErasesTheRewritableDiscChosenWithTheKeyboard) {
  const std::string rewritable = falkwren_test::DeclareRecorder('E', platform::kMediaCdRw);
  falkwren_test::DeclareRecorder('F', platform::kMediaDvdDashR);
  BurnSomethingOn(TwoFiles());
  // The disc must hold data at this point, or finding it blank at the end would prove nothing
  // about the erase.
  ASSERT_FALSE(MediumOf(rewritable).status & platform::kMediumBlank);

  BurnRequest request;
  request.operation = kBurnEraseDialog;
  // Indexes count from 0 in the order of the list, so 1 is drive F, whose DVD-R cannot be erased.
  // The erase button is first seen disabled there and then enabled on E.
  request.recorderIndex = 1;
  bool eraseOnDvdR = true, eraseOnCdRw = false;
  std::vector<hgtest::DialogAnswerer::Seen> boxes;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Erase CD/DVD");
    auto& drives = ControlOf<wxChoice>(dialog, 1008);
    auto& erase = ControlOf<wxButton>(dialog, kEraseButton);
    EXPECT_EQ(drives.GetStringSelection(), "F:\\ [WRITER F]");
    EXPECT_TRUE(hgtest::SaveScreenshot(dialog, hgtest::Root() + "/erase_dialog.png"));
    eraseOnDvdR = erase.IsEnabled();
    drives.SetFocus();
    ASSERT_TRUE(hgtest::Xdotool("key Home"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return drives.GetSelection() == 0 && erase.IsEnabled(); }));
    eraseOnCdRw = erase.IsEnabled();
    // Made only now, so that it answers the box with the result of the erase. The boxes are copied
    // out before the script ends, because the answerer goes away with it.
    hgtest::DialogAnswerer answerer;
    answerer.Press({platform::IDOK});
    ASSERT_TRUE(hgtest::MouseAt(CentreOf(erase)));
    // The button is enabled again only after the erase has finished, so together with the used
    // answer this marks the end of the operation.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return answerer.PendingAnswers() == 0 && erase.IsEnabled(); }));
    boxes = answerer.Dialogs();
    EXPECT_TRUE(ControlOf<wxButton>(dialog, platform::IDCANCEL).IsEnabled());
    EXPECT_TRUE(drives.IsEnabled());
    ASSERT_TRUE(hgtest::Xdotool("key Escape"));
  }, hgtest::ModalScript::Ending::ByInput);
  RequestOnWorker worker(request);
  ASSERT_TRUE(worker.WaitDone());
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_FALSE(eraseOnDvdR);
  EXPECT_TRUE(eraseOnCdRw);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].texts.find("Erase succeeded for drive index 0"), std::string::npos) << boxes[0].texts;
  // The request began with 1 and now holds the writer that was erased, the same index the box
  // names.
  EXPECT_EQ(request.recorderIndex, 0);
  EXPECT_TRUE(MediumOf(rewritable).status & platform::kMediumBlank);
}

// Progress sent from another thread is shown at once on the dialog's thread; ten events fill the bar.
TEST_F(WriterWindowsTest, EraseProgressFromAnotherThreadFillsTheBarInTenEvents) {
  falkwren_test::DeclareRecorder('E', platform::kMediaCdRw);
  BurnRequest request;
  request.operation = kBurnEraseDialog;
  int value = -1, range = 0;
  wxString estimated, left;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    const platform::HWND target = platform::WindowHandleOf(&dialog);
    // The dialog's handler returns 1 for each record it has shown, so the sum reaches 10 when all
    // of them were handled and stays lower if one was not.
    std::atomic<int> answered{0};
    std::thread events([&] {
      for (int event = 1; event <= 10; ++event) {
        // The record can live on this thread's stack because SendMessage returns only after the
        // handler has read it.
        DiscProgressRecord record;
        record.elapsedSeconds = event * 6;
        record.totalSeconds = 125;
        record.remainingSeconds = 125 - event * 6;
        answered += static_cast<int>(
            platform::SendMessage(target, WM_BURN_ERASE_PROGRESS, 0, reinterpret_cast<platform::LPARAM>(&record)));
      }
    });
    // Events must run before the join: each SendMessage waits for this thread to handle the
    // message, so joining first would leave both threads waiting for each other.
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return answered == 10; }));
    events.join();
    auto& bar = ControlOf<wxGauge>(dialog, kWriteBar);
    value = bar.GetValue();
    range = bar.GetRange();
    estimated = Label(dialog, 1016);
    left = Label(dialog, 1017);
  });
  RequestOnWorker worker(request);
  ASSERT_TRUE(worker.WaitDone());
  EXPECT_TRUE(script.Ran());
  EXPECT_EQ(range, 100);
  EXPECT_EQ(value, 100);
  // 125 seconds in all are shown as 2:05. The last record has 60 elapsed, which leaves 65, shown
  // as 1:05.
  EXPECT_EQ(estimated, "2:05");
  EXPECT_EQ(left, "1:05");
}

TEST_F(WriterWindowsTest, DiscPromptWithoutItsRecorderFailsTheEraseAndRetryAnswersOne) {
  falkwren_test::DeclareRecorder('E', platform::kMediaCdR);
  BurnRequest request;
  request.operation = kBurnDiscFullPrompt;
  // Only one recorder is declared, at index 0, so index 3 names none. The erase button is enabled
  // all the same, and the failure shows up when it is pressed.
  request.recorderIndex = 3;
  bool eraseEnabled = false;
  std::vector<hgtest::DialogAnswerer::Seen> boxes;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Harrowgleam");
    EXPECT_TRUE(hgtest::SaveScreenshot(dialog, hgtest::Root() + "/disc_prompt.png"));
    auto& erase = ControlOf<wxButton>(dialog, kEraseButton);
    eraseEnabled = erase.IsEnabled();
    hgtest::DialogAnswerer answerer;
    answerer.Press({platform::IDOK});
    ASSERT_TRUE(hgtest::MouseAt(CentreOf(erase)));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return answerer.PendingAnswers() == 0 && erase.IsEnabled(); }));
    boxes = answerer.Dialogs();
    // Return presses the focused button, here the one that answers IDOK; that value, 1, is what
    // the request's result holds at the end, with the recorder index unchanged.
    ControlOf<wxButton>(dialog, platform::IDOK).SetFocus();
    ASSERT_TRUE(hgtest::Xdotool("key Return"));
  }, hgtest::ModalScript::Ending::ByInput);
  RequestOnWorker worker(request);
  ASSERT_TRUE(worker.WaitDone());
  EXPECT_TRUE(script.Ran());
  EXPECT_TRUE(eraseEnabled);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].texts.find("Erase failed - GetDiscRecorder failed"), std::string::npos) << boxes[0].texts;
  EXPECT_EQ(request.recorderIndex, 3);
  EXPECT_EQ(request.result, 1);
}

TEST_F(WriterWindowsTest, DeviceInformationShowsSpeedsStateAndFlagsOfABlankDvdPlusR) {
  // Declared in full instead of through the helper, because the test needs known write speeds to
  // compare with the labels.
  platform::EmulatedRecorder declared;
  declared.letter = 'E';
  declared.product = "WRITER E";
  declared.writeSpeedsKb = {14112, 10584, 7056};
  std::string id;
  ASSERT_EQ(platform::DeclareEmulatedRecorder(declared, &id), platform::kDiscOk);
  const std::string mediaFile = hgtest::MakeTempDir("media") + "/disc.iso";
  ASSERT_EQ(platform::DeclareEmulatedMedium(mediaFile, {.type = platform::kMediaDvdPlusR}), platform::kDiscOk);
  ASSERT_EQ(platform::InsertEmulatedMedium(id, mediaFile), platform::kDiscOk);

  auto launcher = std::make_shared<RecordingLauncher>();
  // Set before the dialog opens, so the click on Help reaches the recording launcher, and put back
  // only after the request has ended. The shared pointer held here keeps the record readable
  // afterwards.
  const auto previousLauncher = platform::SetShellLauncher(launcher);
  BurnRequest request;
  request.operation = kBurnDeviceInformation;
  std::string read;
  std::vector<std::string> speeds;
  std::string state, current;
  bool erasable = true, writable = false;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "CD/DVD Drive and Disc (Microsoft CD/DVD Writer)");
    for (const int id : {1023, 1026, 1027}) speeds.push_back(Label(dialog, id).utf8_string());
    state = Label(dialog, 1000).utf8_string();
    current = Label(dialog, 999).utf8_string();
    erasable = ControlOf<wxCheckBox>(dialog, 1020).GetValue();
    writable = ControlOf<wxCheckBox>(dialog, 1029).GetValue();
    wxImage shot;
    ASSERT_TRUE(hgtest::CaptureScreen(dialog, shot));
    EXPECT_TRUE(hgtest::SaveScreenshot(dialog, hgtest::Root() + "/device_information.png"));
    read = hgtest::ReadText(shot);
    // Help opens the help page in the browser.
    const wxWindow* help = hgtest::FindShownControl(dialog, 1043);
    ASSERT_NE(help, nullptr);
    const wxRect button = help->GetScreenRect();
    ASSERT_TRUE(hgtest::MouseAt(button.GetPosition() + button.GetSize() / 2));
    ASSERT_TRUE(hgtest::FocusTopLevel("CD/DVD Drive and Disc \\(Microsoft CD/DVD Writer\\)"));  // a pattern
    ASSERT_TRUE(hgtest::Xdotool("key Escape"));
  }, hgtest::ModalScript::Ending::ByInput);
  RequestOnWorker worker(request);
  ASSERT_TRUE(worker.WaitDone());
  platform::SetShellLauncher(previousLauncher);
  EXPECT_TRUE(script.Ran());
  // Exactly one launch is expected, with the page's path as a separate argument next to the
  // program.
  EXPECT_EQ(launcher->launched,
            (std::vector<std::vector<std::string>>{{"xdg-open", platform::RunningProgramFolder() + "/hgm.html"}}));
  EXPECT_EQ(speeds, (std::vector<std::string>{"14112 KB/s", "10584 KB/s", "7056 KB/s"}));
  EXPECT_EQ(state, "Disc is blank.\nIt supports multiple sessions.\nDisc isn't finalized.\n");
  EXPECT_EQ(current, "DVD+R");
  EXPECT_FALSE(erasable);
  EXPECT_TRUE(writable);
  // The same texts are looked for in the screenshot, since a label can hold the right text and
  // still be cut off or covered.
  for (const char* text : {"14112 KB/s", "10584 KB/s", "7056 KB/s", "Disc is blank.", "It supports multiple sessions.",
                           "Disc isn't finalized."})
    EXPECT_NE(read.find(text), std::string::npos) << text << " in:\n" << read;
}

// Without a writer the dialog says so, and shows no speed or disc a drive would have.
TEST_F(WriterWindowsTest, DeviceInformationWithoutAWriterSaysThatNoneWasFound) {
  // No recorder is declared in this test, so the list of writers is empty.
  BurnRequest request;
  request.operation = kBurnDeviceInformation;
  std::string read;
  std::vector<std::string> texts;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    // The three speeds come first, then the current disc and the state, which is why the message
    // is expected in the last place.
    for (const int id : {1023, 1026, 1027, 999, 1000}) texts.push_back(Label(dialog, id).utf8_string());
    wxImage shot;
    ASSERT_TRUE(hgtest::CaptureScreen(dialog, shot));
    EXPECT_TRUE(hgtest::SaveScreenshot(dialog, hgtest::Root() + "/device_information_no_writer.png"));
    read = hgtest::ReadText(shot);
    ASSERT_TRUE(hgtest::FocusTopLevel("CD/DVD Drive and Disc \\(Microsoft CD/DVD Writer\\)"));  // a pattern
    ASSERT_TRUE(hgtest::Xdotool("key Escape"));
  }, hgtest::ModalScript::Ending::ByInput);
  RequestOnWorker worker(request);
  ASSERT_TRUE(worker.WaitDone());
  EXPECT_TRUE(script.Ran());
  EXPECT_EQ(texts, (std::vector<std::string>{"", "", "", "", "No CD/DVD writer was found on this computer."}));
  EXPECT_NE(read.find("No CD/DVD writer was found"), std::string::npos) << read;
  EXPECT_EQ(read.find("KB/s"), std::string::npos) << read;
}

}  // namespace
}  // namespace falkwren
