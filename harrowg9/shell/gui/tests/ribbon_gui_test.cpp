// The main window's ribbon as a user meets it under the test display: its tabs and buttons read
// from the screen, a tab chosen with the mouse, the look's colours probed and kept over a
// restart, the application menu and the key tips worked from the keyboard, the status bar's
// menu, and the About and Disk Space dialogs read back.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/listctrl.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/weakref.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/shell/gui/cust_ribbon.h"
#include "harrowg9/shell/gui/main_frame_window.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/base/state_root.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/background_input.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

template <typename T>
T* FindChild(wxWindow& root) {
  for (wxWindow* child : root.GetChildren()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
    if (T* deeper = FindChild<T>(*child)) return deeper;
  }
  return nullptr;
}

// The centre of a word tesseract finds in the picture's top `rowHeight` pixels; (-1, -1) if none.
wxPoint WordCentre(const wxImage& picture, int rowHeight, const std::string& word) {
  constexpr int kScale = 3;
  const wxImage row = picture.GetSubImage(wxRect(0, 0, picture.GetWidth(), rowHeight))
                          .Scale(picture.GetWidth() * kScale, rowHeight * kScale, wxIMAGE_QUALITY_HIGH);
  const std::string png = hgtest::MakeTempDir("ocr") + "/row.png";
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  if (!row.SaveFile(png, wxBITMAP_TYPE_PNG)) return {-1, -1};
  const std::optional<std::string> tsv =
      hgtest::RunDisplayTool({"env", "OMP_THREAD_LIMIT=1", "tesseract", png, "stdout", "--psm", "6", "tsv"});
  if (!tsv) return {-1, -1};
  std::istringstream lines(*tsv);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream cells(line);
    std::vector<std::string> cell;
    for (std::string each; std::getline(cells, each, '\t');) cell.push_back(each);
    if (cell.size() < 12 || cell[11] != word) continue;
    const int left = std::stoi(cell[6]), top = std::stoi(cell[7]), width = std::stoi(cell[8]), height = std::stoi(cell[9]);
    return {(left + width / 2) / kScale, (top + height / 2) / kScale};
  }
  return {-1, -1};
}

// The theme's own picture file as a bar of that size shows it: the file of that size, else the
// next larger one made smaller, laid on the background colour.
wxImage ThemeFilePicture(const std::string& name, int size, const wxColour& background) {
  wxImage picture;
  for (const int fileSize : {size, 24, 48}) {
    if (fileSize < size) continue;
    for (const char* context : {"legacy", "places", "devices", "mimetypes"}) {
      const std::string file = "/usr/share/icons/Adwaita/" + std::to_string(fileSize) + "x" + std::to_string(fileSize) +
                               "/" + context + "/" + name + ".png";
      if (std::filesystem::exists(file) && picture.LoadFile(file, wxBITMAP_TYPE_PNG)) break;
    }
    if (picture.IsOk()) break;
  }
  if (!picture.IsOk()) return picture;
  picture.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int alpha = picture.HasAlpha() ? picture.GetAlpha(x, y) : 255;
      const auto over = [alpha](int colour, int under) { return (colour * alpha + under * (255 - alpha)) / 255; };
      picture.SetRGB(x, y, over(picture.GetRed(x, y), background.Red()),
                     over(picture.GetGreen(x, y), background.Green()), over(picture.GetBlue(x, y), background.Blue()));
    }
  picture.ClearAlpha();
  return picture;
}

// The least mean difference per channel between the picture and any place of the screen image.
double BestMatch(const wxImage& screen, const wxImage& picture) {
  double best = 255;
  for (int top = 0; top + picture.GetHeight() <= screen.GetHeight(); ++top)
    for (int left = 0; left + picture.GetWidth() <= screen.GetWidth(); ++left) {
      long total = 0;
      for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
          total += std::abs(screen.GetRed(left + x, top + y) - picture.GetRed(x, y)) +
                   std::abs(screen.GetGreen(left + x, top + y) - picture.GetGreen(x, y)) +
                   std::abs(screen.GetBlue(left + x, top + y) - picture.GetBlue(x, y));
      best = std::min(best, static_cast<double>(total) / (3.0 * picture.GetWidth() * picture.GetHeight()));
    }
  return best;
}

