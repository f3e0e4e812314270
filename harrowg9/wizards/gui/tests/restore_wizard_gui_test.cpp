// The restore wizard on a display, on a grouped task of three real sessions, driven by keys sent
// through the X server: the session tree and the pages' header bands read back from the screen,
// the folder typed, "&Restore" pressed, the completion row's blue read from the pixels, the total
// left full, the status list cleared from its menu, and the restored tree compared with `unzip` of
// the same archives. The file-selection dialog chosen by keys and read back with its rows' icons,
// a folder from Browse, and the session tree's column widths kept on close.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/gui/control_windows.h"
#include "controls/gui/tree_list_window.h"
#include "controls/tree_list_messages.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/wizards/tests/shared/restore_set_fixture.h"
#include "harrowg9/wizards/gui/restore_wizard_windows.h"
#include "harrowg9/wizards/restore_selection.h"
#include "harrowg9/wizards/restore_wizard.h"
#include "platform/base/path_map.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/window_manager.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/window_messages.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

using test::BytesOf;

// Adds the real windows and a visible owner frame to the restore-set fixture, which supplies the
// task tree and the sessions. The tests then drive the wizard by keys and read the screen and the
// page objects.
class RestoreWizardGuiTest : public test::RestoreSetTest {
 protected:
  void SetUp() override {
    RestoreSetTest::SetUp();
    // The wizard's windows use the project's own controls, so both sets are installed before a
    // test opens a wizard.
    InstallControlWindows();
    InstallRestoreWizardWindows();
    owner_ = new wxFrame(nullptr, wxID_ANY, "Owner");
    owner_->Show();
  }
  void TearDown() override {
    owner_->Destroy();
    RestoreSetTest::TearDown();
  }

  // Restore pressed by its key, as a user does; the status list once the run has ended and the
  // tree is idle, or null after a failure that says which step failed.
  wxListCtrl* RestoreByKey(wxDialog& dialog, CExtractWizardPage5& status) {
    // The key goes to whichever window has the focus, so the dialog is brought to the front first
    // and no key is sent if that fails.
    if (!hgtest::FocusTopLevel(dialog.GetTitle()) || !hgtest::Xdotool("key alt+r")) {
      ADD_FAILURE() << "alt+r did not reach the wizard";
      return nullptr;
    }
    // Both conditions are needed: the page can report the end while the tree still counts the task
    // as busy. Events are served during the wait, because the run reports through the main thread.
    if (!hgtest::RunEventsUntil([&] { return status.State() == kPageDone && tree_.BusyList().empty(); },
                                std::chrono::seconds(120))) {
      ADD_FAILURE() << "the restore did not end";
      return nullptr;
    }
    // Null as well when the status list is not the one shown, so callers check the result before
    // using it.
    return dynamic_cast<wxListCtrl*>(hgtest::FindShownControl(dialog, 47946));
  }

  wxFrame* owner_ = nullptr;
};

// The shown label that holds exactly the text, searched below the root.
wxWindow* ShownLabel(wxWindow& root, const std::string& text) {
  // Searches depth first and wants the exact text. Hidden pages may exist in the same dialog, so a
  // label counts only if it is really visible on the screen.
  for (wxWindow* child : root.GetChildren()) {
    if (child->IsShownOnScreen() && child->GetLabel().utf8_string() == text) return child;
    if (wxWindow* found = ShownLabel(*child, text)) return found;
  }
  return nullptr;
}

// The header band of the shown page (the title's panel), read back from the screen.
std::string ReadHeaderBand(wxDialog& dialog, const std::string& title, const std::string& picture) {
  // Draws anything still pending, so that the capture does not hold an older state.
  dialog.Update();
  hgtest::SaveScreenshot(dialog, hgtest::Root() + "/" + picture + ".png");
  wxImage shot;
  // Failures come back as text in angle brackets, so the assertion on the header fails and prints
  // the reason.
  if (!hgtest::CaptureScreen(dialog, shot)) return "<no screenshot>";
  wxWindow* titleText = ShownLabel(dialog, title);
  if (titleText == nullptr) return "<no title shown>";
  wxRect band = titleText->GetParent()->GetScreenRect();
  // From screen coordinates to those of the capture: a band at (310, 230) in a dialog at (300,
  // 200) starts at (10, 30).
  band.Offset(-dialog.GetScreenPosition());
  // Part of the band may lie outside the capture, and a sub-image must lie wholly inside it.
  band.Intersect(wxRect(shot.GetSize()));
  return hgtest::ReadText(shot.GetSubImage(band));
}

