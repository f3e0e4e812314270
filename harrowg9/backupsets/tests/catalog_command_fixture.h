#pragma once
// Catalog commands on tasks that real backup runs left: the run fixture, and the nodes, files
// and boxes the commands work with.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "harrowg9/engine/tests/backup_run_fixture.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "hgtest/test_root.h"
#include "records/archive_entry.h"

namespace harrowg9::test {

class CatalogCommandTest : public BackupRunTest {
 protected:
  HTREEITEM TaskItem(const std::string& task) const { return tree_.FindTaskItem(task); }
  // The task's catalog node of that file name.
  HTREEITEM CatalogItem(const std::string& task, const std::string& catalogName) const {
    return tree_.FindCatalogItemByPath(TaskItem(task), catalogName);
  }
  std::string Text3(const std::string& task) const {
    std::string names;
    std::string paths;
    EXPECT_EQ(ReadTaskScriptTexts(MakeJobFilePath(task), names, paths), 1);
    return paths;
  }
  // The archive path a catalog file names.
  static std::string CatalogArchivePath(const std::string& catalogPath) {
    ArchiveListing* listing = LoadZifListing(catalogPath, true, false);
    if (listing == nullptr) return "<unreadable>";
    const std::string path = listing->archivePath;
    DeleteArchiveListing(listing);
    return path;
  }
  // The catalog's entries as "name size volume folder-part time" lines, in catalog order.
  static std::vector<std::string> EntryLines(const std::string& catalogPath) {
    std::vector<std::string> lines;
    ArchiveListing listing;
    if (ReadZif(catalogPath, listing, false, false, true) == nullptr) return lines;
    for (std::int32_t i = 0; listing.entryBlock != nullptr && i < listing.entryCount; ++i) {
      const ArchiveEntry entry = ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(
          listing.entryBlock->data() + static_cast<std::size_t>(i) * kArchiveEntrySize, kArchiveEntrySize));
      lines.push_back(std::string(entry.name.data()) + " " + std::to_string(entry.uncompressedSize) + " " +
                      std::to_string(entry.volume) + " " + std::to_string(entry.folderPartLength) + " " +
                      entry.timeText.data());
    }
    delete listing.entryBlock;
    return lines;
  }
  // The catalog as a run that did not finish leaves it: no entries, not marked complete.
  static void DropEntries(const std::string& catalogPath) {
    ArchiveListing* listing = LoadZifListing(catalogPath, true, false);
    ASSERT_NE(listing, nullptr);
    delete listing->entryBlock;
    listing->entryBlock = nullptr;
    listing->entryCount = 0;
    listing->folderCount = 0;
    listing->entriesPresent = 0;
    listing->totalCompressedSize = listing->totalUncompressedSize = 0;
    ASSERT_EQ(ReplaceZifEntries(catalogPath, *listing), 1);
    DeleteArchiveListing(listing);
  }
  std::string Posix(const std::string& relative) const { return posixFolder_ + "/" + relative; }
  // The texts of the boxes shown so far.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const platform::ScriptedPrompter::Question& question : prompter_->Asked()) texts.push_back(question.summary);
    return texts;
  }
};

}  // namespace harrowg9::test