// Whether the picture column of a menu that opened in `area` (the first 40 columns of what
// changed between the two screenshots) shows the theme's picture of that name.
bool MenuShowsPicture(const std::string& closedPng, const std::string& openPng, const wxRect& area,
                      const std::string& icon) {
  wxImage closed, open;
  if (!std::filesystem::exists(openPng) || !closed.LoadFile(closedPng, wxBITMAP_TYPE_PNG) ||
      !open.LoadFile(openPng, wxBITMAP_TYPE_PNG) || closed.GetSize() != open.GetSize())
    return false;
  const wxRect inside = area.Intersect(wxRect(open.GetSize()));
  const auto same = [&](int x, int y) {
    return open.GetRed(x, y) == closed.GetRed(x, y) && open.GetGreen(x, y) == closed.GetGreen(x, y) &&
           open.GetBlue(x, y) == closed.GetBlue(x, y);
  };
  int left = inside.GetRight() + 1, top = inside.GetBottom() + 1, bottom = inside.GetTop() - 1;
  for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
    for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
      if (!same(x, y)) {
        left = std::min(left, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (left > inside.GetRight() || bottom - top < 16) return false;
  const wxImage column =
      open.GetSubImage(wxRect(left, top, std::min(40, inside.GetRight() - left + 1), bottom - top + 1));
  // The menu's background: the commonest colour of the column.
  std::map<unsigned long, int> colours;
  for (int y = 0; y < column.GetHeight(); ++y)
    for (int x = 0; x < column.GetWidth(); ++x)
      ++colours[(static_cast<unsigned long>(column.GetRed(x, y)) << 16) | (column.GetGreen(x, y) << 8) |
                column.GetBlue(x, y)];
  const unsigned long background = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                                     return a.second < b.second;
                                   })->first;
  const wxImage picture =
      ThemeFilePicture(icon, 16, wxColour((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
  return picture.IsOk() && BestMatch(column, picture) < 12.0;
}

// A menu popped up from `anchor` runs its own loop: the input thread waits here for it to open.
class MenuOpening {
 public:
  explicit MenuOpening(wxWindow& anchor) {
    anchor.Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
      event.Skip();
      std::lock_guard lock(mutex_);
      open_ = true;
      opened_.notify_all();
    });
  }
  bool Wait() {
    std::unique_lock lock(mutex_);
    return opened_.wait_for(lock, hgtest::kGuiTimeout, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

class RibbonGui : public ::testing::Test {
 protected:
  void SetUp() override {
    NameSettingsStore();
    platform::WriteProfileString("MFCRibbons", nullptr, nullptr);
    platform::WriteProfileString("Program", "ApplicationLook", nullptr);
    // What the application reads at start-up.
    ApplicationLook = ReadSetting(settings::kApplicationLook);
  }

  // A frame shown, with its ribbon drawn.
  struct Shown {
    TestClock clock;
    CMainFrame frame{clock};
    wxWindow* window = nullptr;
    wxRibbonBar* bar = nullptr;
  };
  static void Show(Shown& shown) {
    ASSERT_TRUE(shown.frame.Create(CreateMainFrameWindow));
    shown.frame.Window().Show(true);
    shown.window = hgtest::WaitForWindow("Harrowgleam 9");
    ASSERT_NE(shown.window, nullptr);
    shown.bar = FindChild<wxRibbonBar>(*shown.window);
    ASSERT_NE(shown.bar, nullptr);
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return shown.bar->IsShownOnScreen() && shown.bar->GetSize().y > 60; }));
    // The frame moves to the middle of the screen once it has its size: places are read after.
    hgtest::RunEventsUntil(
        [&] {
          const wxRect frame = shown.window->GetScreenRect();
          const wxSize screen = wxGetDisplaySize();
          return std::abs(frame.x + frame.width / 2 - screen.x / 2) <= 1 &&
                 std::abs(frame.y + frame.height / 2 - screen.y / 2) <= 1;
        },
        std::chrono::seconds(2));
  }
  static wxImage Capture(wxWindow& window) {
    wxImage image;
    EXPECT_TRUE(hgtest::CaptureScreen(window, image));
    return image;
  }
  // What the screen shows of the shown page's first panel of buttons.
  static std::string ButtonLabels(wxRibbonBar& bar) {
    wxRibbonPage* page = bar.GetPage(bar.GetActivePage());
    wxRibbonButtonBar* buttons = page != nullptr ? FindChild<wxRibbonButtonBar>(*page) : nullptr;
    if (buttons == nullptr || !buttons->IsShownOnScreen()) return "";
    wxImage image;
    if (!hgtest::CaptureScreen(*buttons, image)) return "";
    return hgtest::ReadText(image);
  }
  // The tab row's background, right of the tabs and left of the minimise button.
  static wxColour TabRowColour(wxRibbonBar& bar) {
    const wxImage image = Capture(bar);
    if (!image.IsOk()) return wxNullColour;
    const int x = image.GetWidth() * 3 / 4;
    return wxColour(image.GetRed(x, 5), image.GetGreen(x, 5), image.GetBlue(x, 5));
  }
};

TEST_F(RibbonGui, TabsAndButtonsReadATabChosenByMouseAndTheLookKeptOverARestart) {
  // The plain look's light panels read best.
  WriteSetting(settings::kApplicationLook, 410);
  ApplicationLook = ReadSetting(settings::kApplicationLook);
  wxColour plain;
  wxWeakRef<wxWindow> closed;
  {
    Shown shown;
    Show(shown);
    const wxImage ribbon = Capture(*shown.bar);
    EXPECT_TRUE(hgtest::SaveScreenshot(*shown.bar, hgtest::Root() + "/ribbon.png"));
    const std::string tabs = hgtest::ReadText(ribbon.GetSubImage(wxRect(0, 0, ribbon.GetWidth(), 30)));
    for (const char* label : {"Backup", "Restore", "Task", "Tools", "View"})
      EXPECT_NE(tabs.find(label), std::string::npos) << label << " in: " << tabs;
    std::string panel;
    EXPECT_TRUE(hgtest::RunEventsUntil([&] {
      panel = ButtonLabels(*shown.bar);
      return panel.find("New") != std::string::npos && panel.find("Edit") != std::string::npos &&
             panel.find("Backup") != std::string::npos;
    })) << panel;

    // The Restore tab, clicked where the screen shows it.
    const wxPoint restore = WordCentre(ribbon, 30, "Restore");
    ASSERT_GE(restore.x, 0) << tabs;
    ASSERT_TRUE(hgtest::MouseAt(shown.bar->GetScreenPosition() + restore));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return shown.bar->GetActivePage() == 1; }));
    std::string restorePanel;
    EXPECT_TRUE(hgtest::RunEventsUntil([&] {
      restorePanel = ButtonLabels(*shown.bar);
      return restorePanel.find("Previous") != std::string::npos && restorePanel.find("Version") != std::string::npos;
    })) << restorePanel;

    // Aqua, then plain: the tab row changes colour each time, and plain is what is stored.
    const wxColour first = TabRowColour(*shown.bar);
    ASSERT_TRUE(shown.frame.OnCommand(418));
    wxColour aqua;
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return (aqua = TabRowColour(*shown.bar)) != first; }));
    ASSERT_TRUE(shown.frame.OnCommand(410));
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return (plain = TabRowColour(*shown.bar)) != aqua; }))
        << aqua.GetAsString().utf8_string();
    EXPECT_TRUE(shown.frame.IsCommandChecked(410));
    EXPECT_EQ(ReadSetting(settings::kApplicationLook), 410);
    closed = shown.window;
  }
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return closed == nullptr; }));
  // A new start reads the look from the profile and draws the same colours.
  ApplicationLook = ReadSetting(settings::kApplicationLook);
  Shown again;
  Show(again);
  wxColour restarted;
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return (restarted = TabRowColour(*again.bar)) == plain; }))
      << restarted.GetAsString().utf8_string() << " vs " << plain.GetAsString().utf8_string();
}

