// The task tree as the program's list of tasks: loading from the disk, finding, replacing
// catalog nodes, deleting with a sensible selection, and the registration of runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/base/path_map.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

using test::CatalogEntry;
using test::MakeListing;

class TaskTreeViewTest : public test::TaskTreeTest {
 protected:
  std::vector<std::string> Texts(HTREEITEM parent) const {
    std::vector<std::string> texts;
    for (const HTREEITEM item : tree_.Nodes().Children(parent)) texts.push_back(tree_.Nodes().Text(item));
    return texts;
  }
  platform::LRESULT Send(platform::UINT message, CCatalogItem* record, platform::LPARAM lParam) {
    return platform::SendMessage(tree_.GetSafeHwnd(), message, reinterpret_cast<platform::WPARAM>(record), lParam);
  }
  // A task with one catalog node (entries in memory), as a run's end leaves it.
  HTREEITEM AddTaskWithCatalog(const std::string& task, const std::string& catalogFile) {
    const HTREEITEM taskItem = tree_.AddTaskItem(task, 0);
    auto listing = MakeListing(MakeBackupSetFilePath(task, catalogFile), {{"docs\\a.txt"}});
    return tree_.AddCatalogItems(*listing, taskItem) != 0 ? taskItem : 0;
  }

  std::map<int, int> counted_;  // run kind -> runs counted now
  CharrowgleamTreeView tree_{0};
};

}  // namespace

TEST_F(TaskTreeViewTest, LoadsTheTaskFoldersSortedAndPicksTheActiveSet) {
  for (const char* name : {"Weekly", "Daily"}) std::filesystem::create_directories(posixFolder_ + "/Sets/" + name);
  hgtest::WriteFile(posixFolder_ + "/Sets/notes.txt", "a file is no task");

  const struct {
    const char* activeSet;
    const char* selected;
  } cases[] = {{"weekly", "Weekly"}, {"Monthly", "Daily"}, {"", "Daily"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.activeSet);
    WriteSettingText(settings::kActiveSet, c.activeSet);
    tree_.LoadAllTasks();
    EXPECT_EQ(Texts(0), (std::vector<std::string>{"Daily", "Weekly"}));
    EXPECT_EQ(tree_.Nodes().Text(tree_.ActiveSetItem()), c.selected);
  }
  const CCatalogItem& daily = *tree_.GetRecord(tree_.FindTaskItem("DAILY"));
  EXPECT_EQ(daily.m_nNodeKind, kNodeTask);
  EXPECT_EQ(daily.m_strCatalogPath, Windows("Sets\\Daily"));
  EXPECT_EQ(daily.m_strNodeScript, Windows("Scripts\\Daily.hgs"));
  EXPECT_EQ(tree_.Nodes().Image(tree_.FindTaskItem("Daily")), 4);  // no script: source kind -1
  // The image follows the script's source kind, read when the image is first asked for.
  WriteScript("Weekly", {.sourceKind = 2});
  tree_.LoadAllTasks();
  EXPECT_EQ(tree_.Nodes().Image(tree_.FindTaskItem("Weekly")), 6);
}

TEST_F(TaskTreeViewTest, NewTaskGetsItsBackupSetFolder) {
  tree_.AddTaskItem("Fresh", 2);
  EXPECT_TRUE(std::filesystem::is_directory(posixFolder_ + "/Sets/Fresh"));
  EXPECT_EQ(tree_.Nodes().Image(tree_.FindTaskItem("Fresh")), 6);
  EXPECT_TRUE(prompter_->Asked().empty());
}