// How many pixels of a list row's part (wxLIST_RECT_*) on the screen the test accepts.
int PixelsOfRow(wxDialog& dialog, wxListCtrl& list, long row, int part,
                const std::function<bool(int red, int green, int blue)>& accepted) {
  // Returns -1 when the screen or the row cannot be read. That differs from a count of 0, so
  // checks for "none" fail too instead of passing unseen.
  wxImage shot;
  if (!hgtest::CaptureScreen(dialog, shot)) return -1;
  wxRect item;
  if (!list.GetItemRect(row, item, part)) return -1;
  // The row's rectangle is relative to the list; this makes it relative to the captured dialog.
  item.Offset(list.GetScreenPosition() - dialog.GetScreenPosition());
  item.Intersect(wxRect(shot.GetSize()));
  int count = 0;
  // The rectangle's bottom and right are its last pixels, not one past them, so both loops include
  // them.
  for (int y = item.GetTop(); y <= item.GetBottom(); ++y)
    for (int x = item.GetLeft(); x <= item.GetRight(); ++x)
      count += accepted(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)) ? 1 : 0;
  return count;
}

// Demands the exact colour, which suits pictures drawn in flat colours. Blended edge pixels are
// not counted.
int ColourPixelsOfRow(wxDialog& dialog, wxListCtrl& list, long row, const wxColour& colour) {
  return PixelsOfRow(dialog, list, row, wxLIST_RECT_BOUNDS, [&colour](int red, int green, int blue) {
    return red == colour.Red() && green == colour.Green() && blue == colour.Blue();
  });
}

// Drawn in a plain blue.
int BluePixelsOfRow(wxDialog& dialog, wxListCtrl& list, long row) {
  // Accepts a range rather than one value, because the smoothed edges of text mix its colour with
  // the background.
  return PixelsOfRow(dialog, list, row, wxLIST_RECT_BOUNDS,
                     [](int red, int green, int blue) { return blue > 150 && red < 100 && green < 100; });
}

// The row's first-column text drawn in a plain red.
int RedPixelsOfLabel(wxDialog& dialog, wxListCtrl& list, long row) {
  // Only the label's part is measured. A red picture in the same row would pass this colour test
  // and be taken for red text.
  return PixelsOfRow(dialog, list, row, wxLIST_RECT_LABEL,
                     [](int red, int green, int blue) { return red > 150 && green < 100 && blue < 100; });
}