// Alt+F opens the application menu, its entries with their pictures (the theme's "Exit" picture
// is read in the column left of the texts); the keys choose "Exit" at its foot, which
// closes the window through the close path that stores the quick-access state.
TEST_F(RibbonGui, TheApplicationMenuIsWorkedFromTheKeyboard) {
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool drives the window";
  Shown shown;
  Show(shown);
  wxWindow* button = wxWindow::FindWindowByName("application button", shown.window);
  ASSERT_NE(button, nullptr);
  MenuOpening opening(*button);
  ASSERT_TRUE(hgtest::FocusTopLevel("Harrowgleam 9"));
  // The pictures are read on the input's thread: the PNG reader is set up here first.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  // The menu opens under its button, left of the tabs.
  const wxRect menuArea(wxPoint(0, button->GetScreenRect().GetBottom() + 1),
                        wxSize(shown.bar->GetScreenPosition().x, 2000));
  const std::string closedScreen = hgtest::MakeTempDir("screens") + "/closed.png";
  const std::string openScreen = hgtest::MakeTempDir("screens") + "/open.png";
  hgtest::BackgroundInput input;
  // The menu runs its own loop: the keys come from a thread of their own, the second ones once
  // the menu is open and drawn.
  // The screen is taken with a plain process: wx's own runner needs the main thread.
  const auto takeScreen = [](const std::string& png) {
    return std::system(("import -window root '" + png + "' 2>/dev/null").c_str()) == 0;
  };
  input.StartWhenIdle([&] {
    if (!takeScreen(closedScreen)) return false;
    if (!hgtest::Xdotool("key alt+f")) return false;
    if (!opening.Wait()) return false;
    const auto drawn = [&] {
      return takeScreen(openScreen) && MenuShowsPicture(closedScreen, openScreen, menuArea, "application-exit");
    };
    bool pictured = false;
    for (int attempt = 0; attempt < 50 && !pictured; ++attempt) pictured = drawn();
    return hgtest::Xdotool("key Up Return");
  });
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !platform::IsWindow(shown.frame.GetSafeHwnd()); }));
  EXPECT_TRUE(input.Wait());
  EXPECT_TRUE(MenuShowsPicture(closedScreen, openScreen, menuArea, "application-exit"));
  EXPECT_EQ(platform::GetProfileInt("MFCRibbons", "Number Commands", -1), 3u);
  EXPECT_EQ(platform::GetProfileInt("MFCRibbons", "MFCRibbonBar-0", 0), static_cast<platform::UINT>(ID_NEW_TASK));
}

