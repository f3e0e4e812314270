// What the task tree shows outside itself: status panes, the main window's title, the file list,
// the preview pane and the splash line; folder nodes of an expanded catalog; the task selected
// again at the next start.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

using test::CatalogEntry;
using test::MakeListing;

// Runs a real CharrowgleamTreeView against recorders that stand in for the windows around it.
// Messages to the frame, the file list and the preview pane are kept as Received values, whose
// comparison covers all three members, so a test can match a message exactly; pane texts go to
// RecordingPanes and the title to title_. Tests add nodes directly or load them from disk, then
// select, expand or delete them or send run messages, and read what was recorded. The tree holds
// handles and callbacks into the fixture, so it is destroyed before them.
struct Received {
  platform::UINT message;
  platform::WPARAM wParam;
  platform::LPARAM lParam;
  bool operator==(const Received&) const = default;
};

// Keeps the latest text of each pane in texts and every write in order in history, so that a text
// shown only for a moment can still be checked. A test that assigns to texts directly seeds a pane
// without leaving a trace in history.
class RecordingPanes : public StatusPaneSink {
 public:
  void SetStatusPaneText(int index, const std::string& text) override {
    texts[index] = text;
    history.push_back(std::to_string(index) + ":" + text);
  }
  // A pane that was never written reads as empty and gets no entry in the map.
  std::string GetStatusPaneText(int index) const override {
    const auto found = texts.find(index);
    return found == texts.end() ? std::string() : found->second;
  }
  // Pane 0 is left out: it carries the progress text of an expansion, not facts about the
  // selection.
  std::vector<std::string> Panes1To6() const {
    std::vector<std::string> panes;
    for (int i = 1; i <= 6; ++i) panes.push_back(GetStatusPaneText(i));
    return panes;
  }
  std::map<int, std::string> texts;
  std::vector<std::string> history;
};

class TaskTreeOutputsTest : public test::TaskTreeTest {
 protected:
  // The base comes first, so that the settings store and the folders are the test's own before a
  // tree exists.
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    frame_ = platform::CreateMessageTarget([this](platform::HWND, platform::UINT message, platform::WPARAM wParam,
                                                  platform::LPARAM lParam) -> platform::LRESULT {
      // The title arrives as a text pointer in lParam and is copied at once. It stays out of
      // toFrame_, so title changes don't disturb checks on the other frame messages.
      if (message == platform::WM_SETTEXT) {
        title_ = reinterpret_cast<const char*>(lParam);
        return 1;
      }
      toFrame_.push_back({message, wParam, lParam});
      return 0;
    });
    fileList_ = Recorder(toFileList_);
    preview_ = Recorder(toPreview_);
    tree_ = std::make_unique<CharrowgleamTreeView>(frame_);
    tree_->SetOutputs({.statusPanes = &panes_, .fileList = fileList_, .previewPane = preview_});
  }
  // The tree must go first: its destruction stores the selected task in the settings, which the
  // base then deletes. FullPathFlag outlives a test, so it is cleared here even if a test stopped
  // halfway.
  void TearDown() override {
    tree_.reset();
    for (const platform::HWND target : {frame_, fileList_, preview_}) platform::DestroyMessageTarget(target);
    FullPathFlag = 0;
    test::TaskTreeTest::TearDown();
  }
  // The target keeps a reference to the vector, so the vector must outlive it. Each message is
  // answered with 1, while the frame's target answers 0.
  static platform::HWND Recorder(std::vector<Received>& into) {
    return platform::CreateMessageTarget(
        [&into](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
          into.push_back({message, wParam, lParam});
          return platform::LRESULT{1};
        });
  }
  // The tree identifies a run by the address of its record, passed as wParam. lParam is the kind
  // of run at the start and 0 at the end.
  platform::LRESULT Send(platform::UINT message, CCatalogItem* record, platform::LPARAM lParam) {
    return platform::SendMessage(tree_->GetSafeHwnd(), message, reinterpret_cast<platform::WPARAM>(record), lParam);
  }
  // The path is built from the text of the task's node, and no file is written. The listing made
  // here is deleted on return, so tests reach the catalog's listing through its record.
  HTREEITEM AddCatalog(HTREEITEM task, const std::string& file, const std::vector<CatalogEntry>& entries) {
    auto listing = MakeListing(MakeBackupSetFilePath(tree_->Nodes().Text(task), file), entries);
    return tree_->AddCatalogItems(*listing, task);
  }
  std::vector<std::string> Texts(HTREEITEM parent) const {
    std::vector<std::string> texts;
    for (const HTREEITEM item : tree_->Nodes().Children(parent)) texts.push_back(tree_->Nodes().Text(item));
    return texts;
  }

  RecordingPanes panes_;
  platform::HWND frame_ = 0, fileList_ = 0, preview_ = 0;
  std::string title_;
  std::vector<Received> toFrame_, toFileList_, toPreview_;
  // Held by pointer so that a test can destroy the tree and build another one, as a restart would.
  std::unique_ptr<CharrowgleamTreeView> tree_;
};

}  // namespace

