#pragma once
// The file list's tests: listings made entry by entry, a status bar that remembers every text,
// and a list view over a catalog record.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archivers/tests/format_fixtures.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/views/list_view.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/kernel/window_handles.h"
#include "platform/process/shell_launcher.h"

namespace harrowg9::test {

// Tests fill this by position, so the order of the fields matters: {"a", 100, 95} is a size of 100
// stored in 95 bytes. Names use backslashes between folders.
struct ListedEntrySpec {
  std::string name;
  std::uint64_t size = 0;
  std::uint64_t stored = 0;
  std::uint32_t attributes = 0;
  std::uint32_t crc = 0;
  std::uint16_t method = 8;
  bool folderEntry = false;  // a folder of a foreign archive (0xFFFF)
};

inline std::shared_ptr<ArchiveListing> MakeEntryListing(const std::vector<ListedEntrySpec>& specs,
                                                        const std::string& archivePath = "D:\\Backups\\a.zip") {
  std::shared_ptr<ArchiveListing> listing = NewArchiveListing();
  listing->archivePath = archivePath;
  listing->entryCount = static_cast<std::int32_t>(specs.size());
  // Entries are stored back to back, so entry i starts at byte i * kArchiveEntrySize and the block
  // must hold exactly one such stretch for each spec.
  listing->entryBlock = new ListingBlock(specs.size() * kArchiveEntrySize);
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const ListedEntrySpec& spec = specs[i];
    ArchiveEntry entry;
    entry.uncompressedSize = spec.size;
    entry.compressedSize = spec.stored;
    entry.attributes = spec.attributes;
    entry.crc = spec.crc;
    entry.method = spec.method;
    SetEntryName(entry, spec.name.c_str());
    // The position of the last backslash is also the length of the folder part: in
    // "docs\sub\a.txt" it is 8, which covers "docs\sub". A name without a backslash gets 0, and a
    // folder entry gets 0xFFFF whatever its name.
    const std::size_t separator = spec.name.find_last_of('\\');
    entry.folderPartLength = spec.folderEntry ? 0xFFFF
                             : separator == std::string::npos ? 0
                                                              : static_cast<std::uint16_t>(separator);
    // Every entry gets the same time, so a test cannot tell entries apart by it.
    SetEntryTimeText(entry, " 3/07/24 14:05:09");
    SerializeArchiveEntry(entry, std::span<std::uint8_t, kArchiveEntrySize>(
                                     listing->entryBlock->data() + i * kArchiveEntrySize, kArchiveEntrySize));
  }
  listing->entriesPresent = 1;
  return listing;
}

class RecordingStatusPanes : public StatusPaneSink {
 public:
  void SetStatusPaneText(int index, const std::string& text) override {
    texts[index] = text;
    // The history keeps the texts of all panes in one sequence without their index, while texts
    // holds just the latest text of each pane.
    history.push_back(text);
  }
  std::string GetStatusPaneText(int index) const override {
    // A pane that was never written reads as an empty string, and looking it up adds no entry.
    const auto found = texts.find(index);
    return found == texts.end() ? std::string() : found->second;
  }
  std::map<int, std::string> texts;
  std::vector<std::string> history;
};

// A catalog record (or a folder's, by kind and path) holding the listing.
inline std::shared_ptr<CCatalogItem> MakeRecord(std::shared_ptr<ArchiveListing> listing, int kind = kNodeCatalogInMemory,
                                                const std::string& path = "C:\\Sets\\Docs\\a.zif") {
  auto record = std::make_shared<CCatalogItem>();
  record->m_nNodeKind = kind;
  record->m_strCatalogPath = path;
  // The record shares ownership of the listing, so several records can be made from one listing. A
  // null listing is allowed and gives a node without entries.
  record->m_pArchiveListing = std::move(listing);
  return record;
}

// The names of the list's rows in order.
inline std::vector<std::string> RowNames(const CharrowgleamListView& view) {
  // Goes through each row's entryIndex, because sorting and skipped folder entries make row
  // numbers differ from entry numbers. The names include their folders. A listing must be shown,
  // since it is dereferenced for each row.
  std::vector<std::string> names;
  for (int row = 0; row < view.RowCount(); ++row)
    names.push_back(EntryName(ListedEntry(*view.ShownListing(), view.Row(row).entryIndex)));
  return names;
}

// Records what the shell would have started instead of starting it.
class RecordingLauncher : public platform::ShellLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv, const std::string&) override {
    // Answers true, so the caller goes on as if the program had started. The second argument is
    // ignored.
    launches.push_back(argv);
    return true;
  }
  std::vector<std::vector<std::string>> launches;
};

// A ZIP backup of the task "Docs" made by the zip peer, its catalog selected in a task tree
// whose file list is view_; the shell's launches are recorded.
class ListedBackupTest : public TaskTreeTest {
 protected:
  void ListBackupOf(const std::vector<Member>& files) {
    // A skip or a failed assertion in this function returns only from here, so callers must be
    // ready for view_ to be null.
    if (!hgtest::HaveProgram("zip")) GTEST_SKIP() << "zip makes the backup";
    SetProcessFolder(ProcessFolder::TempPath, Windows("Temp"));
    hgtest::WriteFile(posixFolder_ + "/Temp/.keep", "");
    // The launcher that was set before is kept so that TearDown can put it back.
    previousLauncher_ = platform::SetShellLauncher(launcher_);
    WriteScript("Docs");
    const std::string archive = MakeWith(hgtest::MakeTempDir("zip"), files, "a.zip", "zip -q ../a.zip" + Names(files));
    ArchiveListing listing;
    ASSERT_EQ(OpenArchiveListing(platform::ToWindowsPath(archive), listing, 0, true, nullptr, 0, true, nullptr, false), 1);
    // A window that answers 0 to every message is enough for the tree to have a main frame to send
    // to.
    mainFrame_ = platform::CreateMessageTarget(
        [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) { return platform::LRESULT{0}; });
    tree_ = std::make_unique<CharrowgleamTreeView>(mainFrame_);
    view_ = std::make_unique<CharrowgleamListView>(tree_.get(), nullptr);
    // The tree must know the list's window before an item is selected, as the selection at the end
    // is what fills the list.
    tree_->SetOutputs({.fileList = view_->GetSafeHwnd()});
    const HTREEITEM task = tree_->AddTaskItem("Docs", 0);
    tree_->SelectItem(tree_->AddCatalogItems(listing, task));
    // Each file must have its own row before a test starts to look rows up by name.
    ASSERT_EQ(view_->RowCount(), static_cast<int>(files.size()));
  }
  void TearDown() override {
    // The view was given a pointer to the tree, so it goes first, and the tree goes before the
    // window it was given. The checks below cover a ListBackupOf that returned before making the
    // window or replacing the launcher.
    view_.reset();
    tree_.reset();
    if (mainFrame_ != 0) platform::DestroyMessageTarget(mainFrame_);
    if (previousLauncher_) platform::SetShellLauncher(previousLauncher_);
    TaskTreeTest::TearDown();
  }

  std::shared_ptr<RecordingLauncher> launcher_ = std::make_shared<RecordingLauncher>();
  std::shared_ptr<platform::ShellLauncher> previousLauncher_;
  platform::HWND mainFrame_ = 0;
  std::unique_ptr<CharrowgleamTreeView> tree_;
  std::unique_ptr<CharrowgleamListView> view_;
};

}  // namespace harrowg9::test