// Goes through all the pages of the wizard, restores three sessions into a typed folder and
// compares the result with what unzip makes of the same archives. The dialog's script gathers what
// it sees, and most of it is checked after Run has returned.
TEST_F(RestoreWizardGuiTest, AGroupedTaskRestoresThroughTheSheetToAFolder) {
  if (!hgtest::HaveProgram("unzip")) hgtest::PeerMissing("unzip");
  MakeThreeSessions();
  const platform::HTREEITEM task = taskItem_;
  // The tree stands in for the main frame, which hands the runs' messages on to it.
  RestoreWizard wizard({&tree_, tree_.GetSafeHwnd(), task}, ReadTaskScriptInfo(MakeTaskScriptPath("T")),
                       MakeTaskScriptPath("T"), "T", nullptr);
  // Fetched before the dialog runs, so that the script can watch this page's state while the
  // restore is going on.
  auto* status = static_cast<CExtractWizardPage5*>(wizard.Page(kRestoreStatusTemplate));
  // In page order, since the script uses the index to choose keys and to know the last page. The
  // session page comes first because the wizard is given no catalog here.
  const char* titles[] = {"Which Backup do you want to restore?", "Which Files do you want to restore?",
                          "Where do you want to restore?", "What do you want to do with matching files?",
                          "Do you want to restore now?"};
  std::string sessionScreen;
  // Adds one for each pixel of the light's exact colour, so it equals the number of pictures as
  // long as each has a single such pixel.
  int driveLights = 0;
  std::vector<std::string> headers;
  // The counts that start at -1 stay there if the script stops early, and the checks after Run
  // then fail.
  int completionBlue = -1;
  int completionTick = -1;
  int firstRowCrosses = -1;
  std::string totalShown;
  // Must exist before Run is called: Run blocks in the dialog's own event loop, and the script
  // acts from within it.
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Restore Wizard");
        // Takes the focus again before each key, since the keys are sent through the X server and
        // not to a particular window.
        const auto key = [&](const std::string& keys) {
          return hgtest::FocusTopLevel(dialog.GetTitle()) && hgtest::Xdotool("key " + keys);
        };
        wxImage picture;
        // A failed ASSERT leaves this function only. The test goes on after Run and reports
        // whatever was not gathered.
        ASSERT_TRUE(hgtest::CaptureScreen(dialog, picture));
        sessionScreen = hgtest::ReadText(picture);
        // The drive picture's green light, once on the set's row and once on each session's.
        for (int y = 0; y < picture.GetHeight(); ++y)
          for (int x = 0; x < picture.GetWidth(); ++x)
            driveLights += picture.GetRed(x, y) == 0x30 && picture.GetGreen(x, y) == 0xC0 && picture.GetBlue(x, y) == 0x40;
        for (std::size_t page = 0; page < std::size(titles); ++page) {
          // The title's appearance is the sign that the page has changed. A key sent earlier could
          // still reach the page before.
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return ShownLabel(dialog, titles[page]) != nullptr; }))
              << titles[page];
          headers.push_back(ReadHeaderBand(dialog, titles[page], "page-" + std::to_string(page)));
          // The last page has no Next; the restore is started there instead.
          if (page + 1 == std::size(titles)) break;
          // The folder field is visible on the location page alone. On the other pages the lookup
          // gives null and the typing is skipped.
          if (auto* folder = dynamic_cast<wxTextCtrl*>(hgtest::FindShownControl(dialog, 1191))) {
            // Typing a folder, as a POSIX path, chooses "restore to a folder".
            folder->SetFocus();
            // Without this wait the first keys could go to the control that had the focus before.
            ASSERT_TRUE(hgtest::RunEventsUntil([&] { return folder->HasFocus(); }));
            // Selects whatever the field holds, so that the typed path replaces it.
            ASSERT_TRUE(key("ctrl+a"));
            ASSERT_TRUE(hgtest::Xdotool("type --delay 10 " + hgtest::ShellQuote(Posix("out"))));
            // Typing arrives as separate key events. Moving on before the whole path is in would
            // leave a shortened folder.
            ASSERT_TRUE(hgtest::RunEventsUntil([&] { return folder->GetValue().utf8_string() == Posix("out"); }));
          }
          // Alt+N, and on the overwrite page Return (Next is the default button).
          ASSERT_TRUE(key(page < 3 ? "alt+n" : "Return")) << page;
        }
        auto* finish = dynamic_cast<wxButton*>(hgtest::FindShownControl(dialog, ID_WIZFINISH));
        ASSERT_NE(finish, nullptr);
        // GetLabelText leaves out the mark of the access key, so "&Restore" compares as "Restore".
        EXPECT_EQ(finish->GetLabelText(), "Restore");
        wxListCtrl* list = RestoreByKey(dialog, *status);
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->GetItemCount(), 0);
        const long last = list->GetItemCount() - 1;
        EXPECT_EQ(list->GetItemText(last).utf8_string(), "Restore Completed - T");
        // Colours are read from the screen, so the completion row has to be scrolled into view
        // first.
        list->EnsureVisible(last);
        dialog.Update();
        hgtest::SaveScreenshot(dialog, hgtest::Root() + "/done.png");
        completionBlue = BluePixelsOfRow(dialog, *list, last);
        completionTick = ColourPixelsOfRow(dialog, *list, last, wxColour(0x20, 0x60, 0xD0));
        // Looks for the red of a failure's cross on the first row, where none is expected.
        firstRowCrosses = ColourPixelsOfRow(dialog, *list, 0, wxColour(0xD0, 0x20, 0x20));
        EXPECT_EQ(BluePixelsOfRow(dialog, *list, 0), 0) << "the first row is not blue";
        auto* totalPercent = dynamic_cast<wxStaticText*>(hgtest::FindShownControl(dialog, 1004));
        ASSERT_NE(totalPercent, nullptr);
        totalShown = totalPercent->GetLabel().utf8_string();
        // The list's menu clears it: "C&lear" chosen by its key once the menu is open.
        bool menuOpened = false;
        // The open menu takes the keyboard, so "l" is sent only after its opening was reported.
        // CallAfter puts it off until the menu's own event loop is running.
        list->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
          event.Skip();
          menuOpened = true;
          list->CallAfter([] { hgtest::Xdotool("key l"); });
        });
        // Button 3 is the right one. The point lies inside the first row, near the top left of the
        // list.
        ASSERT_TRUE(hgtest::MouseAt(list->ClientToScreen(wxPoint(40, 8)), "click 3"));
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return menuOpened && list->GetItemCount() == 0; }));
        // The page's own rows must be gone too, not only the lines on display; otherwise a refill
        // would bring them back.
        EXPECT_TRUE(status->m_statusRows.empty());
        ASSERT_TRUE(key("Return"));
      },
      hgtest::ModalScript::Ending::ByInput);
  // Return on the finished page has to end the wizard as Finish does, so the result is compared
  // with that button's id.
  EXPECT_EQ(wizard.Run(), static_cast<int>(ID_WIZFINISH));
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen()) << "Return on Finish closes the wizard";
  EXPECT_NE(sessionScreen.find("Backup Set"), std::string::npos) << sessionScreen;
  EXPECT_NE(sessionScreen.find("OK"), std::string::npos) << sessionScreen;
  EXPECT_EQ(driveLights, 4) << "the task's target picture on the set's row and its three sessions";
  // Stops here if a page was missed, since the loop below uses one index for both lists.
  ASSERT_EQ(headers.size(), std::size(titles));
  for (std::size_t i = 0; i < headers.size(); ++i)
    EXPECT_NE(headers[i].find(titles[i]), std::string::npos) << titles[i] << " in:\n" << headers[i];
  EXPECT_GT(completionBlue, 10) << "the completion row is drawn blue";
  EXPECT_GT(completionTick, 10) << "and shows the tick of a finished step";
  EXPECT_EQ(firstRowCrosses, 0) << "no failure's cross on a plain row";
  EXPECT_EQ(totalShown, "100%") << "the finished set's total";

  const std::string oracle = Posix("oracle");
  for (int session = 0; session < 3; ++session) {
    // The listing may hold the path in its Windows form, while unzip needs the POSIX one.
    const std::string archive = platform::ToPosixPath(wizard.Data().sessionListings.at(session)->archivePath);
    // All three archives are unpacked into the same folder in listing order. The -o option lets a
    // later one overwrite a file without asking.
    ASSERT_EQ(hgtest::RunShell("unzip -qo " + hgtest::ShellQuote(archive) + " -d " + hgtest::ShellQuote(oracle)), 0);
  }
  // Compares names and contents of the two trees, so a missing, extra or altered file fails.
  EXPECT_EQ(BytesOf(test::TreeOf(Posix("out"))), BytesOf(test::TreeOf(oracle)));
}