// The ribbon's buttons show the desktop theme's pictures of their commands at the bar's size: the
// large "New" button the theme's document-new at 32 pixels, matching the theme's file far better
// than another command's picture, as a letter tile or a picture of our own would not.
TEST_F(RibbonGui, ButtonsShowTheDesktopThemesPictures) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(std::filesystem::exists("/usr/share/icons/Adwaita/48x48/legacy/document-new.png"))
      << "the icon theme is not installed (scripts/deps.sh)";
  Shown shown;
  Show(shown);
  wxRibbonPage* page = shown.bar->GetPage(0);
  auto* buttons = page != nullptr ? FindChild<wxRibbonButtonBar>(*page) : nullptr;
  ASSERT_NE(buttons, nullptr);
  const wxRect place = buttons->GetItemRect(platform::WxIdFromDesigned(ID_NEW_TASK));
  ASSERT_FALSE(place.IsEmpty());
  wxImage bar;
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::CaptureScreen(*buttons, bar); }));

  const wxImage screen = bar.GetSubImage(place.Intersect(wxRect(bar.GetSize())));
  const wxColour background(screen.GetRed(1, 1), screen.GetGreen(1, 1), screen.GetBlue(1, 1));
  const wxImage own = ThemeFilePicture("document-new", 32, background);
  const wxImage other = ThemeFilePicture("edit-delete", 32, background);
  ASSERT_TRUE(own.IsOk() && other.IsOk());
  const double ownMatch = BestMatch(screen, own);
  EXPECT_LT(ownMatch, 12.0);
  EXPECT_GT(BestMatch(screen, other), 2 * ownMatch + 6);
}

// The bars' menu, as a right click on the status bar opens it: its last entry, "Status Bar",
// hides the status bar.
TEST_F(RibbonGui, TheStatusBarsMenuHidesTheStatusBar) {
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool drives the window";
  Shown shown;
  Show(shown);
  auto* frame = dynamic_cast<wxFrame*>(shown.window);
  ASSERT_NE(frame, nullptr);
  wxStatusBar* status = frame->GetStatusBar();
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return status->IsShownOnScreen(); }));
  MenuOpening opening(*status);
  ASSERT_TRUE(hgtest::FocusTopLevel("Harrowgleam 9"));
  const wxPoint at = status->GetScreenPosition() + wxPoint(30, status->GetSize().y / 2);
  hgtest::BackgroundInput input;
  input.StartWhenIdle([&] {
    return hgtest::MouseAt(at, "click 3") && opening.Wait() && hgtest::Xdotool("key --delay 80 Up Return");
  });
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !status->IsShown(); }));
  EXPECT_TRUE(input.Wait());
}