// Only names ended by "|" are catalogs; a catalog that cannot be read is left out.
TEST_F(TaskTreeViewTest, LoadsTheCatalogsTheJobFileListsWithoutTheirEntries) {
  WriteScript("Docs");
  WriteCatalog("Docs", "a.zif");
  WriteCatalog("Docs", "b.zif");
  WriteCatalog("Docs", "c.zif");
  hgtest::WriteFile(posixFolder_ + "/Sets/Docs/broken.zif", "not a catalog");
  WriteJobFile("Docs", "b.zif|broken.zif|a.zif|c.zif");

  tree_.LoadAllTasks();
  const HTREEITEM task = tree_.FindTaskItem("Docs");
  EXPECT_EQ(Texts(task), (std::vector<std::string>{"a.zif", "b.zif"}));
  EXPECT_TRUE(tree_.Nodes().HasButton(task));
  const HTREEITEM a = tree_.FindCatalogItemByPath(task, "A.ZIF");
  const CCatalogItem& record = *tree_.GetRecord(a);
  EXPECT_EQ(record.m_nNodeKind, kNodeCatalog);
  EXPECT_EQ(record.m_strCatalogPath, MakeBackupSetFilePath("Docs", "a.zif"));
  EXPECT_EQ(record.m_hCatalogItem, a);
  EXPECT_EQ(record.m_pArchiveListing->entryBlock, nullptr);
  EXPECT_EQ(record.m_pArchiveListing->taskScriptPath, MakeTaskScriptPath("Docs"));

  // Selecting the catalog reads its entries (not without a display, where no file list is seen);
  // the node keeps its kind.
  tree_.SetReadsEntriesOnSelection(false);
  tree_.SelectItem(a);
  EXPECT_EQ(record.m_pArchiveListing->entryBlock, nullptr);
  EXPECT_EQ(record.m_pArchiveListing->entriesPresent, 1);
  tree_.SetReadsEntriesOnSelection(true);
  tree_.SelectItem(a);
  EXPECT_NE(record.m_pArchiveListing->entryBlock, nullptr);
  EXPECT_EQ(record.m_nNodeKind, kNodeCatalog);
}

// Pipes under the names of a task script, a job file and a catalog are refused at once, so
// loading the list never waits on one and the other tasks load as usual.
TEST_F(TaskTreeViewTest, PipesInPlaceOfStoredFilesAreLeftOutWithoutBlocking) {
  WriteScript("Docs");
  WriteCatalog("Docs", "a.zif");
  WriteCatalog("Docs", "b.zif");
  WriteJobFile("Docs", "a.zif|b.zif|");
  std::filesystem::remove(platform::ToPosixPath(MakeBackupSetFilePath("Docs", "b.zif")));
  ASSERT_EQ(mkfifo(platform::ToPosixPath(MakeBackupSetFilePath("Docs", "b.zif")).c_str(), 0600), 0);
  std::filesystem::create_directories(posixFolder_ + "/Sets/Piped");
  ASSERT_EQ(mkfifo(platform::ToPosixPath(MakeTaskScriptPath("Piped")).c_str(), 0600), 0);
  std::filesystem::create_directories(posixFolder_ + "/Sets/Jobless");
  WriteScript("Jobless");
  ASSERT_EQ(mkfifo(platform::ToPosixPath(MakeJobFilePath("Jobless")).c_str(), 0600), 0);

  tree_.LoadAllTasks();
  EXPECT_EQ(Texts(0), (std::vector<std::string>{"Docs", "Jobless", "Piped"}));
  EXPECT_EQ(Texts(tree_.FindTaskItem("Docs")), (std::vector<std::string>{"a.zif"}));
  EXPECT_TRUE(Texts(tree_.FindTaskItem("Jobless")).empty());
  EXPECT_EQ(tree_.Nodes().Image(tree_.FindTaskItem("Piped")), 4);  // no script could be read
}