TEST_F(TaskTreeOutputsTest, SelectingACatalogFillsThePanesFromItsListingAndATaskResetsThem) {
  const HTREEITEM task = tree_->AddTaskItem("Docs", 0);
  const HTREEITEM catalog = AddCatalog(task, "Docs.zif", {{"a.txt"}});
  ArchiveListing& listing = *tree_->GetRecord(catalog)->m_pArchiveListing;
  // The numbers are changed after the node was added, so they must be read at selection. 1239
  // entries less 5 folders give 1,234 files. Sizes round to the nearest KB: 300 bytes over 2048 KB
  // stay 2,048, 700 bytes over 1290 KB become 1,291.
  listing.entryCount = 1239;
  listing.folderCount = 5;
  listing.totalUncompressedSize = 2048 * 1024 + 300;
  listing.totalCompressedSize = 1290 * 1024 + 700;
  listing.savingPercent = 37;

  tree_->SelectItem(catalog);
  EXPECT_EQ(panes_.Panes1To6(), (std::vector<std::string>{"Docs", "a.zip", "1,234 Files", "O - 2,048 KB",
                                                          "C - 1,291 KB", "37%"}));
  EXPECT_EQ(title_, "Harrowgleam - Docs [ Docs.zif ]");
  // The file list gets the record and the node of the catalog, in a single message.
  const Received refresh{UM_REFRESH_FILE_LIST, reinterpret_cast<platform::WPARAM>(tree_->GetRecord(catalog).get()),
                         static_cast<platform::LPARAM>(catalog)};
  EXPECT_EQ(toFileList_, std::vector<Received>{refresh});

  // Without an archive path pane 2 says no run is going.
  listing.archivePath.clear();
  tree_->SelectItem(catalog);
  EXPECT_EQ(panes_.GetStatusPaneText(2), "No task");

  tree_->SelectItem(task);
  // The trailing spaces are part of the reset texts, so the comparison fails if the padding
  // changes.
  EXPECT_EQ(panes_.Panes1To6(),
            (std::vector<std::string>{"Docs", "No file open                   ", "0 Files        ",
                                      "O - 0 KB             ", "C - 0 KB             ", "0%          "}));
  EXPECT_EQ(title_, "Harrowgleam - Docs [ No Catalog Selected ]");
  // A task's options are shown through the frame, not through the file list.
  EXPECT_EQ(toFrame_.back(), (Received{UM_SHOW_CATALOG, static_cast<platform::WPARAM>(task), kListKindTaskOptions}));
  // Both messages come from the two selections of the catalog; selecting the task added none.
  EXPECT_EQ(toFileList_.size(), 2u);
}

// Once the main frame is gone a selection still becomes the current item but shows nothing.
TEST_F(TaskTreeOutputsTest, WithoutTheMainFrameASelectionShowsNothing) {
  const HTREEITEM task = tree_->AddTaskItem("Docs", 0);
  const HTREEITEM catalog = AddCatalog(task, "Docs.zif", {{"a.txt"}});
  // The frame goes only after the nodes were added, so the empty recordings below also show that
  // adding them wrote no pane and sent no message.
  platform::DestroyMessageTarget(frame_);
  tree_->SelectItem(catalog);
  tree_->SelectItem(task);
  EXPECT_EQ(tree_->CurrentItem(), task);
  EXPECT_TRUE(panes_.history.empty());
  EXPECT_TRUE(toFileList_.empty());
  EXPECT_TRUE(toFrame_.empty());
}