// The ribbon reaches the window's right edge: the strip beside the tab row's buttons shows the
// bar's own page, as the bar shows it past its last panel.
TEST_F(RibbonGui, TheRibbonSpansTheWindowsWidth) {
  Shown shown;
  Show(shown);
  wxWindow* ribbon = shown.bar->GetParent();
  const wxImage image = Capture(*ribbon);
  ASSERT_TRUE(image.IsOk());
  const wxRect bar = shown.bar->GetRect();
  ASSERT_LT(bar.GetRight() + 1, image.GetWidth()) << "the tab row's buttons stand right of the bar";
  const int y = bar.GetBottom() - 6;
  const auto colourAt = [&](int x) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
  const wxColour page = colourAt(bar.GetRight() - 8);
  const wxColour edge = colourAt(image.GetWidth() - 3);
  EXPECT_LE(std::abs(page.Red() - edge.Red()) + std::abs(page.Green() - edge.Green()) + std::abs(page.Blue() - edge.Blue()), 12)
      << "page " << page.GetAsString(wxC2S_HTML_SYNTAX) << ", right edge " << edge.GetAsString(wxC2S_HTML_SYNTAX);
}

// A button's tip goes before its command runs: a window the command holds up modal would keep the
// tip drawn over the ribbon until it closed. Hovering the button sets the tip again.
TEST_F(RibbonGui, AButtonsTipGoesBeforeItsCommandRuns) {
  Shown shown;
  Show(shown);
  wxRibbonPage* page = shown.bar->GetPage(shown.bar->GetActivePage());
  ASSERT_NE(page, nullptr);
  auto* buttons = FindChild<wxRibbonButtonBar>(*page);
  ASSERT_NE(buttons, nullptr);
  buttons->SetToolTip("Create a new backup task");  // what hovering a button leaves
  // A click that names no command: only what every click does before its command is seen.
  wxRibbonButtonBarEvent click(wxEVT_RIBBONBUTTONBAR_CLICKED, wxID_NONE, buttons);
  click.SetEventObject(buttons);
  buttons->ProcessWindowEvent(click);
  EXPECT_EQ(buttons->GetToolTip(), nullptr);
}

// The key tips as a user works them: Alt shows the first row over the window (its yellow tips
// on the screen), a tab's letter opens the tab with its buttons' tips, Escape steps back, a
// button's letter presses it, Alt with a tab's letter goes straight to it, and a drop-down's
// letter opens its menu for the arrows.
TEST_F(RibbonGui, KeyTipsReachTabsButtonsAndMenusFromTheKeyboard) {
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool drives the window";
  Shown shown;
  Show(shown);
  auto* ribbon = dynamic_cast<CCustRibbon*>(shown.bar->GetParent());
  ASSERT_NE(ribbon, nullptr);
  const RibbonKeyTips& tips = ribbon->KeyTips();
  using Tips = std::vector<std::string>;
  const auto tipsOnScreen = [&] {
    const wxImage image = Capture(*shown.bar);
    int tipPixels = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 225) ++tipPixels;
    return tipPixels > 50;
  };
  ASSERT_TRUE(hgtest::FocusTopLevel("Harrowgleam 9"));

  ASSERT_TRUE(hgtest::Xdotool("key alt"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tips.Shown(); }));
  EXPECT_EQ(tips.ShownTips(), (Tips{"F", "B", "R", "T", "O", "V", "C", "A", "H", "1", "2", "3", "4"}));
  EXPECT_TRUE(hgtest::RunEventsUntil(tipsOnScreen));

  ASSERT_TRUE(hgtest::Xdotool("key r"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return shown.bar->GetActivePage() == 1 && tips.ShownTips().size() == 5; }));
  EXPECT_EQ(tips.ShownTips(), (Tips{"R", "P", "F", "E", "S"}));
  ASSERT_TRUE(hgtest::Xdotool("key Escape"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tips.ShownTips().size() == 13; }));
  ASSERT_TRUE(hgtest::Xdotool("key Escape"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !tips.Shown(); }));
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !tipsOnScreen(); }));

  // Alt with the Restore tab's letter, then "Previous Version"'s: its dialog opens.
  std::string title;
  hgtest::ModalScript previous([&](wxDialog& dialog) {
    title = dialog.GetTitle().utf8_string();
    dialog.EndModal(wxID_CANCEL);
  });
  ASSERT_TRUE(hgtest::Xdotool("key alt+r"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tips.ShownTips().size() == 5; }));
  ASSERT_TRUE(hgtest::Xdotool("key p"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return previous.Ran(); }));
  EXPECT_FALSE(tips.Shown());
  EXPECT_NE(title.find("Previous"), std::string::npos) << title;

  // "List View" on the View tab opens its menu; its first entry, Large Icons, is chosen by keys.
  wxWindow* viewButtons = FindChild<wxRibbonButtonBar>(*shown.bar->GetPage(4));
  ASSERT_NE(viewButtons, nullptr);
  MenuOpening opening(*viewButtons);
  ASSERT_TRUE(hgtest::FocusTopLevel("Harrowgleam 9"));
  ASSERT_FALSE(shown.frame.IsCommandChecked(ID_VIEW_LARGEICON));
  hgtest::BackgroundInput input;
  input.StartWhenIdle([&] {
    if (!hgtest::Xdotool("key alt v l")) return false;
    if (!opening.Wait()) return false;
    return hgtest::Xdotool("key Down Return");
  });
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return shown.frame.IsCommandChecked(ID_VIEW_LARGEICON); }));
  EXPECT_TRUE(input.Wait());
  EXPECT_FALSE(tips.Shown());
}