TEST_F(TaskTreeViewTest, FindsCatalogsUnderTheTaskThenUnderTheTasksAfterIt) {
  AddTaskWithCatalog("Alpha", "x.zif");
  AddTaskWithCatalog("Beta", "y.zif");
  const HTREEITEM alpha = tree_.FindTaskItem("alpha");
  const HTREEITEM beta = tree_.FindTaskItemByScript("C:\\Elsewhere\\BETA.hgs");
  ASSERT_NE(beta, 0u);
  const std::string y = MakeBackupSetFilePath("Beta", "y.zif");
  EXPECT_NE(tree_.FindCatalogByName(alpha, y), nullptr);   // Beta comes after Alpha
  EXPECT_EQ(tree_.FindCatalogByName(beta, MakeBackupSetFilePath("Alpha", "x.zif")), nullptr);
  EXPECT_EQ(tree_.FindCatalogItemByZifPath(y, alpha), tree_.FindCatalogItemByPath(beta, "Y.zif"));
  EXPECT_EQ(tree_.FindCatalogByPath(alpha, "x.ZIF"), tree_.GetRecord(tree_.FindCatalogItemByPath(alpha, "x.zif")).get());
  EXPECT_EQ(tree_.GetTaskNames(), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(TaskTreeViewTest, SelectionAccessorsNameTheTaskAndTheCatalogOnThePath) {
  const HTREEITEM task = AddTaskWithCatalog("Docs", "Docs.zif");
  const HTREEITEM catalog = tree_.Nodes().Children(task).front();

  tree_.SelectItem(task);
  EXPECT_EQ(tree_.GetSelectedCatalogItem(), tree_.GetRecord(task).get());
  EXPECT_EQ(tree_.GetSelectedItemRecord(), nullptr);
  EXPECT_EQ(tree_.GetSelectedTaskScript(), MakeTaskScriptPath("Docs"));

  tree_.SelectItem(catalog);
  EXPECT_EQ(tree_.GetSelectedCatalogItem(), tree_.GetRecord(task).get());
  EXPECT_EQ(tree_.GetSelectedItemRecord(), tree_.GetRecord(catalog).get());
  EXPECT_EQ(tree_.GetCurrentCatalogRecord(), tree_.GetRecord(catalog).get());
}

// A dialog or the file list that holds a node's record or listing keeps it when the node is
// replaced; a busy node is not replaced at all.
TEST_F(TaskTreeViewTest, ReplacesAnIdleCatalogNodeAndKeepsABusyOne) {
  const HTREEITEM task = AddTaskWithCatalog("Docs", "Docs.zif");
  const HTREEITEM old = tree_.Nodes().Children(task).front();
  const std::shared_ptr<CCatalogItem> held = tree_.GetRecord(old);
  const std::shared_ptr<ArchiveListing> heldListing = held->m_pArchiveListing;

  auto newer = MakeListing(MakeBackupSetFilePath("Docs", "DOCS.ZIF"), {{"docs\\a.txt"}, {"docs\\b.txt"}});
  const HTREEITEM replaced = tree_.AddCatalogItems(*newer, task);
  ASSERT_NE(replaced, 0u);
  EXPECT_FALSE(tree_.Nodes().Exists(old));
  EXPECT_EQ(tree_.Nodes().Children(task).size(), 1u);
  EXPECT_EQ(newer->entryBlock, nullptr);  // moved into the node
  EXPECT_EQ(tree_.GetRecord(replaced)->m_pArchiveListing->entryCount, 2);
  EXPECT_EQ(heldListing->entryCount, 1);  // still readable
  EXPECT_EQ(held->m_strCatalogName, "Docs.zif");

  ASSERT_EQ(Send(UM_TASK_STARTING, tree_.GetRecord(replaced).get(), kRunRestore), 1);
  auto third = MakeListing(MakeBackupSetFilePath("Docs", "Docs.zif"), {{"c.txt"}});
  EXPECT_EQ(tree_.AddCatalogItems(*third, task), 0u);
  EXPECT_TRUE(tree_.Nodes().Exists(replaced));
  EXPECT_NE(third->entryBlock, nullptr);  // still the caller's
}

// Folders are told by the entries alone: a folder entry, or a folder of that name on this
// machine, does not make a catalog expandable; a file inside a folder does.
TEST_F(TaskTreeViewTest, CatalogHasSubfoldersOnlyWhenAnEntryIsAFileInAFolder) {
  std::filesystem::create_directories(posixFolder_ + "/here/docs");
  const std::string localFolder = platform::ToWindowsPath(posixFolder_ + "/here/docs");
  WriteSetting(settings::kShowTreeSubDirectories, 1);
  const struct {
    const char* what;
    std::vector<CatalogEntry> entries;
    int expected;
  } cases[] = {
      {"files at the root", {{"a.txt"}, {"b.txt"}}, 0},
      {"folder entries only", {{"docs\\sub", 0x10}, {"docs\\other\\"}}, 0},
      {"a file in a folder", {{"a.txt"}, {"docs\\b.txt"}}, 1},
      {"a file whose name is a folder here", {{localFolder}}, 1},
  };
  const HTREEITEM task = tree_.AddTaskItem("Docs", 0);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto listing = MakeListing(MakeBackupSetFilePath("Docs", std::to_string(n++) + ".zif"), c.entries);
    const HTREEITEM item = tree_.AddCatalogItems(*listing, task);
    EXPECT_EQ(tree_.GetRecord(item)->m_bHasSubfolders, c.expected);
    EXPECT_EQ(tree_.Nodes().HasButton(item), c.expected == 1);
  }
}

TEST_F(TaskTreeViewTest, DeletingTheSelectedCatalogSelectsItsNeighbour) {
  const HTREEITEM task = tree_.AddTaskItem("Docs", 0);
  std::vector<HTREEITEM> catalogs;
  for (const char* name : {"a.zif", "b.zif", "c.zif"}) {
    auto listing = MakeListing(MakeBackupSetFilePath("Docs", name), {{"x.txt"}});
    catalogs.push_back(tree_.AddCatalogItems(*listing, task));
  }
  tree_.SelectItem(catalogs[1]);
  tree_.DeleteTreeItem(catalogs[1]);
  EXPECT_EQ(tree_.GetSelectedItem(), catalogs[2]);
  tree_.DeleteTreeItem(catalogs[2]);
  EXPECT_EQ(tree_.GetSelectedItem(), catalogs[0]);
  tree_.DeleteTreeItem(catalogs[0]);
  EXPECT_EQ(tree_.GetSelectedItem(), task);
  EXPECT_FALSE(tree_.Nodes().HasButton(task));
}

// A second registration of a busy node is refused and changes nothing, not even its run kind;
// an end without a start counts nothing off.
TEST_F(TaskTreeViewTest, RegistersARunOnceAndCountsOnlyRegisteredRuns) {
  tree_.SetRunCounter([this](int kind, int delta) { counted_[kind] += delta; });
  const HTREEITEM task = AddTaskWithCatalog("Docs", "Docs.zif");
  CCatalogItem* catalog = tree_.GetRecord(tree_.Nodes().Children(task).front()).get();

  EXPECT_EQ(Send(UM_TASK_STARTING, catalog, kRunBackup), 1);
  EXPECT_EQ(Send(UM_TASK_STARTING, catalog, kRunRestore), 0);
  EXPECT_EQ(catalog->m_nRunKind, kRunBackup);
  EXPECT_EQ(counted_, (std::map<int, int>{{kRunBackup, 1}}));
  EXPECT_TRUE(tree_.IsCatalogItemBusy(catalog->m_hItem));
  EXPECT_EQ(tree_.BusyList(), catalog->m_strCatalogPath + "|");

  CCatalogItem stranger;
  stranger.m_strCatalogPath = "C:\\Sets\\Other\\x.zif";
  EXPECT_EQ(Send(UM_TASK_FINISHED, &stranger, 1), 0);
  EXPECT_EQ(Send(UM_TASK_FINISHED, nullptr, 1), 0);
  EXPECT_EQ(counted_[kRunBackup], 1);

  EXPECT_EQ(Send(UM_TASK_FINISHED, catalog, 1), static_cast<platform::LRESULT>(catalog->m_hItem));
  EXPECT_EQ(counted_[kRunBackup], 0);
  EXPECT_EQ(catalog->m_nRunKind, kRunIdle);
  EXPECT_EQ(tree_.BusyList(), "");
}

// Reloading the tree while a run goes on leaves the run's record to the run until it ends.
TEST_F(TaskTreeViewTest, RegisteredRecordOutlivesItsNodeUntilTheRunEnds) {
  tree_.SetRunCounter([this](int kind, int delta) { counted_[kind] += delta; });
  const HTREEITEM task = AddTaskWithCatalog("Docs", "Docs.zif");
  CCatalogItem* catalog = tree_.GetRecord(tree_.Nodes().Children(task).front()).get();
  ASSERT_EQ(Send(UM_TASK_STARTING, catalog, kRunBackup), 1);

  tree_.LoadAllTasks();  // the folder is there, the job file is not: no catalog node
  EXPECT_EQ(catalog->m_nRunKind, kRunBackup);
  EXPECT_EQ(Send(UM_TASK_FINISHED, catalog, 1), 0);
  EXPECT_EQ(counted_[kRunBackup], 0);
}

// A run's own record of a new catalog stays the run's: the tree takes its listing's blocks.
TEST_F(TaskTreeViewTest, FreeRecordOfARunAddsItsCatalogAtTheEnd) {
  tree_.SetRunCounter([this](int kind, int delta) { counted_[kind] += delta; });
  tree_.AddTaskItem("Docs", 0);
  const std::string catalogPath = MakeBackupSetFilePath("Docs", "Docs (2024).zif");
  auto run = std::make_unique<CCatalogItem>();
  run->m_strCatalogPath = catalogPath;
  run->m_strNodeScript = MakeTaskScriptPath("Docs");
  run->m_pArchiveListing = ShareArchiveListing(MakeListing(catalogPath, {{"docs\\a.txt"}}).release());

  ASSERT_EQ(Send(UM_TASK_STARTING, run.get(), kRunBackup), 1);
  const auto added = static_cast<HTREEITEM>(Send(UM_TASK_FINISHED, run.get(), (1 << 16) | 1));
  ASSERT_NE(added, 0u);
  EXPECT_EQ(tree_.Nodes().Parent(added), tree_.FindTaskItem("Docs"));
  EXPECT_EQ(tree_.GetSelectedItem(), added);
  EXPECT_EQ(tree_.GetRecord(added)->m_nNodeKind, kNodeCatalogInMemory);
  EXPECT_EQ(run->m_pArchiveListing->entryBlock, nullptr);
  EXPECT_EQ(counted_[kRunBackup], 0);

  // Without the archive-made word nothing is added.
  auto analysis = std::make_unique<CCatalogItem>();
  analysis->m_strCatalogPath = MakeBackupSetFilePath("Docs", "other.zif");
  analysis->m_pArchiveListing = ShareArchiveListing(MakeListing(analysis->m_strCatalogPath, {{"a"}}).release());
  ASSERT_EQ(Send(UM_TASK_STARTING, analysis.get(), kRunBackup), 1);
  EXPECT_EQ(Send(UM_TASK_FINISHED, analysis.get(), 0), 0);
  EXPECT_EQ(tree_.Nodes().Children(tree_.FindTaskItem("Docs")).size(), 1u);
}

TEST_F(TaskTreeViewTest, AddCatalogTakesAFreeRecordWithEntriesOnly) {
  tree_.AddTaskItem("Docs", 0);
  CCatalogItem record;
  record.m_strNodeScript = MakeTaskScriptPath("Docs");
  record.m_pArchiveListing = ShareArchiveListing(MakeListing(MakeBackupSetFilePath("Docs", "n.zif"), {}).release());
  EXPECT_EQ(Send(UM_ADD_CATALOG, &record, 0), 0);  // no entries
  record.m_pArchiveListing = ShareArchiveListing(MakeListing(MakeBackupSetFilePath("Docs", "n.zif"), {{"a"}}).release());
  const auto added = static_cast<HTREEITEM>(Send(UM_ADD_CATALOG, &record, 0));
  ASSERT_NE(added, 0u);
  EXPECT_EQ(Send(UM_ADD_CATALOG, tree_.GetRecord(added).get(), 0), 0);  // the tree's own
}

TEST_F(TaskTreeViewTest, RefreshKeepsBusyCatalogsAndReloadsTheOthers) {
  WriteScript("Docs");
  WriteCatalog("Docs", "a.zif");
  WriteCatalog("Docs", "b.zif");
  WriteJobFile("Docs", "a.zif|b.zif|");
  tree_.LoadAllTasks();
  const HTREEITEM task = tree_.FindTaskItem("Docs");
  const HTREEITEM busy = tree_.FindCatalogItemByPath(task, "a.zif");
  const HTREEITEM idle = tree_.FindCatalogItemByPath(task, "b.zif");
  ASSERT_EQ(Send(UM_TASK_STARTING, tree_.GetRecord(busy).get(), kRunRestore), 1);

  tree_.RefreshTaskByScript("DOCS");
  EXPECT_TRUE(tree_.Nodes().Exists(busy));
  EXPECT_FALSE(tree_.Nodes().Exists(idle));
  EXPECT_EQ(Texts(task), (std::vector<std::string>{"a.zif", "b.zif"}));
}

}  // namespace harrowg9