TEST_F(TaskTreeOutputsTest, PreviewPaneShowsTheEventLogOfTheSelectedTask) {
  const HTREEITEM withLog = tree_->AddTaskItem("Docs", 0);
  const HTREEITEM catalog = AddCatalog(withLog, "Docs.zif", {{"a.txt"}});
  const HTREEITEM withoutLog = tree_->AddTaskItem("Mail", 0);
  std::vector<Received> toLog;
  const platform::HWND log = Recorder(toLog);
  CCatalogItem* record = tree_->GetRecord(withLog).get();
  // No createEventLog is set here, so the log is put into the task's record by hand.
  record->m_pLogWnd = log;

  tree_->SelectItem(catalog);
  tree_->SelectItem(withoutLog);
  // The selected node was the catalog, yet the message names the task above it and that task's
  // record. Selecting "Mail", which has no log, sends nothing.
  const Received relayout{WM_PREVIEW_RELAYOUT, static_cast<platform::WPARAM>(withLog),
                          reinterpret_cast<platform::LPARAM>(record)};
  EXPECT_EQ(toPreview_, std::vector<Received>{relayout});
  platform::DestroyMessageTarget(log);
  tree_->SelectItem(withLog);  // a closed log window is not shown
  EXPECT_EQ(toPreview_.size(), 1u);
}

// Every task gets its own log from the pane; the pane hears of a task that goes, so that it
// never shows a log whose task is gone.
TEST_F(TaskTreeOutputsTest, EachTaskGetsALogAndThePaneHearsWhenItsTaskGoes) {
  std::vector<Received> toLogs;
  std::vector<platform::HWND> logs;
  // The outputs are passed as a whole, so the sinks from SetUp are repeated beside the new
  // callback.
  tree_->SetOutputs({.statusPanes = &panes_,
                     .fileList = fileList_,
                     .previewPane = preview_,
                     .createEventLog = [&] {
                       logs.push_back(Recorder(toLogs));
                       return logs.back();
                     }});
  const HTREEITEM docs = tree_->AddTaskItem("Docs", 0);
  const HTREEITEM mail = tree_->AddTaskItem("Mail", 0);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(tree_->GetItemExtra(docs), logs[0]);
  EXPECT_EQ(tree_->GetItemExtra(mail), logs[1]);
  // Cleared so that front() is the first message caused by the deletion.
  toPreview_.clear();
  tree_->DeleteTreeItem(mail);
  ASSERT_FALSE(toPreview_.empty());
  EXPECT_EQ(toPreview_.front(), (Received{UM_TASK_SCRIPT_CHANGED, static_cast<platform::WPARAM>(mail), 0}));
  // The tree lives until TearDown, but the callback refers to locals of this test, so it is taken
  // away before they end.
  tree_->SetOutputs({.statusPanes = &panes_, .fileList = fileList_, .previewPane = preview_});
  for (const platform::HWND log : logs) platform::DestroyMessageTarget(log);
}