class InfoDialogsGui : public RibbonGui {
 protected:
  void TearDown() override { std::remove((platform::MachineStateDir() + "/drives").c_str()); }

  // The text tesseract reads in a control of the shown dialog.
  static std::string ReadControl(wxDialog& dialog, int designedId) {
    wxWindow* control = platform::FindDesignedControl(dialog, designedId);
    if (control == nullptr) return "";
    wxImage screen;
    if (!hgtest::CaptureScreen(dialog, screen)) return "";
    wxRect rect = control->GetScreenRect();
    rect.Offset(-dialog.GetScreenPosition());
    rect.Intersect(wxRect(wxPoint(0, 0), screen.GetSize()));
    return hgtest::ReadText(screen.GetSubImage(rect));
  }
};

TEST_F(InfoDialogsGui, AboutShowsTheVersionAndDiskSpaceTheFiguresAndTheTestDrive) {
  const char letter = platform::DeclareVirtualDrive({.folder = hgtest::MakeTempDir("data"), .label = "TESTDATA"});
  ASSERT_NE(letter, 0);
  Shown shown;
  Show(shown);

  std::string version;
  hgtest::ModalScript about([&](wxDialog& dialog) {
    EXPECT_TRUE(hgtest::RunEventsUntil([&] {
      version = ReadControl(dialog, 4003);
      return version.find("Version 9.2 (Build 0020291330)") != std::string::npos;
    })) << version;
    EXPECT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
  });
  platform::PostMessage(shown.frame.GetSafeHwnd(), platform::WM_COMMAND, ID_APP_ABOUT, 0);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return about.Ran(); }));
  EXPECT_FALSE(about.LeftOpen());

  std::string memory;
  std::string volumes;
  hgtest::ModalScript diskSpace([&](wxDialog& dialog) {
    EXPECT_TRUE(hgtest::RunEventsUntil([&] {
      memory = ReadControl(dialog, 1018);
      return memory.find("KB") != std::string::npos;
    })) << memory;
    auto* list = static_cast<wxListCtrl*>(platform::FindDesignedControl(dialog, 47945));
    ASSERT_NE(list, nullptr);
    const std::string drive = std::string(1, static_cast<char>(letter - 'A' + 'a')) + ":\\";
    EXPECT_NE(list->FindItem(-1, wxString::FromUTF8(drive)), -1) << drive;
    EXPECT_TRUE(hgtest::RunEventsUntil([&] {
      volumes = ReadControl(dialog, 47945);
      return volumes.find("TESTDATA") != std::string::npos && volumes.find(drive.substr(0, 2)) != std::string::npos;
    })) << volumes;
    EXPECT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
  });
  platform::PostMessage(shown.frame.GetSafeHwnd(), platform::WM_COMMAND, ID_DISK_SPACE, 0);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return diskSpace.Ran(); }));
  EXPECT_FALSE(diskSpace.LeftOpen());
}

}  // namespace
}  // namespace harrowg9
