#pragma once
// Tasks on disk as runs leave them, for the task tree's and the task runner's tests: a settings
// store of its own, the folder settings below the test's folder, a scripted prompter, task
// scripts, job files listing catalogs, and catalogs with chosen entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_prompter.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"

namespace harrowg9::test {

// One entry of a catalog: its name ('\' separated) and its attributes.
struct CatalogEntry {
  std::string name;
  std::uint32_t attributes = 0;
};

using ListingPointer = std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)>;

inline ListingPointer MakeListing(const std::string& catalogPath, const std::vector<CatalogEntry>& entries) {
  ListingPointer listing(new ArchiveListing, DeleteArchiveListing);
  listing->catalogPath = catalogPath;
  listing->archivePath = "D:\\Backups\\a.zip";
  listing->entryCount = static_cast<std::int32_t>(entries.size());
  listing->folderCount = 0;
  listing->totalCompressedSize = listing->totalUncompressedSize = 0;
  listing->entryBlock = new ListingBlock(entries.size() * kArchiveEntrySize);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ArchiveEntry entry;
    entry.attributes = entries[i].attributes;
    entry.method = kEntryMethodForeign;
    SetEntryName(entry, entries[i].name.c_str());
    const std::size_t separator = entries[i].name.find_last_of('\\');
    entry.folderPartLength = separator == std::string::npos ? 0 : static_cast<std::uint16_t>(separator);
    SetEntryTimeText(entry, " 3/07/24 14:05:09");
    SerializeArchiveEntry(entry, std::span<std::uint8_t, kArchiveEntrySize>(
                                     listing->entryBlock->data() + i * kArchiveEntrySize, kArchiveEntrySize));
  }
  listing->entriesPresent = entries.empty() ? 0 : 1;
  return listing;
}

// What a task script stores of the task's backup type and versions.
struct TaskOptions {
  int type = 0;
  int versions = 0;
  int sourceKind = 0;
};

class TaskTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NameSettingsStore();
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kSettingsStoreKey);
    posixFolder_ = hgtest::MakeTempDir("tree");
    folder_ = platform::ToWindowsPath(posixFolder_);
    SetProcessFolder(ProcessFolder::ScriptFolderPath, folder_ + "\\Scripts");
    SetProcessFolder(ProcessFolder::BackupSetPath, folder_ + "\\Sets");
    SetProcessFolder(ProcessFolder::LogFolderPath, folder_ + "\\Logs");
    hgtest::WriteFile(posixFolder_ + "/Scripts/.keep", "");
    hgtest::WriteFile(posixFolder_ + "/Sets/.keep", "");
    hgtest::WriteFile(posixFolder_ + "/Logs/.keep", "");
    UnattendedFlag = 0;
  }
  void TearDown() override {
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kSettingsStoreKey);
    UnattendedFlag = 0;
  }

  // A task script in the Script Folder Path; its backup-set folder is made by the tree.
  void WriteScript(const std::string& name, TaskOptions options = {}) {
    CTaskJob job;
    job.Reset();
    job.CreatePages();
    job.m_strSources = "\"C:\\Data\"";
    job.m_nBackupType = options.type;
    job.m_nVersions = options.versions;
    job.m_nSourceKind = options.sourceKind;
    ASSERT_EQ(WriteTaskScript(MakeTaskScriptPath(name), job, "D:\\Backups\\" + name + ".zip"), 1);
  }

  // The task's job file: `catalogNames` as text 1 and `lastCatalog` as its newest catalog.
  void WriteJobFile(const std::string& name, const std::string& catalogNames, const std::string& lastCatalog = "") {
    CTaskJob job;
    job.Reset();
    job.m_strJobFilePath = MakeJobFilePath(name);
    job.m_strCatalogNames = catalogNames;
    job.m_strLastCatalogPath = lastCatalog;
    job.m_strFullSetCatalogPath = lastCatalog;
    ASSERT_EQ(UpdateTaskScriptAfterRun(job, 1), 1);
  }

  // A catalog in the task's backup-set folder; returns its path.
  std::string WriteCatalog(const std::string& task, const std::string& fileName,
                           const std::vector<CatalogEntry>& entries = {{"docs\\a.txt"}}) {
    std::filesystem::create_directories(posixFolder_ + "/Sets/" + task);
    const std::string path = MakeBackupSetFilePath(task, fileName);
    ListingPointer listing = MakeListing(path, entries);
    EXPECT_EQ(WriteZif(path, *listing, 0, true, nullptr), 1);
    return path;
  }

  // A task as runs leave it: its script, its backup-set folder with the catalogs, and its job
  // file listing them.
  void WriteTask(const std::string& name, const std::vector<std::string>& catalogs) {
    WriteScript(name);
    std::filesystem::create_directories(posixFolder_ + "/Sets/" + name);
    std::string list;
    for (const std::string& catalog : catalogs) {
      WriteCatalog(name, catalog);
      list += catalog + "|";
    }
    WriteJobFile(name, list);
  }

  std::string Windows(const std::string& relative) const { return folder_ + "\\" + relative; }

  std::shared_ptr<platform::ScriptedPrompter> prompter_ = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scopedPrompter_{prompter_};
  std::string posixFolder_;
  std::string folder_;
};

}  // namespace harrowg9::test
