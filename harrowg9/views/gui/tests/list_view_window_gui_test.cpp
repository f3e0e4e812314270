// The file list as a user meets it: a catalog selected in the task tree fills it; a click on
// the "Size" header sorts and marks it; a double click on a row opens its file; the keyboard
// opens the list's menus, switches its layout and opens a row. Driven with xdotool, read back
// from screenshots with tesseract and pixel comparison.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/headerctrl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/views/gui/list_view_window.h"
#include "harrowg9/views/list_view.h"
#include "harrowg9/views/tests/list_view_fixture.h"
#include "platform/draw/printing.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"

namespace harrowg9 {
namespace {

// Sizes chosen so that name and size orders differ.
const std::vector<test::Member> kFiles = {{"Quarterly.txt", std::string(300, 'q')},
                                          {"Budget.txt", std::string(9000, 'b')},
                                          {"Notes.txt", std::string(40, 'n')}};

class ListViewWindowTest : public test::ListedBackupTest {
 protected:
  void SetUp() override {
    test::ListedBackupTest::SetUp();
    if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract"))
      GTEST_SKIP() << "xdotool and tesseract drive and read the list";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    ListBackupOf(kFiles);
    if (HasFatalFailure() || IsSkipped()) return;
    frame_ = new wxFrame(nullptr, wxID_ANY, "File list", wxPoint(20, 20), wxSize(900, 320));
    window_ = new CListViewWindow(frame_, *view_);
    frame_->Show();
    frame_->Raise();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return window_->IsShownOnScreen(); }));
  }
  void TearDown() override {
    if (frame_ != nullptr) frame_->Destroy();
    // The window's end lets go of the list's view model, which goes next: a slow (sanitized) run
    // deleted the frame only after it.
    hgtest::RunEventsUntil([] { return wxTopLevelWindows.empty(); });
    test::ListedBackupTest::TearDown();
  }

  wxImage Screenshot(const char* name) {
    wxImage image;
    EXPECT_TRUE(hgtest::CaptureScreen(*window_, image));
    image.SaveFile(wxString::FromUTF8(hgtest::Root() + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
    return image;
  }
  // Presses the keys as soon as one of the list's menus opens, remembering the menu's entries;
  // the menu runs its own loop inside the key's handling, so the keys must close it.
  void OpenMenuWith(const std::string& openKey, const std::string& keys) {
    if (!menusWatched_) {
      for (wxWindow* child : window_->GetChildren())
        if (dynamic_cast<wxListCtrl*>(child) != nullptr) child->Bind(wxEVT_MENU_OPEN, &ListViewWindowTest::OnMenuOpen, this);
      menusWatched_ = true;
    }
    menuEntries_.clear();
    menuKeys_ = keys;
    ASSERT_TRUE(hgtest::Xdotool("key " + openKey));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !menuEntries_.empty() && menuKeys_.empty(); }));
  }
  void OnMenuOpen(wxMenuEvent& event) {
    event.Skip();
    if (menuKeys_.empty() || event.GetMenu() == nullptr) return;
    for (const wxMenuItem* item : event.GetMenu()->GetMenuItems())
      if (!item->IsSeparator()) menuEntries_.push_back(item->GetItemLabelText().ToStdString());
    window_->CallAfter([keys = menuKeys_] { hgtest::Xdotool("key --delay 50 " + keys); });
    menuKeys_.clear();
  }
  bool MenuHas(const std::string& entry) const {
    return std::find(menuEntries_.begin(), menuEntries_.end(), entry) != menuEntries_.end();
  }
  // Where each row stands in the list shown.
  std::vector<wxRect> ItemRects(int code) const {
    std::vector<wxRect> rects;
    auto* list = static_cast<wxListCtrl*>(window_->Rows());
    for (long item = 0; item < list->GetItemCount(); ++item) {
      wxRect rect;
      list->GetItemRect(item, rect, code);
      rects.push_back(rect);
    }
    return rects;
  }
  std::string ReadRows(const char* name) {
    const wxImage shot = Screenshot(name);
    wxWindow* rows = window_->Rows();
    return hgtest::ReadText(shot.GetSubImage(wxRect(rows->GetPosition(), rows->GetSize())));
  }

  wxPoint Screen(const wxRect& rect) const { return window_->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2); }
  std::string FirstName() const { return view_->CellText(0, kColumnName); }

  wxFrame* frame_ = nullptr;
  CListViewWindow* window_ = nullptr;
  std::vector<std::string> menuEntries_;
  std::string menuKeys_;
  bool menusWatched_ = false;
};

