// Find Previous Version and the properties window as a user meets them: shown under a display,
// typed into and clicked with xdotool, read back from screenshots with tesseract. The sessions
// come from real backup runs of two tasks.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cctype>
#include <filesystem>

#include "harrowg9/engine/tests/backup_run_fixture.h"
#include "harrowg9/views/gui/catalog_properties_dialog.h"
#include "harrowg9/views/gui/previous_version_dialog.h"
#include "harrowg9/views/task_tree_outputs.h"
#include "harrowg9/views/tests/list_view_fixture.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

constexpr int IDC_PATH = 1001;
constexpr int IDC_BROWSE = 1094;
constexpr int IDC_LIST = 1119;
constexpr int IDC_COUNT = 1045;
constexpr int IDC_OPEN = 9014;
constexpr int IDC_PROPERTY_LIST = 1159;

class RestoreDialogsTest : public test::BackupRunTest {
 protected:
  void SetUp() override {
    test::BackupRunTest::SetUp();
    if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract"))
      GTEST_SKIP() << "xdotool and tesseract drive and read the dialogs";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    previousLauncher_ = platform::SetShellLauncher(launcher_);
  }
  void TearDown() override {
    if (previousLauncher_) platform::SetShellLauncher(previousLauncher_);
    hgtest::RunEventsUntil([] { return wxTopLevelWindows.empty(); });
    test::BackupRunTest::TearDown();
  }
  // Alpha backed up twice, Beta once, from the same sources.
  void BackUpTwoTasks() {
    WriteTask("Alpha", test::TypeAndVersions(0, 1));
    WriteTask("Beta", test::TypeAndVersions(0, 1));
    Run("Alpha");
    Run("Alpha");
    Run("Beta");
    tree_.LoadAllTasks();
  }
  // The text tesseract reads in a part of the window, saved beside the test's root.
  static std::string Read(wxWindow& window, const char* name) {
    wxImage image;
    EXPECT_TRUE(hgtest::CaptureScreen(window, image));
    image.SaveFile(wxString::FromUTF8(hgtest::Root() + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
    return hgtest::ReadText(image);
  }
  // Letter case aside: "ZIP" and "zip" differ only in size in the screen's font.
  static bool HasLineWith(std::string text, std::string first, std::string second) {
    for (std::string* part : {&text, &first, &second})
      for (char& c : *part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (line.find(first) != std::string::npos && line.find(second) != std::string::npos) return true;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return false;
  }

  std::shared_ptr<test::RecordingLauncher> launcher_ = std::make_shared<test::RecordingLauncher>();
  std::shared_ptr<platform::ShellLauncher> previousLauncher_;
};

// The path typed and Enter in the box searches and keeps the dialog open; the screen shows the
// count and the tasks; Open hands the extracted copy to the desktop; Enter on the list closes.
TEST_F(RestoreDialogsTest, FindPreviousVersionListsEverySessionAndOpensACopy) {
  BackUpTwoTasks();
  const std::string recorded = Windows("src\\a.txt");
  int result = 0;
  {
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          // A row command without a row says so.
          prompter_->AnswerMessageBox(platform::IDOK, "Please select file first");
          ASSERT_TRUE(hgtest::PressControl(dialog, IDC_OPEN));
          EXPECT_EQ(prompter_->PendingAnswers(), 0u);

          // A file picked with Browse... is searched at once, and its folder is kept.
          auto* count = dynamic_cast<wxStaticText*>(platform::FindDesignedControl(dialog, IDC_COUNT));
          auto* path = dynamic_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog, IDC_PATH));
          prompter_->AnswerFileDialog({Windows("src\\sub\\b.bin")});
          ASSERT_TRUE(hgtest::PressControl(dialog, IDC_BROWSE));
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return count->GetLabel() == "Matching files: 3"; }));
          EXPECT_EQ(platform::GetProfileString("Previous", "folder", ""), Windows("src\\sub"));
          path->ChangeValue("");
          count->SetLabel("");

          ASSERT_TRUE(hgtest::FocusTopLevel("Find Previous Version"));
          path->SetFocus();
          ASSERT_TRUE(hgtest::Xdotool("type --delay 10 " + hgtest::ShellQuote(recorded)));
          ASSERT_TRUE(hgtest::Xdotool("key Return"));
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return count->GetLabel() == "Matching files: 3"; }));
          EXPECT_TRUE(dialog.IsShown());
          auto* list = dynamic_cast<wxListCtrl*>(platform::FindDesignedControl(dialog, IDC_LIST));
          ASSERT_EQ(list->GetItemCount(), 3);
          hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(200));
          const std::string shown = Read(dialog, "previous-version");
          EXPECT_NE(shown.find("Matching files: 3"), std::string::npos) << shown;
          EXPECT_TRUE(HasLineWith(shown, "a.txt", "Alpha")) << shown;
          EXPECT_TRUE(HasLineWith(shown, "a.txt", "Beta")) << shown;

          // A click on the last row, then Open.
          wxRect row;
          ASSERT_TRUE(list->GetItemRect(2, row));
          ASSERT_TRUE(hgtest::MouseAt(list->ClientToScreen(row.GetPosition() + wxPoint(20, row.height / 2))));
          ASSERT_TRUE(hgtest::RunEventsUntil(
              [&] { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == 2; }));
          ASSERT_TRUE(hgtest::PressControl(dialog, IDC_OPEN));
          ASSERT_EQ(launcher_->launches.size(), 1u);
          const std::string opened = launcher_->launches[0].back();
          EXPECT_EQ(hgtest::ReadFile(opened.front() == '/' ? opened : platform::ToPosixPath(opened)), "hello\n");

          // Enter anywhere but in the file name box closes the dialog; the first three columns'
          // widths are kept.
          list->SetColumnWidth(0, 222);
          list->SetFocus();
          ASSERT_TRUE(hgtest::Xdotool("key Return"));
        },
        hgtest::ModalScript::Ending::ByInput);
    CPreviousDlg dialog(nullptr, tree_);
    result = dialog.ShowModal();
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(script.LeftOpen());
  }
  EXPECT_EQ(result, platform::IDOK);
  EXPECT_EQ(platform::GetProfileInt("Previous", "tab0", 0), 222u);
  EXPECT_EQ(platform::GetProfileString("Previous", "tab3", "unset"), "unset");
}

