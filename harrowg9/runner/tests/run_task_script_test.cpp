// Which task scripts become backup runs, and how a refusal reaches the user: the script is found,
// its task listed, and a run that builds on the previous backup needs a usable last catalog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/resource_strings.h"
#include "harrowg9/runner/run_task_script.h"
#include "harrowg9/runner/tests/run_starts_fixture.h"
#include "platform/kernel/window_handles.h"

namespace harrowg9 {
namespace {

constexpr char kMissingText[] = "Failed to backup.  Cannot locate task script file %s!";
constexpr char kNotListedText[] = "Failed to backup.  Cannot locate task script file %s in the list!";
constexpr char kDamagedText[] = "Failed to backup.  Task script file %s is damaged: no task can be read from it!";

class RunTaskScriptTest : public test::RunStartTest {
 protected:
  int Run(const std::string& script, int interactive = 1, platform::HWND ownerDialog = 0) {
    return RunTaskScript(tree_, 0, script, 0, ownerDialog, interactive, PendingRunToken());
  }
  // A task whose job file names `catalog` (written with `entries`, or not written) as its last.
  void MakeTask(const std::string& name, test::TaskOptions options, const std::string& catalog,
                const std::vector<test::CatalogEntry>* entries) {
    WriteScript(name, options);
    std::filesystem::create_directories(posixFolder_ + "/Sets/" + name);
    if (catalog.empty()) return;
    if (entries != nullptr) WriteCatalog(name, catalog, *entries);
    WriteJobFile(name, catalog + "|", MakeBackupSetFilePath(name, catalog));
  }
};

const std::vector<test::CatalogEntry> kComplete = {{"docs\\a.txt"}};
const std::vector<test::CatalogEntry> kIncomplete = {};

}  // namespace

TEST_F(RunTaskScriptTest, FindsTheScriptAndItsTaskOrSaysWhyNot) {
  MakeTask("Daily", {}, "", nullptr);
  WriteScript("Unlisted");  // a readable script, but no task folder
  hgtest::WriteFile(posixFolder_ + "/Scripts/Broken.hgs", "no task script");
  std::filesystem::create_directories(posixFolder_ + "/Sets/Broken");
  hgtest::WriteFile(posixFolder_ + "/Scripts/BrokenUnlisted.hgs", "no task script");
  tree_.LoadAllTasks();

  const std::string scripts = Windows("Scripts");
  const std::string shown = posixFolder_ + "/Scripts/";  // the messages name paths in POSIX form
  const struct {
    const char* script;
    int started;
    std::string text;
  } cases[] = {
      {"Daily.hgs", 1, ""},
      {"Missing.hgs", 0, FormatText(kMissingText, (shown + "Missing.hgs").c_str())},
      {"", 0, FormatText(kMissingText, shown.c_str())},
      {"Unlisted.hgs", 0, FormatText(kNotListedText, (shown + "Unlisted.hgs").c_str())},
      // A damaged script is named as such, whether the tree lists its task or not.
      {"Broken.hgs", 0, FormatText(kDamagedText, (shown + "Broken.hgs").c_str())},
      {"BrokenUnlisted.hgs", 0, FormatText(kDamagedText, (shown + "BrokenUnlisted.hgs").c_str())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    if (!c.text.empty()) prompter_->AnswerMessageBox(platform::IDOK, c.text);
    EXPECT_EQ(Run(c.script), c.started);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  }
  const std::vector<test::StartedRun> runs = StartedOnce(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].scriptPath, scripts + "\\Daily.hgs");
  EXPECT_EQ(runs[0].node, nullptr);  // no last catalog
}

// Types 1 to 3 without versions update the last backup: its catalog must be there, complete
// and readable. Other runs take the last catalog's record as it is.
TEST_F(RunTaskScriptTest, LastCatalogDecidesWhetherAnUpdateMayStart) {
  const std::string missing = "The last catalog is missing or damaged, backup of '%s' is canceled.";
  const std::string incomplete = "The last catalog is incomplete, backup of '%s' is canceled.";
  const struct {
    const char* task;
    test::TaskOptions options;
    const std::vector<test::CatalogEntry>* catalog;  // null: the job file names one that is not there
    bool started;
    std::string refusal;
  } cases[] = {
      {"UpdateComplete", {2, 0}, &kComplete, true, ""},
      {"UpdateIncomplete", {2, 0}, &kIncomplete, false, incomplete},
      {"UpdateNoCatalog", {1, 0}, nullptr, false, missing},
      {"DifferentialIncomplete", {3, 0}, &kIncomplete, false, incomplete},
      {"VersionsIncomplete", {2, 1}, &kIncomplete, true, ""},
      {"FullIncomplete", {0, 0}, &kIncomplete, true, ""},
      {"DailyIncomplete", {4, 0}, &kIncomplete, true, ""},
  };
  for (const auto& c : cases) MakeTask(c.task, c.options, std::string(c.task) + ".zif", c.catalog);
  tree_.LoadAllTasks();

  std::size_t starts = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.task);
    const std::string text = FormatText(c.refusal, c.task);
    if (!c.started) prompter_->AnswerMessageBox(platform::IDOK, text);
    EXPECT_EQ(Run(std::string(c.task) + ".hgs"), c.started ? 1 : 0);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
    if (!c.started) {
      EXPECT_NE(TaskLog(c.task).find(text), std::string::npos);
      continue;
    }
    const std::vector<test::StartedRun> runs = StartedOnce(++starts);
    ASSERT_EQ(runs.size(), starts);
    const HTREEITEM task = tree_.FindTaskItem(c.task);
    EXPECT_EQ(runs.back().node, tree_.FindCatalogByName(task, MakeBackupSetFilePath(c.task, std::string(c.task) + ".zif")));
    EXPECT_NE(runs.back().node, nullptr);
  }
}