// The wizard as the ribbon's Restore opens it on a catalog, twice, under a window manager: the
// same size and place each time, over its owner, the status line whole on the screen; once the
// restore is over, the header says so instead of asking to restore.
TEST_F(RestoreWizardGuiTest, OpenedAgainOnACatalogItIsTheSameAndItsHeaderSaysTheRestoreEnded) {
  // Window placement is what is tested here, so a window manager runs until the end of the test.
  const hgtest::WindowManager manager;
  ASSERT_TRUE(manager.Running());
  MakeThreeSessions();
  const std::string script = MakeTaskScriptPath("T");
  // The catalog's record is what makes the wizard open on the file page, which is why four titles
  // follow and not five.
  const platform::HTREEITEM catalog =
      tree_.FindCatalogItemByZifPath(ReadTaskScriptInfo(script)->lastCatalogPath, taskItem_);
  ASSERT_NE(catalog, 0u);
  const char* titles[] = {"Which Files do you want to restore?", "Where do you want to restore?",
                          "What do you want to do with matching files?", "Do you want to restore now?"};
  std::vector<wxRect> places;
  for (int open = 1; open <= 2; ++open) {
    SCOPED_TRACE(open);
    // A new wizard for each pass, so nothing but saved settings can carry over from the first to
    // the second.
    RestoreWizard wizard({&tree_, tree_.GetSafeHwnd(), taskItem_}, ReadTaskScriptInfo(script), script, "T",
                         tree_.GetRecord(catalog));
    auto* status = static_cast<CExtractWizardPage5*>(wizard.Page(kRestoreStatusTemplate));
    // Each pass restores into its own folder, "again1" and then "again2", so the second does not
    // meet the first one's files.
    const std::string out = "again" + std::to_string(open);
    std::string header;
    std::string screen;
    int countLineShown = -1;
    hgtest::ModalScript steps(
        [&](wxDialog& dialog) {
          // The wizard opened before may still be going away: events are served until this one
          // takes the focus.
          const auto key = [&](const std::string& keys) {
            return hgtest::RunEventsUntil([&] { return hgtest::FocusTopLevel(dialog.GetTitle()); }) &&
                   hgtest::Xdotool("key " + keys);
          };
          for (std::size_t page = 0; page < std::size(titles); ++page) {
            ASSERT_TRUE(hgtest::RunEventsUntil([&] { return ShownLabel(dialog, titles[page]) != nullptr; }))
                << titles[page];
            if (page + 1 == std::size(titles)) break;
            if (auto* folder = dynamic_cast<wxTextCtrl*>(hgtest::FindShownControl(dialog, 1191))) {
              folder->SetFocus();
              ASSERT_TRUE(hgtest::RunEventsUntil([&] { return folder->HasFocus(); }));
              ASSERT_TRUE(key("ctrl+a"));
              // Typed in Windows form here, where the test above types a POSIX path, so both forms
              // are covered.
              ASSERT_TRUE(hgtest::Xdotool("type --delay 10 " + hgtest::ShellQuote(Windows(out))));
              ASSERT_TRUE(hgtest::RunEventsUntil([&] { return folder->GetValue().utf8_string() == Windows(out); }));
            }
            // The session page is absent, so the overwrite page is index 2 and already takes
            // Return.
            ASSERT_TRUE(key(page < 2 ? "alt+n" : "Return")) << page;
          }
          ASSERT_TRUE(key("alt+r"));
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return status->State() == kPageDone && tree_.BusyList().empty(); },
                                             std::chrono::seconds(120)));
          dialog.Update();
          // Measured after the restore, so a change of size or place during the run would show as
          // well.
          places.push_back(dialog.GetScreenRect());
          header = ReadHeaderBand(dialog, status->m_strHeaderTitle, "ended-" + std::to_string(open));
          wxImage shot;
          ASSERT_TRUE(hgtest::CaptureScreen(dialog, shot));
          screen = hgtest::ReadText(shot);
          // The line's whole height is on the screen: inside the page area that holds it.
          wxWindow* count = hgtest::FindShownControl(dialog, 1009);
          ASSERT_NE(count, nullptr);
          wxRect shown = count->GetScreenRect();
          for (wxWindow* holder = count->GetParent(); holder != nullptr && holder != &dialog; holder = holder->GetParent())
            shown.Intersect(holder->GetScreenRect());
          // The dialog's client area is the last limit, which leaves out its title bar and
          // borders.
          shown.Intersect(wxRect(dialog.GetScreenPosition() + dialog.GetClientAreaOrigin(), dialog.GetClientSize()));
          countLineShown = shown.GetHeight();
          EXPECT_EQ(countLineShown, count->GetSize().GetHeight()) << "the status line is cut";
          ASSERT_TRUE(key("Return"));
        },
        hgtest::ModalScript::Ending::ByInput);
    EXPECT_EQ(wizard.Run(), static_cast<int>(ID_WIZFINISH));
    EXPECT_TRUE(steps.Ran());
    EXPECT_NE(header.find("The restore has ended"), std::string::npos) << header;
    EXPECT_EQ(header.find("Do you want to restore now"), std::string::npos) << header;
    // An empty string is found in any text, so without this check the search below would pass with
    // no count at all.
    ASSERT_FALSE(status->m_strFileCount.empty());
    EXPECT_NE(screen.find(status->m_strFileCount), std::string::npos) << status->m_strFileCount << " in:\n" << screen;
  }
  ASSERT_EQ(places.size(), 2u);
  // Size and position are compared together, as both belong to the rectangle.
  EXPECT_EQ(places[1], places[0]) << "opened again, it opens as before";
  // Only the centre has to lie over the owner, because the wizard may be larger than the frame.
  const wxPoint centre(places[0].x + places[0].width / 2, places[0].y + places[0].height / 2);
  EXPECT_TRUE(owner_->GetScreenRect().Contains(centre)) << "over its owner, not in a corner";
}

