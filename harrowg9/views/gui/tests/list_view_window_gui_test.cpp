// The file list as a user meets it: a catalog selected in the task tree fills it; a click on
// the "Size" header sorts and marks it; a double click on a row opens its file. Driven with
// xdotool, read back from screenshots with tesseract and pixel comparison.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/headerctrl.h>
#include <wx/listctrl.h>

#include <filesystem>

#include "harrowg9/views/gui/list_view_window.h"
#include "harrowg9/views/list_view.h"
#include "harrowg9/views/tests/list_view_fixture.h"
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
    hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(50));
    test::ListedBackupTest::TearDown();
  }

  wxImage Screenshot(const char* name) {
    wxImage image;
    EXPECT_TRUE(hgtest::CaptureScreen(*window_, image));
    image.SaveFile(wxString::FromUTF8(hgtest::Root() + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
    return image;
  }
  wxPoint Screen(const wxRect& rect) const { return window_->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2); }
  std::string FirstName() const { return view_->CellText(0, kColumnName); }

  wxFrame* frame_ = nullptr;
  CListViewWindow* window_ = nullptr;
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

}  // namespace
}  // namespace harrowg9
