// A task's options as Name/Value rows for the file list and the properties window: the rows the
// summary page would show, the comment only when asked for, and an unreadable script that leaves
// the list as it was.
#include "harrowg9/wizards/task_options_listing.h"

#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "harrowg9/views/list_view.h"
#include "harrowg9/wizards/task_summary_rows.h"
#include "platform/base/path_map.h"
#include "wizard_test_fixture.h"

namespace harrowg9 {
namespace {

class RecordingList : public TaskOptionsList {
 public:
  void ClearOptionRows() override { rows.clear(); }
  void AddOptionRow(const std::string& name, const std::string& value) override { rows.push_back({name, value}); }
  std::vector<std::pair<std::string, std::string>> rows;
};

class TaskOptionsListingTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    job.m_strSources = "\"" + Windows("") + "\\*.*\"";
    job.m_bComment = 1;
    job.m_strComment = "weekly docs";
    script_ = MakeTaskScriptPath("Docs");
    ASSERT_EQ(WriteTaskScript(script_, job, Windows("backups\\Docs.zip")), 1);
  }
  std::string script_;
};

TEST_F(TaskOptionsListingTest, RowsAreTheSummaryPagesAndTheCommentComesWhenAsked) {
  RecordingList list;
  list.rows = {{"left", "over"}};
  EXPECT_EQ(ListTaskOptions(list, script_, 0, 1), "weekly docs");
  ASSERT_GE(list.rows.size(), 3u);
  EXPECT_EQ(list.rows.front(), (std::pair<std::string, std::string>{"Task name", " Docs"}));
  EXPECT_EQ(list.rows.back().first, "Comment");
  bool destinationListed = false;
  for (const auto& [name, value] : list.rows) {
    EXPECT_NE(name, "left");  // the list was emptied first
    destinationListed |= value.find(platform::ToPosixPath(Windows("backups\\Docs.zip"))) != std::string::npos;
  }
  EXPECT_TRUE(destinationListed);

  const std::size_t count = list.rows.size();
  EXPECT_EQ(ListTaskOptions(list, script_, 0, 0), "");
  EXPECT_EQ(list.rows.size(), count);
}

TEST_F(TaskOptionsListingTest, AnUnreadableScriptLeavesTheListAsItWas) {
  RecordingList list;
  list.rows = {{"kept", "row"}};
  prompter->AnswerMessageBox(platform::IDOK, "Invalid or empty task script file!");
  EXPECT_EQ(ListTaskOptions(list, Windows("scripts\\Missing.hgs"), 0, 1), "");
  EXPECT_EQ(list.rows, (std::vector<std::pair<std::string, std::string>>{{"kept", "row"}}));
}

// The file list's task-options kind, filled as the main window fills it.
TEST_F(TaskOptionsListingTest, TheFileListShowsTheTasksOptionRows) {
  CharrowgleamListView view(nullptr, nullptr);
  view.SetTaskOptionsLister(ListTaskOptions);
  view.ShowTaskOptions(0, "Docs");
  EXPECT_EQ(view.ListKind(), kListKindTaskOptions);
  ASSERT_GE(view.RowCount(), 3);
  EXPECT_EQ(view.CellText(0, 0), "Task name");
  EXPECT_EQ(view.CellText(0, 1), " Docs");
  for (int row = 0; row < view.RowCount(); ++row) EXPECT_FALSE(view.Row(row).hasData);
}

}  // namespace
}  // namespace harrowg9