TEST_F(ListViewWindowTest, ACatalogFillsTheListAHeaderClickSortsAndADoubleClickOpens) {
  ASSERT_EQ(view_->RowCount(), 3);
  ASSERT_EQ(FirstName(), "Budget.txt");

  const wxImage before = Screenshot("file_list_by_name");
  const wxRect nameCell = window_->CellRect(0, kColumnName);
  const std::string name = hgtest::ReadText(before.GetSubImage(nameCell));
  EXPECT_NE(name.find("Budget.txt"), std::string::npos) << name;
  const std::string header = hgtest::ReadText(before.GetSubImage(window_->HeaderRect(kColumnName).Union(
      window_->HeaderRect(kColumnType))));
  EXPECT_NE(header.find("Size"), std::string::npos) << header;

  // The "Size" header sorts by size and shows the mark in its own rectangle.
  const wxRect sizeHeader = window_->HeaderRect(kColumnSize);
  ASSERT_TRUE(hgtest::MouseAt(Screen(sizeHeader)));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return view_->Columns()[kColumnSize].sortMark == kAscendingMark; }));
  EXPECT_EQ(FirstName(), "Notes.txt");
  hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(300));
  const wxImage sorted = Screenshot("file_list_by_size");
  int changed = 0;
  for (int y = sizeHeader.y; y < sizeHeader.GetBottom(); ++y)
    for (int x = sizeHeader.x; x < sizeHeader.GetRight(); ++x)
      if (before.GetRed(x, y) != sorted.GetRed(x, y) || before.GetGreen(x, y) != sorted.GetGreen(x, y))
        ++changed;
  EXPECT_GT(changed, 10) << "no sort mark drawn in the Size header";
  const std::string first = hgtest::ReadText(sorted.GetSubImage(window_->CellRect(0, kColumnName)));
  EXPECT_NE(first.find("Notes.txt"), std::string::npos) << first;

  // Scrolled sideways, the header keeps over its columns.
  auto* rows = static_cast<wxListCtrl*>(window_->Rows());
  rows->Scroll(20, -1);
  hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(300));
  const int scrolled = rows->CalcUnscrolledPosition(wxPoint(0, 0)).x;
  ASSERT_GT(scrolled, 0);
  const wxImage sideways = Screenshot("file_list_scrolled");
  wxRect method = window_->HeaderRect(kColumnMethod);
  method.x -= scrolled;
  const std::string methodHead = hgtest::ReadText(sideways.GetSubImage(method));
  EXPECT_NE(methodHead.find("Method"), std::string::npos) << methodHead;
  rows->Scroll(0, -1);
  hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(300));

  // A double click on a text row opens the file extracted from the backup.
  const wxRect row = window_->CellRect(1, kColumnName);
  ASSERT_TRUE(hgtest::MouseAt(Screen(row), "click --repeat 2 --delay 80 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !launcher_->launches.empty(); }));
  const std::string opened = launcher_->launches.back().back();
  EXPECT_EQ(std::filesystem::path(opened).filename(), "Quarterly.txt");
  EXPECT_EQ(hgtest::ReadFile(opened), std::string(300, 'q'));
}

// Shift+F10 and the menu key open the list's own menus: away from the rows the layout menu,
// whose "List" lays the names out in a column, "Icons" puts each under a large picture and
// "Details" brings the columns back; on a selected row the row's menu. Return opens the row.
TEST_F(ListViewWindowTest, TheKeyboardOpensTheMenusSwitchesTheLayoutAndOpensARow) {
  // Given the keys once: each layout keeps them.
  window_->Rows()->SetFocus();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() != nullptr; }));
  OpenMenuWith("shift+F10", "l");
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return view_->ViewMode() == kViewList; }));
  EXPECT_TRUE(MenuHas("Icons") && MenuHas("List") && MenuHas("Details") && MenuHas("Select All"));
  EXPECT_FALSE(MenuHas("Open"));
  EXPECT_FALSE(window_->Header()->IsShown());
  std::vector<wxRect> names = ItemRects(wxLIST_RECT_BOUNDS);
  ASSERT_EQ(names.size(), 3U);
  EXPECT_EQ(names[0].x, names[2].x);
  EXPECT_LT(names[0].y, names[1].y);
  EXPECT_LT(names[1].y, names[2].y);
  std::string read = ReadRows("file_list_list_mode");
  for (const char* name : {"Budget.txt", "Notes.txt", "Quarterly.txt"})
    EXPECT_NE(read.find(name), std::string::npos) << read;

  OpenMenuWith("Menu", "o");
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return view_->ViewMode() == kViewLargeIcons; }));
  // Each name under its large picture: the item's top holds the picture, its foot the name.
  const std::vector<wxRect> items = ItemRects(wxLIST_RECT_BOUNDS);
  ASSERT_EQ(items.size(), 3U);
  const wxImage icons = Screenshot("file_list_icon_mode");
  const wxPoint listAt = window_->Rows()->GetPosition();
  const char* const shownNames[] = {"Budget", "Notes", "Quarterly"};
  for (std::size_t item = 0; item < items.size(); ++item) {
    const wxRect bounds(items[item].GetPosition() + listAt, items[item].GetSize());
    ASSERT_GE(bounds.height, 32 + names[0].height);
    int marked = 0;
    for (int y = bounds.y; y < bounds.y + 32; ++y)
      for (int x = bounds.x; x < bounds.GetRight(); ++x)
        if (icons.GetRed(x, y) < 230) ++marked;
    EXPECT_GT(marked, 50) << "no picture above item " << item;
    const wxRect foot(bounds.x, bounds.y + 34, bounds.width, bounds.height - 34);
    const std::string label = hgtest::ReadText(icons.GetSubImage(foot));
    EXPECT_NE(label.find(shownNames[item]), std::string::npos) << label;
  }

  OpenMenuWith("shift+F10", "d");
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return view_->ViewMode() == kViewDetails; }));
  EXPECT_TRUE(window_->Header()->IsShown());

  // The second row (by name) selected by the keyboard, its own menu from the menu key, then Return.
  ASSERT_TRUE(hgtest::Xdotool("key --delay 50 Home Down"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return view_->SelectedCount() == 1 && view_->Row(1).selected; }));
  OpenMenuWith("Menu", "Escape");
  EXPECT_TRUE(MenuHas("Open") && MenuHas("Preview") && MenuHas("Restore") && MenuHas("Copy..."));
  EXPECT_FALSE(MenuHas("Details"));
  ASSERT_TRUE(hgtest::Xdotool("key Return"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !launcher_->launches.empty(); }));
  const std::string opened = launcher_->launches.back().back();
  EXPECT_EQ(std::filesystem::path(opened).filename(), "Notes.txt");
  EXPECT_EQ(hgtest::ReadFile(opened), std::string(40, 'n'));
}

