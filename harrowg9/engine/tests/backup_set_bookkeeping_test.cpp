// What the end of a backup records of its set: the catalog and archive lists, the set's sources
// with their macro expansions, the MD5 block, the size total and the one-entry catalog of a
// single-file backup.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "harrowg9/engine/backup_set_lists.h"
#include "harrowg9/engine/run_listing_totals.h"
#include "harrowg9/engine/single_file_catalog.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/task_job.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_user_dirs.h"
#include "platform/ui/scripted_prompter.h"
#include "records/archive_entry.h"
#include "records/history_record.h"

namespace harrowg9 {
namespace {

// The run holds only a raw pointer to its listing, so the fixture's shared pointer is what keeps
// the listing alive while a test works with the job.
class BackupSetTest : public ::testing::Test {
 protected:
  // Pages are created after the reset because tests reach through page pointers such as m_pCD, and
  // the listing is attached last so that the job under test starts with it.
  void SetUp() override {
    job_.Reset();
    job_.CreatePages();
    job_.m_run.listing = listing_.get();
  }
  ArchiveListing& Listing() { return *listing_; }

  CTaskJob job_;
  std::shared_ptr<ArchiveListing> listing_ = NewArchiveListing();
};

}  // namespace

TEST_F(BackupSetTest, SetListsAreWrittenOnceUnlessTheTaskKeepsVersions) {
  // With versions 0 a list is filled only while it is empty, so "Old.zif|" stays as it is; with
  // versions 1 the new name is appended behind it. The catalog list takes the bare file name,
  // while the archive list takes the full path, and each entry ends with "|".
  const struct {
    int versions;
    const char* before;
    const char* catalogs;
    const char* archives;
  } cases[] = {
      {0, "", "Docs.zif|", "D:\\B\\Docs.zip|"},
      {0, "Old.zif|", "Old.zif|", "Old.zif|"},
      {1, "Old.zif|", "Old.zif|Docs.zif|", "Old.zif|D:\\B\\Docs.zip|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    job_.m_nVersions = c.versions;
    // Both lists start from the same text, which is why the third case expects "Old.zif|" at the
    // front of the archive list too.
    job_.m_strCatalogNames = job_.m_strArchiveList = c.before;
    AddCatalogFolderToSet(job_, "C:\\Sets\\Docs\\Docs.zif");
    AddArchiveToSet(job_, "D:\\B\\Docs.zip");
    EXPECT_EQ(job_.m_strCatalogNames, c.catalogs);
    EXPECT_EQ(job_.m_strArchiveList, c.archives);
  }
}

// Only a source written with a macro carries "|" and its expansion; a list without any macro is
// kept as it stands.
TEST_F(BackupSetTest, SetSourcesRecordMacroSourcesWithTheirExpansion) {
  std::filesystem::create_directories(platform::XdgConfigHome());
  // The expansion depends on the account running the test, so the expected text is built from the
  // config folder instead of being spelled out.
  const std::string macro = "\"<APPDATA>\\x|" + platform::ToWindowsPath(platform::XdgConfigHome()) + "\\x\"";
  // The set's text and the listing's textB can differ. In the third case the set already knows
  // C:\A and the macro source, so it gains only C:\C and keeps the old expansion C:\Old, while
  // textB carries this run's sources with the current expansion. With the append flag on, textB
  // takes the whole merged set instead.
  const struct {
    const char* what;
    std::string sources;
    std::string setBefore;
    int appendFlag;
    std::string set;
    std::string textB;
    int macro;
  } cases[] = {
      {"no macro", "\"C:\\A\" \"C:\\B\"", "", 0, "\"C:\\A\" \"C:\\B\"", "\"C:\\A\" \"C:\\B\"", 0},
      {"one macro source", "\"C:\\A\" \"<APPDATA>\\x\"", "", 0, " \"C:\\A\" " + macro, " \"C:\\A\" " + macro, 1},
      {"new sources appended", "\"C:\\A\" \"<APPDATA>\\x\" \"C:\\C\"", " \"C:\\A\" \"<APPDATA>\\x|C:\\Old\"", 0,
       " \"C:\\A\" \"<APPDATA>\\x|C:\\Old\" \"C:\\C\"", " \"C:\\A\" " + macro + " \"C:\\C\"", 1},
      {"an updated archive records the set", "\"C:\\A\"", " \"C:\\Z\" " + macro, 1, " \"C:\\Z\" " + macro + " \"C:\\A\"",
       " \"C:\\Z\" " + macro + " \"C:\\A\"", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    job_.m_strSources = c.sources;
    // RecordSetSources rewrites this string in place, so each case has to load its own starting
    // set.
    job_.m_strSetSources = c.setBefore;
    job_.m_run.appendFlag = c.appendFlag;
    RecordSetSources(job_);
    EXPECT_EQ(job_.m_strSetSources, c.set);
    EXPECT_EQ(Listing().textB, c.textB);
    EXPECT_EQ(Listing().macro, c.macro);
  }
}

TEST_F(BackupSetTest, Md5BlockOnlyWhenTheTaskAsksForIt) {
  job_.m_md5List = {MakeStoredDigest("0123456789ABCDEF0123456789ABCDEF"), MakeStoredDigest("FEDCBA9876543210FEDCBA9876543210")};
  job_.m_pCD->m_bDiscMd5 = 0;
  CopyMd5ListToListing(job_);
  EXPECT_EQ(Listing().blockC, nullptr);
  EXPECT_EQ(Listing().blockCSize, 0u);

  job_.m_pCD->m_bDiscMd5 = 1;
  CopyMd5ListToListing(job_);
  ASSERT_NE(Listing().blockC, nullptr);
  // Two digests at 40 bytes each give 80, so the second one starts at offset 40 and reads as a
  // terminated string of 32 hex digits.
  EXPECT_EQ(Listing().blockCSize, 80u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Listing().blockC->data() + 40)), "FEDCBA9876543210FEDCBA9876543210");

  // The flag is still on here, so an empty digest list alone must also drop the block that the
  // previous call left.
  job_.m_md5List.clear();
  CopyMd5ListToListing(job_);
  EXPECT_EQ(Listing().blockC, nullptr);
}

TEST_F(BackupSetTest, SizeTotalOfTheRunsFiles) {
  EXPECT_EQ(SumFileSizes(job_), 0u);
  // The middle size does not fit in 32 bits, so a sum kept in a narrower type would miss
  // 5,000,000,008.
  job_.m_run.fileSizes = {1, 5'000'000'000ull, 7};
  EXPECT_EQ(SumFileSizes(job_), 5'000'000'008ull);
}

// The file's entry reads like any catalog entry, its time with seconds.
TEST_F(BackupSetTest, SingleFileBackupCatalogsTheFile) {
  const std::string folder = hgtest::MakeTempDir("state");
  // The file has to exist on disk, as the 1234 bytes expected in the listing, the entry and the
  // history come from it.
  hgtest::WriteFile(folder + "/state.bkf", std::string(1234, 'x'));
  job_.m_strTargetPath = platform::ToWindowsPath(folder + "/state.bkf");
  job_.m_bEncrypt = 1;
  job_.m_strCode = "secret";
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  const platform::ScopedPrompter scoped(prompter);
  // The success message has to use up this scripted answer; the check for zero pending answers
  // below shows that it was displayed.
  prompter->AnswerMessageBox(platform::IDOK, "Back Up System State Successfully.");
  HistoryRecord history;

  EXPECT_EQ(CatalogSingleFileBackup(job_, history, "/remote/backups", nullptr), 1);
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  ASSERT_EQ(Listing().entryCount, 1);
  EXPECT_EQ(Listing().archiveType, 12);
  EXPECT_EQ(Listing().savingPercent, 100);
  EXPECT_EQ(Listing().totalUncompressedSize, 1234);
  // The given folder is joined to the file name with a backslash even though the folder itself
  // uses slashes. The entry's own name stays the full local path.
  EXPECT_EQ(Listing().archivePath, "/remote/backups\\state.bkf");
  const ArchiveEntry entry = ParseArchiveEntry(
      std::span<const std::uint8_t, kArchiveEntrySize>(Listing().entryBlock->data(), kArchiveEntrySize));
  EXPECT_EQ(std::string(entry.name.data()), job_.m_strTargetPath);
  EXPECT_EQ(entry.method, kEntryMethodForeign);
  EXPECT_EQ(entry.uncompressedSize, 1234u);
  EXPECT_EQ(entry.compressedSize, 1234u);
  EXPECT_NE(entry.attributes & kEntryEncrypted, 0u);
  // The length stops before the last backslash: for C:\T\state.bkf it would be 4, the length of
  // C:\T.
  EXPECT_EQ(entry.folderPartLength, job_.m_strTargetPath.find_last_of('\\'));
  const std::string time(entry.timeText.data());
  // This has to stop the test on a mismatch because index 16 is read next; "MM/DD/YYYY HH:MM"
  // fills 0 to 15, so 16 is the colon before the seconds.
  ASSERT_EQ(time.size(), 19u) << time;  // "MM/DD/YYYY HH:MM:SS"
  EXPECT_EQ(time[16], ':');
  EXPECT_EQ(history.totalUncompressedSize, 1234u);
  EXPECT_EQ(history.status, kHistoryStatusDone);
  EXPECT_EQ(job_.m_bArchiveMade, 1);

  // A silent run says nothing; a missing file leaves the listing empty.
  job_.m_bNoMessages = 1;
  // The listing still holds the entry of the first call, so the count of -1 and the null block
  // show that it is cleared, although the call again returns 1.
  job_.m_strTargetPath = platform::ToWindowsPath(folder + "/gone.bkf");
  EXPECT_EQ(CatalogSingleFileBackup(job_, history, "", nullptr), 1);
  EXPECT_EQ(Listing().entryCount, -1);
  EXPECT_EQ(Listing().entryBlock, nullptr);
}

}  // namespace harrowg9