// A catalog's facts, each label beside its value; a task's options under "Task Properties";
// "Edit..." clicked ends with 4014 and Esc with IDCANCEL.
TEST_F(RestoreDialogsTest, PropertiesShowACatalogsFactsAndATasksOptions) {
  WriteTask("Docs");
  Run("Docs");
  tree_.LoadAllTasks();
  const HTREEITEM task = tree_.FindTaskItem("Docs");
  const std::shared_ptr<CCatalogItem> catalog = tree_.GetRecord(tree_.Nodes().Children(task).front());
  int result = 0;
  {
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(200));
          const std::string shown = Read(dialog, "catalog-properties");
          EXPECT_TRUE(HasLineWith(shown, "Backup format", "ZIP")) << shown;
          EXPECT_TRUE(HasLineWith(shown, "Backup type", "Full")) << shown;
          wxWindow* edit = platform::FindDesignedControl(dialog, kPropertiesEdit);
          ASSERT_NE(edit, nullptr);
          ASSERT_TRUE(hgtest::MouseAt(edit->GetScreenRect().GetPosition() + edit->GetSize() / 2));
        },
        hgtest::ModalScript::Ending::ByInput);
    CZIPProperty dialog(nullptr, catalog, {});
    result = dialog.ShowModal();
    EXPECT_FALSE(script.LeftOpen());
  }
  EXPECT_EQ(result, kPropertiesEdit);

  // The task's rows come from the lister it is given; Esc closes.
  const auto lister = [](TaskOptionsList& list, const std::string& script, platform::HWND, int wantComment) {
    list.ClearOptionRows();
    list.AddOptionRow("Task name", " Docs");
    list.AddOptionRow("Task script", " " + script);
    return wantComment != 0 ? std::string("weekly") : std::string();
  };
  {
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          EXPECT_EQ(dialog.GetTitle(), "Task Properties");
          hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(200));
          const std::string shown = Read(dialog, "task-properties");
          EXPECT_TRUE(HasLineWith(shown, "Task name", "Docs")) << shown;
          EXPECT_NE(shown.find("Value"), std::string::npos) << shown;
          ASSERT_TRUE(hgtest::FocusTopLevel("Task Properties"));
          ASSERT_TRUE(hgtest::Xdotool("key Escape"));
        },
        hgtest::ModalScript::Ending::ByInput);
    CZIPProperty dialog(nullptr, tree_.GetRecord(task), lister);
    result = dialog.ShowModal();
    EXPECT_EQ(dialog.Comment(), "weekly");
  }
  EXPECT_EQ(result, platform::IDCANCEL);
}

}  // namespace
}  // namespace harrowg9