TEST_F(ListViewWindowTest, ANameCutOffByItsColumnShowsWholeInATipWhereThePointerRests) {
  wxWindow* rowsArea = window_->Rows()->GetChildren()[0];
  const wxPoint outside = frame_->GetScreenRect().GetBottomRight() + wxPoint(40, 40);
  // GTK sends motion to a window the pointer has entered: each visit starts outside.
  const auto restOn = [&](int row, int column) {
    const wxRect cell = window_->CellRect(row, column);
    return hgtest::MouseAt(outside, "") &&
           hgtest::MouseAt(window_->ClientToScreen(wxPoint(cell.x + 6, cell.y + cell.height / 2)), "") &&
           hgtest::MouseAt(window_->ClientToScreen(wxPoint(cell.x + 8, cell.y + cell.height / 2)), "");
  };
  const auto tip = [&] { return rowsArea->GetToolTipText().utf8_string(); };

  // Shared with the handlers: the pointer still rests on the rows while the window closes,
  // after this test's own variables are gone.
  const auto arrivals = std::make_shared<int>(0);
  for (const auto type : {wxEVT_ENTER_WINDOW, wxEVT_MOTION})
    rowsArea->Bind(type, [arrivals](wxMouseEvent& event) {
      ++*arrivals;
      event.Skip();
    });
  ASSERT_TRUE(restOn(0, kColumnName));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return *arrivals > 0; })) << "the rows meet the pointer";
  EXPECT_EQ(tip(), "") << "a name that fits has no tip";

  // The user narrows the "Name" column by its header's edge.
  const wxRect head = window_->HeaderRect(kColumnName);
  const wxPoint edge = window_->ClientToScreen(wxPoint(head.GetRight(), head.y + head.height / 2));
  ASSERT_TRUE(hgtest::MouseAt(edge, "mousedown 1"));
  ASSERT_TRUE(hgtest::MouseAt(edge - wxPoint(head.width / 2, 0), ""));
  ASSERT_TRUE(hgtest::MouseAt(edge - wxPoint(head.width - 45, 0), "mouseup 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return window_->HeaderRect(kColumnName).width < 60; }))
      << window_->HeaderRect(kColumnName).width;
  // The header's columns are made again once the edge rests: read it until it has been redrawn.
  std::string sizeHead;
  hgtest::RunEventsUntil([&] {
    const wxImage narrowed = Screenshot("file_list_narrow_name");
    sizeHead = hgtest::ReadText(narrowed.GetSubImage(window_->HeaderRect(kColumnSize)));
    return sizeHead.find("Size") != std::string::npos;
  });
  EXPECT_NE(sizeHead.find("Size"), std::string::npos) << "the header follows its edge: " << sizeHead;

  ASSERT_TRUE(restOn(0, kColumnName));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tip() == "Budget.txt"; })) << tip();
  // The tip is on the screen below the pointer, the name whole.
  std::string read;
  hgtest::RunEventsUntil([&] {
    wxImage shot;
    const wxPoint pointer = wxGetMousePosition();
    const wxRect below = wxRect(pointer.x - 150, pointer.y, 300, 70).Intersect(wxRect(wxGetDisplaySize()));
    if (!hgtest::CaptureScreenArea(below, shot)) return false;
    read = hgtest::ReadText(shot);
    return read.find("Budget.txt") != std::string::npos;
  });
  EXPECT_NE(read.find("Budget.txt"), std::string::npos) << read;

  ASSERT_TRUE(restOn(1, kColumnSize));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tip().empty(); })) << "no tip beside the names: " << tip();
}