// The entries of a catalog not yet selected are read for the check; a catalog that cannot be
// read counts as incomplete from then on.
TEST_F(RunTaskScriptTest, UpdateReadsTheLastCatalogsEntriesAndMarksAnUnreadableOne) {
  MakeTask("Docs", {2, 0}, "Docs.zif", &kComplete);
  tree_.LoadAllTasks();
  CCatalogItem* last = tree_.FindCatalogByName(tree_.FindTaskItem("Docs"), MakeBackupSetFilePath("Docs", "Docs.zif"));
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(last->m_pArchiveListing->entryBlock, nullptr);
  EXPECT_EQ(Run("Docs.hgs"), 1);
  EXPECT_NE(last->m_pArchiveListing->entryBlock, nullptr);

  delete last->m_pArchiveListing->entryBlock;
  last->m_pArchiveListing->entryBlock = nullptr;
  std::filesystem::remove(posixFolder_ + "/Sets/Docs/Docs.zif");
  prompter_->AnswerMessageBox(platform::IDOK, "The last catalog is incomplete, backup of 'Docs' is canceled.");
  EXPECT_EQ(Run("Docs.hgs"), 0);
  EXPECT_EQ(last->m_pArchiveListing->entriesPresent, 0);
}

// Without anybody to answer, a refusal leaves lines, never a box: the script's failure one line
// of the program log, the catalog's refusal its line in the task log and in the program log.
TEST_F(RunTaskScriptTest, UnattendedRefusalsLeaveLinesNotBoxes) {
  auto refuseBoxes = std::make_shared<platform::ScriptedPrompter>(
      [](const std::string& message) { ADD_FAILURE() << "a box nobody answers: " << message; });
  const platform::ScopedPrompter scoped(refuseBoxes);
  MakeTask("Docs", {2, 0}, "Docs.zif", &kIncomplete);
  WriteScript("Unlisted");
  tree_.LoadAllTasks();
  UnattendedFlag = 1;

  EXPECT_EQ(Run("Missing.hgs", 0), 0);
  EXPECT_EQ(Run("Unlisted.hgs", 0), 0);
  const std::string log = ProgramLog();
  EXPECT_NE(log.find(FormatText(kMissingText, (posixFolder_ + "/Scripts/Missing.hgs").c_str())), std::string::npos);
  EXPECT_NE(log.find(FormatText(kNotListedText, (posixFolder_ + "/Scripts/Unlisted.hgs").c_str())), std::string::npos);

  EXPECT_EQ(Run("Docs.hgs", 0), 0);
  EXPECT_NE(ProgramLog().find("The last catalog is incomplete, backup of 'Docs' is canceled."), std::string::npos);
  EXPECT_NE(TaskLog("Docs").find("The last catalog is incomplete, backup of 'Docs' is canceled."), std::string::npos);
}

TEST_F(RunTaskScriptTest, ScanOnlyRunNeedsNoTaskAndShowsNoLog) {
  WriteScript("Unlisted");
  MakeTask("Docs", {}, "", nullptr);
  tree_.LoadAllTasks();
  const platform::HWND eventLog = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
  tree_.GetRecord(tree_.FindTaskItem("Docs"))->m_pLogWnd = eventLog;

  EXPECT_EQ(Run("Docs.hgs"), 1);
  EXPECT_EQ(Run("Unlisted.hgs", 0, 77), 1);
  const std::vector<test::StartedRun> runs = StartedOnce(2);
  ASSERT_EQ(runs.size(), 2u);
  const auto& normal = runs[0].scanOnly ? runs[1] : runs[0];
  const auto& scan = runs[0].scanOnly ? runs[0] : runs[1];
  EXPECT_EQ(normal.logWindow, eventLog);
  EXPECT_EQ(scan.scanOnly, 1);
  EXPECT_EQ(scan.ownerDialog, 77u);
  EXPECT_EQ(scan.logWindow, 0u);
  EXPECT_EQ(scan.node, nullptr);

  // A closed event log is no window to send to.
  platform::DestroyMessageTarget(eventLog);
  EXPECT_EQ(tree_.GetItemExtra(tree_.FindTaskItem("Docs")), 0u);
}

}  // namespace harrowg9