// Pane 1 tells the run of the selected catalog only; the end names the task again.
TEST_F(TaskTreeOutputsTest, RunStateOfTheSelectedCatalogGoesToPaneOne) {
  const HTREEITEM task = tree_->AddTaskItem("Docs", 0);
  const HTREEITEM selected = AddCatalog(task, "a.zif", {{"a.txt"}});
  const HTREEITEM other = AddCatalog(task, "b.zif", {{"b.txt"}});
  const struct {
    int kind;
    const char* text;
  } cases[] = {{kRunBackup, "Adding files"}, {kRunRestore, "Extracting files"}, {kRunRemoving, "Removing files"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tree_->SelectItem(selected);
    // Seeded so that any write to pane 1 by the other catalog's run would show.
    panes_.texts[1] = "before";
    ASSERT_EQ(Send(UM_TASK_STARTING, tree_->GetRecord(other).get(), c.kind), 1);
    EXPECT_EQ(panes_.GetStatusPaneText(1), "before");
    // The answer to the end of a run is the node of its catalog.
    ASSERT_EQ(Send(UM_TASK_FINISHED, tree_->GetRecord(other).get(), 0), static_cast<platform::LRESULT>(other));
    EXPECT_EQ(panes_.GetStatusPaneText(1), "before");

    ASSERT_EQ(Send(UM_TASK_STARTING, tree_->GetRecord(selected).get(), c.kind), 1);
    EXPECT_EQ(panes_.GetStatusPaneText(1), c.text);
    // Selecting fills the panes anew; while the catalog runs, pane 1 must keep the run's text
    // instead of going back to "Docs".
    tree_->SelectItem(selected);  // selected again while it runs
    EXPECT_EQ(panes_.GetStatusPaneText(1), c.text);
    ASSERT_EQ(Send(UM_TASK_FINISHED, tree_->GetRecord(selected).get(), 0), static_cast<platform::LRESULT>(selected));
    EXPECT_EQ(panes_.GetStatusPaneText(1), "Docs");
  }
}

// Folders come from the entries alone; a file's last part gets no node, and a second expansion
// adds only what went missing.
TEST_F(TaskTreeOutputsTest, ExpandingACatalogMakesItsFolderNodes) {
  const HTREEITEM task = tree_->AddTaskItem("Docs", 0);
  // "DOCS" joins "docs" under the spelling met first, and the doubled separator in "mail\\in"
  // makes no empty level. "top.txt", "empty\" and "link\to" lead to no node.
  const HTREEITEM catalog = AddCatalog(task, "Docs.zif",
                                       {{"top.txt"},
                                        {"docs\\a.txt"},
                                        {"docs\\sub\\b.txt"},
                                        {"DOCS\\c.txt"},
                                        {"empty\\", 0},
                                        {"link\\to", 0x10},
                                        {"mail\\\\in\\d.txt"}});
  // Written past the history, which therefore holds just the progress text and the old text put
  // back after it.
  panes_.texts[0] = "3 file(s)";
  tree_->OnItemExpanding(catalog);
  EXPECT_EQ(panes_.history, (std::vector<std::string>{"0:Expanding subfolders...", "0:3 file(s)"}));
  EXPECT_EQ(Texts(catalog), (std::vector<std::string>{"docs", "mail"}));
  const HTREEITEM docs = tree_->Nodes().Children(catalog).front();
  const HTREEITEM mail = tree_->Nodes().Children(catalog).back();
  EXPECT_EQ(Texts(docs), std::vector<std::string>{"sub"});
  EXPECT_EQ(Texts(mail), std::vector<std::string>{"in"});
  const HTREEITEM sub = tree_->Nodes().Children(docs).front();
  const CCatalogItem& folder = *tree_->GetRecord(sub);
  EXPECT_EQ(folder.m_nNodeKind, kNodeFolder);
  // For a folder node this is the path inside the catalog, not a file on disk.
  EXPECT_EQ(folder.m_strCatalogPath, "docs\\sub");
  EXPECT_EQ(folder.m_strCatalogName, "sub");
  EXPECT_EQ(folder.m_hCatalogItem, catalog);
  EXPECT_EQ(folder.m_pArchiveListing, tree_->GetRecord(catalog)->m_pArchiveListing);
  EXPECT_EQ(tree_->Nodes().Image(sub), kFolderImage);
  // Only a folder with subfolders gets a button.
  EXPECT_TRUE(tree_->Nodes().HasButton(docs));
  EXPECT_FALSE(tree_->Nodes().HasButton(sub));

  // The second expansion must bring "sub" back without doubling "docs" and "mail".
  tree_->DeleteTreeItem(sub);
  tree_->OnItemExpanding(catalog);
  EXPECT_EQ(Texts(catalog), (std::vector<std::string>{"docs", "mail"}));
  EXPECT_EQ(Texts(tree_->Nodes().Children(catalog).front()), std::vector<std::string>{"sub"});

  // A folder node selected: its catalog's listing, titled by the folder.
  const HTREEITEM newSub = tree_->Nodes().Children(tree_->Nodes().Children(catalog).front()).front();
  tree_->SelectItem(newSub);
  EXPECT_EQ(title_, "Harrowgleam - Docs [ sub ]");
  // The selection resolves to the catalog's record, while the file list is sent the folder's own
  // record.
  EXPECT_EQ(tree_->GetSelectedItemRecord(), tree_->GetRecord(catalog).get());
  EXPECT_EQ(toFileList_.back().wParam, reinterpret_cast<platform::WPARAM>(tree_->GetRecord(newSub).get()));
}

TEST_F(TaskTreeOutputsTest, OnlyACatalogWithFilesInFoldersInMemoryExpands) {
  WriteScript("Docs");
  WriteCatalog("Docs", "disk.zif", {{"docs\\a.txt"}});
  WriteJobFile("Docs", "disk.zif|");
  tree_->LoadAllTasks();
  const HTREEITEM task = tree_->FindTaskItem("Docs");
  // This catalog has a file in a folder, but it was loaded through the job file and its entries
  // are not in memory. The flat one is in memory, but its only file lies in no folder.
  const HTREEITEM onDisk = tree_->FindCatalogItemByPath(task, "disk.zif");
  const HTREEITEM flat = AddCatalog(task, "flat.zif", {{"a.txt"}, {"docs\\", 0x10}});
  for (const HTREEITEM item : {onDisk, flat, task}) {
    tree_->OnItemExpanding(item);
    // The task keeps its two catalogs, the others stay without children, and no progress text
    // appears.
    EXPECT_EQ(tree_->Nodes().Children(item).size(), item == task ? 2u : 0u);
  }
  EXPECT_TRUE(panes_.history.empty());
}

TEST_F(TaskTreeOutputsTest, CatalogTextsFollowTheFullPathSetting) {
  const HTREEITEM task = tree_->AddTaskItem("Docs", 0);
  const HTREEITEM catalog = AddCatalog(task, "Docs.zif", {{"a.txt"}});
  const std::string path = MakeBackupSetFilePath("Docs", "Docs.zif");
  tree_->OnItemExpanding(catalog);
  FullPathFlag = 1;
  // The refresh renews the texts as well as the images; changing the flag alone is not relied on.
  tree_->RefreshItemImages();
  EXPECT_EQ(tree_->Nodes().Text(catalog), platform::ToPosixPath(path));
  EXPECT_EQ(tree_->Nodes().Text(task), "Docs");
  FullPathFlag = 0;
  tree_->RefreshItemImages();
  EXPECT_EQ(tree_->Nodes().Text(catalog), "Docs.zif");
}

TEST_F(TaskTreeOutputsTest, SplashShowsEachCatalogAsItLoads) {
  WriteScript("Docs");
  WriteCatalog("Docs", "a.zif");
  WriteJobFile("Docs", "a.zif|missing.zif|");
  std::vector<std::string> lines;
  tree_->SetOutputs({.statusPanes = &panes_,
                     .fileList = fileList_,
                     .previewPane = preview_,
                     .splashText = [&lines](const std::string& text) { lines.push_back(text); }});
  tree_->LoadAllTasks();
  // A catalog listed in the job file is announced even if its file is missing, in the order of the
  // list.
  EXPECT_EQ(lines, (std::vector<std::string>{"Loading..." + MakeBackupSetFilePath("Docs", "a.zif"),
                                             "Loading..." + MakeBackupSetFilePath("Docs", "missing.zif")}));
}

// The task of the selection is selected again at the next start; without a selection the last
// one stays.
TEST_F(TaskTreeOutputsTest, DestroyingTheTreeRemembersTheSelectedTask) {
  const HTREEITEM weekly = tree_->AddTaskItem("Weekly", 0);
  tree_->AddTaskItem("Daily", 0);
  // The selected node is a catalog, but the name stored is that of its task.
  tree_->SelectItem(AddCatalog(weekly, "w.zif", {{"a.txt"}}));
  tree_.reset();
  EXPECT_EQ(ReadSettingText(settings::kActiveSet), "Weekly");

  tree_ = std::make_unique<CharrowgleamTreeView>(frame_);
  tree_->LoadAllTasks();
  EXPECT_EQ(tree_->Nodes().Text(tree_->ActiveSetItem()), "Weekly");
  // Nothing was selected in this second tree, so its end must not overwrite the stored name.
  tree_.reset();
  EXPECT_EQ(ReadSettingText(settings::kActiveSet), "Weekly");
}

}  // namespace harrowg9