// A server restore's detail: the transfer list takes the status list's place, reads back from the
// screen with a failed connection in red, and clears from its menu by the keyboard.
TEST_F(RestoreWizardGuiTest, TheTransferListShowsTheServerTalkAndClearsFromItsMenu) {
  // The status page is opened directly and its logging methods are called by hand, so no server
  // and no restore are needed.
  MakeThreeSessions();
  RestoreWizard wizard({&tree_, tree_.GetSafeHwnd(), taskItem_}, ReadTaskScriptInfo(MakeTaskScriptPath("T")),
                       MakeTaskScriptPath("T"), "T", nullptr);
  auto* status = static_cast<CExtractWizardPage5*>(wizard.Page(kRestoreStatusTemplate));
  // The progress window's widths serve the page too: a first column wide enough for "Connect Fail".
  platform::WriteProfileInt("Status", "status tab", 150);
  std::string transferScreen;
  int failedRed = -1;
  int connectingRed = -1;
  bool cleared = false;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    // Jumps past the other pages; the sheet is shown, but no run has been started.
    ASSERT_TRUE(wizard.Sheet().SetActivePage(status));
    // The calls come from a second thread, and the rows appear once the main thread serves events.
    std::thread worker([&] {
      status->ShowDetail(1);
      status->LogConnecting("ftp.example.org", 21, "ann", "Backups");
      status->LogConnectFailed("Backups");
    });
    // Blocks the main thread until the worker is done, so the logging calls must not wait for an
    // answer from it.
    worker.join();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] {
      auto* shown = dynamic_cast<wxListCtrl*>(hgtest::FindShownControl(dialog, 47945));
      // One row for the attempt and one for the failure.
      return shown != nullptr && shown->GetItemCount() == 2;
    }));
    auto* transfer = dynamic_cast<wxListCtrl*>(hgtest::FindShownControl(dialog, 47945));
    EXPECT_EQ(hgtest::FindShownControl(dialog, 47946), nullptr) << "the status list steps aside";
    dialog.Update();
    hgtest::SaveScreenshot(dialog, hgtest::Root() + "/transfer.png");
    wxImage shot;
    ASSERT_TRUE(hgtest::CaptureScreen(dialog, shot));
    transferScreen = hgtest::ReadText(shot);
    // Row 0 is the attempt and row 1 the failure, in the order they were logged.
    connectingRed = RedPixelsOfLabel(dialog, *transfer, 0);
    failedRed = RedPixelsOfLabel(dialog, *transfer, 1);
    bool menuOpened = false;
    transfer->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
      event.Skip();
      menuOpened = true;
      transfer->CallAfter([] { hgtest::Xdotool("key l"); });
    });
    // Shift+F10 opens the menu of the control with the focus, so the list must have it before the
    // key is sent.
    transfer->SetFocus();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == transfer; }));
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()) && hgtest::Xdotool("key shift+F10"));
    // Waits for the menu and the empty list together; the list held two rows, so it can only be
    // empty after the menu's command.
    cleared = hgtest::RunEventsUntil([&] { return menuOpened && transfer->GetItemCount() == 0; });
    EXPECT_TRUE(status->m_transferRows.empty());
  });
  // No restore ran, so the wizard ends as cancelled.
  EXPECT_EQ(wizard.Run(), platform::IDCANCEL);
  EXPECT_TRUE(script.Ran());
  for (const char* shown : {"Connecting", "Connect Fail", "Attempting to connect"})
    EXPECT_NE(transferScreen.find(shown), std::string::npos) << shown << " in:\n" << transferScreen;
  EXPECT_EQ(connectingRed, 0) << "a connection attempt is black";
  EXPECT_GT(failedRed, 10) << "a failed connection is red";
  EXPECT_TRUE(cleared) << "Shift+F10, then L, clears the list";
}