TEST_F(ListViewWindowTest, ThePrintedListShowsTheIconTheListShows) {
  if (!hgtest::HaveProgram("pdfimages")) GTEST_SKIP() << "pdfimages reads the printed icons";
  const std::string spool = hgtest::MakeTempDir("spool");
  platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool));
  prompter_->AnswerPrintDialog({});
  view_->OnCommand(ID_FILE_PRINT_LIST);
  platform::SetPrintSpooler(nullptr);
  ASSERT_TRUE(std::filesystem::exists(spool + "/job1.pdf"));
  ASSERT_EQ(std::system(("pdfimages -png " + hgtest::ShellQuote(spool + "/job1.pdf") + " " +
                         hgtest::ShellQuote(spool + "/icon")).c_str()),
            0);
  std::vector<std::filesystem::path> printed;
  for (const auto& file : std::filesystem::directory_iterator(spool))
    if (file.path().extension() == ".png") printed.push_back(file.path());
  ASSERT_EQ(printed.size(), 3U) << "one picture for each row";

  // The three rows are text files: each picture is the list's own, laid on white.
  const auto* list = static_cast<wxListCtrl*>(window_->Rows());
  wxListItem row;
  row.SetId(0);
  row.SetMask(wxLIST_MASK_IMAGE);
  ASSERT_TRUE(list->GetItem(row));
  ASSERT_GE(row.GetImage(), 0);
  const wxImage shown = list->GetImageList(wxIMAGE_LIST_SMALL)->GetBitmap(row.GetImage()).ConvertToImage();
  wxImage picture(wxString(printed[0].string()), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(picture.IsOk());
  ASSERT_EQ(picture.GetSize(), shown.GetSize());
  int differing = 0;
  int coloured = 0;
  for (int y = 0; y < shown.GetHeight(); ++y)
    for (int x = 0; x < shown.GetWidth(); ++x) {
      const int alpha = shown.HasAlpha() ? shown.GetAlpha(x, y) : 255;
      const int expected = (shown.GetGreen(x, y) * alpha + 255 * (255 - alpha)) / 255;
      if (std::abs(picture.GetGreen(x, y) - expected) > 2) ++differing;
      if (picture.GetGreen(x, y) < 230) ++coloured;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(coloured, 10) << "the picture is not blank";
}

}  // namespace
}  // namespace harrowg9