// An incremental task that keeps the last version, run twice (one file changed, one added), its
// sources deleted: the wizard offers the original location, Alt+N through the pages and Alt+R
// restore every file of both runs there, and the status list ends with the completion row.
TEST_F(RestoreWizardGuiTest, TheOriginalLocationAfterAnIncrementalRunGetsTheWholeFolderBack) {
  WriteTask("T", test::TypeAndVersions(2, 0));
  Run("T");
  // Lets the clock move on by at least a second, so the changed files and the second run get later
  // times than the first run.
  ASSERT_TRUE(hgtest::WaitUntil([start = std::time(nullptr)] { return std::time(nullptr) != start; }));
  WriteSource("a.txt", "changed\n");
  WriteSource("sub/c.txt", "third\n");
  Run("T");
  // The copy is made before the sources are deleted and serves as the expected result. The -a
  // option keeps times and modes.
  ASSERT_EQ(hgtest::RunShell("cp -a " + hgtest::ShellQuote(Posix("src")) + " " + hgtest::ShellQuote(Posix("expected"))),
            0);
  // With the source folder gone, whatever is found there later must come from the restore.
  std::filesystem::remove_all(Posix("src"));
  // Reads the tasks again so that the tree knows both runs; the task's item is looked up only
  // afterwards.
  tree_.LoadAllTasks();
  RestoreWizard wizard({&tree_, tree_.GetSafeHwnd(), tree_.FindTaskItem("T")},
                       ReadTaskScriptInfo(MakeTaskScriptPath("T")), MakeTaskScriptPath("T"), "T", nullptr);
  auto* status = static_cast<CExtractWizardPage5*>(wizard.Page(kRestoreStatusTemplate));
  std::string locationScreen;
  bool originalChosen = false;
  std::string lastRow;
  int completionBlue = -1;
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        const auto key = [&](const std::string& keys) {
          return hgtest::FocusTopLevel(dialog.GetTitle()) && hgtest::Xdotool("key " + keys);
        };
        ASSERT_TRUE(key("alt+n"));
        // In this test a page is recognised by a control of its own: 8833 on the file page, 1191
        // on the location page, 1056 on the overwrite page and 47946 on the status page.
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::FindShownControl(dialog, 8833) != nullptr; }));
        ASSERT_TRUE(key("alt+n"));
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::FindShownControl(dialog, 1191) != nullptr; }));
        dialog.Update();
        wxImage shot;
        ASSERT_TRUE(hgtest::CaptureScreen(dialog, shot));
        hgtest::SaveScreenshot(dialog, hgtest::Root() + "/location.png");
        locationScreen = hgtest::ReadText(shot);
        auto* original = dynamic_cast<wxRadioButton*>(hgtest::FindShownControl(dialog, 1015));
        // Nothing has been clicked on this page, so the button must be both enabled and already
        // chosen.
        originalChosen = original != nullptr && original->IsEnabled() && original->GetValue();
        ASSERT_TRUE(key("alt+n"));
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::FindShownControl(dialog, 1056) != nullptr; }));
        ASSERT_TRUE(key("Return"));  // "Overwrite all", as preselected
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::FindShownControl(dialog, 47946) != nullptr; }));
        wxListCtrl* list = RestoreByKey(dialog, *status);
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->GetItemCount(), 0);
        const long last = list->GetItemCount() - 1;
        list->EnsureVisible(last);
        dialog.Update();
        hgtest::SaveScreenshot(dialog, hgtest::Root() + "/original-done.png");
        // The text and the colour are taken before Return closes the dialog and its list.
        lastRow = list->GetItemText(last).utf8_string();
        completionBlue = BluePixelsOfRow(dialog, *list, last);
        ASSERT_TRUE(key("Return"));
      },
      hgtest::ModalScript::Ending::ByInput);
  EXPECT_EQ(wizard.Run(), static_cast<int>(ID_WIZFINISH));
  EXPECT_TRUE(script.Ran());
  EXPECT_NE(locationScreen.find("original location"), std::string::npos) << locationScreen;
  EXPECT_TRUE(originalChosen) << "the original location is offered and chosen";
  EXPECT_EQ(lastRow, "Restore Completed - T");
  EXPECT_GT(completionBlue, 10) << "the completion row is drawn blue";
  // diff returns 0 only if both trees hold the same files with the same contents.
  EXPECT_EQ(hgtest::RunShell("diff -r " + hgtest::ShellQuote(Posix("expected")) + " " + hgtest::ShellQuote(Posix("src"))),
            0)
      << "both runs' files are back in the source folder";
  // The runs keep working files of their own below Temp, but none of the sources' files.
  std::set<std::string> sourceNames;
  // Collects the names of files alone; folders are marked in the tree's map by the text "<folder>"
  // in place of contents.
  for (const auto& [path, item] : test::TreeOf(Posix("expected")))
    if (item.bytes != "<folder>") sourceNames.insert(std::filesystem::path(path).filename());
  // Compared by file name, so a source file is noticed in whatever folder below Temp it was left.
  for (const auto& [path, item] : test::TreeOf(Posix("Temp")))
    EXPECT_EQ(sourceNames.count(std::filesystem::path(path).filename()), 0u) << path << " went elsewhere";
}

// Depth-first search for the visible tree. The type is tested with a cast, so the control's id is
// not needed.
TreeListControlWindow* ShownSessionTree(wxWindow& root) {
  for (wxWindow* child : root.GetChildren()) {
    if (auto* tree = dynamic_cast<TreeListControlWindow*>(child); tree != nullptr && tree->IsShownOnScreen()) return tree;
    if (TreeListControlWindow* found = ShownSessionTree(*child)) return found;
  }
  return nullptr;
}

// Covers three things in one run: files chosen by keys, a folder that is made through Browse, and
// the column widths written as the wizard closes. The wizard is cancelled at the end, so no
// restore takes place.
TEST_F(RestoreWizardGuiTest, FilesChosenInTheSelectDialogANewFolderFromBrowseAndTheTreesColumnWidthsKept) {
  MakeThreeSessions();
  RestoreWizard wizard({&tree_, tree_.GetSafeHwnd(), taskItem_}, ReadTaskScriptInfo(MakeTaskScriptPath("T")),
                       MakeTaskScriptPath("T"), "T", nullptr);
  const std::string picked = platform::ToPosixPath(Windows("picked"));
  // Answers the question in advance. The text must match exactly, with the path in the form the
  // picker shows.
  prompter_->AnswerMessageBox(platform::IDYES, "This folder " + picked + " does not exist.  Do you want to create it?");
  std::string listScreen;
  int iconPixels = 0;
  std::string shownFolder;
  bool folderChosen = false;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    const auto key = [&](const wxString& title, const std::string& keys) {
      return hgtest::FocusTopLevel(title) && hgtest::Xdotool("key " + keys);
    };
    // A wider first column, as a drag of the header's divider leaves it.
    TreeListControlWindow* sessions = ShownSessionTree(dialog);
    ASSERT_NE(sessions, nullptr);
    // Sets column 0 to 333, a width chosen to be recognised in the profile at the end.
    platform::SendMessage(sessions->Handle(), TLM_SETCOLUMNWIDTH, 0, 333);
    ASSERT_TRUE(key(dialog.GetTitle(), "alt+n"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::FindShownControl(dialog, 8833) != nullptr; }));
    ASSERT_TRUE(hgtest::PressControl(*hgtest::FindShownControl(dialog, 1016)->GetParent(), 1016));
    // The button for choosing files becomes available through the radio button just pressed, so it
    // is not pressed before that.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::FindShownControl(dialog, 8833)->IsEnabled(); }));
    // Every entry of the three archives, chosen by keys in the list; Tab to OK, Return.
    hgtest::ModalScript select(
        [&](wxDialog& files) {
          EXPECT_EQ(files.GetTitle(), "Restore Wizard: Select Files");
          auto* entries = dynamic_cast<wxListCtrl*>(hgtest::FindShownControl(files, 1119));
          ASSERT_NE(entries, nullptr);
          // The entries are filled in after the dialog appears, so an early capture would show an
          // empty list.
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return entries->GetItemCount() > 0; })) << "listed once shown";
          files.Update();
          hgtest::SaveScreenshot(files, hgtest::Root() + "/select.png");
          wxImage shot;
          ASSERT_TRUE(hgtest::CaptureScreen(files, shot));
          listScreen = hgtest::ReadText(shot);
          const wxColour background = entries->GetBackgroundColour();
          // Counts the pixels in the icon's part that differ from the list's background, whatever
          // the icon looks like.
          iconPixels = PixelsOfRow(files, *entries, 0, wxLIST_RECT_ICON, [&background](int red, int green, int blue) {
            return red != background.Red() || green != background.Green() || blue != background.Blue();
          });
          ASSERT_TRUE(key(files.GetTitle(), "Home"));
          // Home has set the start at the first row, so this extends the selection to the last and
          // covers the whole list.
          ASSERT_TRUE(key(files.GetTitle(), "shift+End"));
          ASSERT_TRUE(key(files.GetTitle(), "Tab"));
          ASSERT_TRUE(key(files.GetTitle(), "Return"));
        },
        hgtest::ModalScript::Ending::ByInput);
    // The press opens a dialog inside the running script and returns after it has closed. The
    // script for that dialog is therefore set up above, and its result can be checked right after.
    ASSERT_TRUE(hgtest::PressControl(*hgtest::FindShownControl(dialog, 8833)->GetParent(), 8833));
    EXPECT_TRUE(select.Ran());
    EXPECT_FALSE(select.LeftOpen());
    ASSERT_TRUE(key(dialog.GetTitle(), "alt+n"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::FindShownControl(dialog, 1093) != nullptr; }));
    auto* folder = dynamic_cast<wxTextCtrl*>(hgtest::FindShownControl(dialog, 1191));
    ASSERT_NE(folder, nullptr);
    // Browse opens the folder picker that makes folders: a folder typed there that does not exist
    // yet is made on the user's word.
    hgtest::ModalScript browse([&](wxDialog& picker) {
      auto* typed = dynamic_cast<wxTextCtrl*>(platform::FindDesignedControl(picker, 11208));
      ASSERT_NE(typed, nullptr);
      ASSERT_TRUE(hgtest::FocusTopLevel(picker.GetTitle()));
      typed->SetFocus();
      // Empties the field first, since the picker may open with a folder already in it.
      ASSERT_TRUE(hgtest::Xdotool("key ctrl+a BackSpace"));
      ASSERT_TRUE(hgtest::Xdotool("type --delay 10 " + hgtest::ShellQuote(picked)));
      ASSERT_TRUE(hgtest::RunEventsUntil([&] { return typed->GetValue().utf8_string() == picked; }));
      ASSERT_TRUE(hgtest::PressControl(picker, platform::IDOK));
    });
    ASSERT_TRUE(hgtest::PressControl(*hgtest::FindShownControl(dialog, 1093)->GetParent(), 1093));
    EXPECT_FALSE(browse.LeftOpen());
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !folder->GetValue().empty(); }));
    shownFolder = folder->GetValue().utf8_string();
    auto* toFolder = dynamic_cast<wxRadioButton*>(hgtest::FindShownControl(dialog, 1016));
    folderChosen = toFolder != nullptr && toFolder->GetValue();
    // Closes by Cancel, so the widths checked below must be kept without a finished restore.
    ASSERT_TRUE(hgtest::PressControl(dialog, platform::IDCANCEL));
  });
  wizard.Run();
  EXPECT_TRUE(script.Ran());
  // An answer still waiting would mean that the question was not asked with this text.
  EXPECT_EQ(prompter_->PendingAnswers(), 0u) << "the picker asked to make the folder";
  EXPECT_TRUE(std::filesystem::is_directory(picked));
  EXPECT_EQ(shownFolder, picked) << "the folder is shown in POSIX form";
  EXPECT_TRUE(folderChosen) << "a browsed folder chooses restoring to a folder";
  EXPECT_GT(iconPixels, 20) << "the first row shows its type's small icon";
  for (const char* shown : {"a.txt", "c.txt", "70,000"})
    EXPECT_NE(listScreen.find(shown), std::string::npos) << shown << " in:\n" << listScreen;
  EXPECT_EQ(wizard.Data().allFiles, 0);
  // The selection ran from the first row to the last, so the count must equal all the entries that
  // can be chosen.
  EXPECT_EQ(wizard.Data().chosenEntryCount, static_cast<int>(ListSelectableEntries(wizard.Data()).size()));
  EXPECT_EQ(platform::GetProfileInt("Restore", "restore 0", 0), 333u) << "written back as the page closes";
  // Column 1 was not touched and is written with the width it had.
  EXPECT_EQ(platform::GetProfileInt("Restore", "restore 1", 0), 120u);
  // The default of 7 comes back because no value is stored for this column.
  EXPECT_EQ(platform::GetProfileInt("Restore", "restore 3", 7), 7u) << "the file count's width is never kept";
}

}  // namespace
}  // namespace harrowg9
