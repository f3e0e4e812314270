// Backups made with one real engine call each, from jobs made here, judged by Info-ZIP's unzip
// and 7z: stored names per folder structure and naming callback, encryption, empty folders,
// updating an archive, archive bits, and the list file of stored names.
#include "harrowg9/engine/zip_command_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "backup_fixture.h"
#include "harrowg9/engine/run_file_helpers.h"
#include "harrowg9/engine/source_scan.h"
#include "harrowg9/engine/zip_stage_ahead.h"
#include "platform/base/drive_table.h"
#include "platform/base/file_attributes.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

class ZipCommandTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    if (!hgtest::HaveProgram("unzip") || !hgtest::HaveProgram("7z")) GTEST_SKIP() << "unzip or 7z is missing";
    MakeFile("src/a.txt", "alpha");
    MakeFile("src/sub/b.txt", "bravo");
    std::filesystem::create_directories(Posix("src/empty"));
    SetSources({Windows("src") + "\\*.*"});
    job_.m_bIncludeSubfolders = 1;
    job_.m_pFolder->m_bIncludeEmptyFolders = 0;
  }

  // Scans the sources and makes the archive with one engine call.
  int Backup(const std::string& archive) {
    EXPECT_EQ(BuildBackupItemList(job_, 0, job_.m_run.log.get()), 1);
    job_.m_strTargetPath = Windows(archive);
    zipengine::ZipCommand command;
    zipengine::InitZipCommand(command);
    if (job_.m_bEncrypt) {
      command.encrypt = 1;
      command.password = job_.m_strCode.c_str();
    }
    naming_ = SetUpZipCommand(job_, context_, command);
    return zipengine::dzip(&command);
  }

  // The same as a run that stores while it scans makes it: the engine started before the scan,
  // fed by it, and finished after it.
  int BackupWhileScanning(const std::string& archive) {
    job_.m_strTargetPath = Windows(archive);
    job_.m_bNoMessages = 1;
    EXPECT_TRUE(ZipStageAhead::Suits(job_));
    context_.packAhead = std::make_unique<zipengine::ParallelPacker>(std::clamp(job_.m_pCompress->m_nCompressionLevel, 0, 9), 0);
    context_.storingAhead = std::make_unique<ZipStageAhead>(job_, context_, *context_.packAhead);
    EXPECT_EQ(BuildBackupItemList(job_, 0, job_.m_run.log.get()), 1);
    context_.packAhead->Close();
    const int result = context_.storingAhead->Finish(naming_);
    context_.storingAhead.reset();
    context_.packAhead.reset();
    return result;
  }

  std::vector<std::string> Members(const std::string& archive) const {
    std::vector<std::string> names;
    std::istringstream listing(hgtest::ShellOutput("unzip -Z1 " + hgtest::ShellQuote(Posix(archive))));
    for (std::string line; std::getline(listing, line);) names.push_back(line);
    std::sort(names.begin(), names.end());
    return names;
  }

  // The list file's keys with '/' separators, as the archive names its members.
  std::vector<std::string> ListedNames() const {
    std::vector<std::string> names;
    for (const CIniFile::Section& section : naming_->listFile->Sections()) {
      for (std::string key : section.keys) {
        std::replace(key.begin(), key.end(), '\\', '/');
        names.push_back(key);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<ItemNamingContext> naming_;
};

TEST_F(ZipCommandTest, StoredNamesFollowFormatAndFolderStructure) {
  std::string src = Windows("src").substr(3);
  std::replace(src.begin(), src.end(), '\\', '/');
  const struct {
    const char* what;
    int format;
    int structure;
    int emptyFolders;
    std::vector<std::string> expected;
  } cases[] = {
      {"backup file by path", 1, 1, 0, {"C_/" + src + "/a.txt", "C_/" + src + "/sub/b.txt"}},
      {"all folder names", 0, 1, 0, {src + "/a.txt", src + "/sub/b.txt"}},
      {"relative names by map", 0, 2, 0, {"a.txt", "sub/b.txt"}},
      {"no folder names", 0, 0, 0, {"a.txt", "b.txt"}},
      {"empty folders", 0, 1, 1, {src + "/a.txt", src + "/empty/", src + "/sub/", src + "/sub/b.txt"}},
  };
  int run = 0;
  std::filesystem::create_directories(Posix("out"));
  for (const auto& c : cases) {
    // The same names whether the archive is written after the scan or while it walks.
    for (const bool whileScanning : {false, true}) {
      const std::string what = std::string(c.what) + (whileScanning ? ", stored while scanning" : "");
      job_.m_nArchiveFormat = c.format;
      job_.m_pFolder->m_nFolderNames = c.structure;
      job_.m_pFolder->m_bIncludeEmptyFolders = c.emptyFolders;
      job_.m_run.nameMap.reset();
      if (c.structure == 2) job_.m_run.nameMap = std::make_unique<std::unordered_map<std::string, std::string>>();
      const std::string archive = "out/" + std::to_string(++run) + ".zip";
      ASSERT_EQ(whileScanning ? BackupWhileScanning(archive) : Backup(archive), zipengine::kZipOk) << what;
      EXPECT_EQ(Members(archive), c.expected) << what;
      if (c.structure != 0) {
        EXPECT_EQ(ListedNames(), c.expected) << what;
      }
      EXPECT_EQ(hgtest::RunShell("unzip -tq " + hgtest::ShellQuote(Posix(archive)) + " >/dev/null"), 0) << what;
    }
  }
}

// A run that stores while it scans and then does not go on (its scan failed, was cancelled or
// found nothing), or is cancelled after its scan while its files were stored, leaves the target
// folder as it was, an earlier archive of the same name included, and no list file in its
// working folder.
TEST_F(ZipCommandTest, ARunLetGoOrCancelledWhileItStoresLeavesTheTargetAsItWas) {
  for (int i = 0; i < 200; ++i) MakeFile("src/many/f" + std::to_string(i) + ".txt", std::string(500 + i, 'm'));
  MakeFile("out/set.zip", "the last backup");
  job_.m_strTargetPath = Windows("out/set.zip");
  job_.m_bNoMessages = 1;
  for (const bool cancelledAfterTheScan : {false, true}) {
    ASSERT_TRUE(ZipStageAhead::Suits(job_));
    context_.packAhead =
        std::make_unique<zipengine::ParallelPacker>(std::clamp(job_.m_pCompress->m_nCompressionLevel, 0, 9), 0);
    context_.storingAhead = std::make_unique<ZipStageAhead>(job_, context_, *context_.packAhead);
    EXPECT_EQ(BuildBackupItemList(job_, 0, job_.m_run.log.get()), 1);
    if (cancelledAfterTheScan) {
      context_.packAhead->Close();
      progress_->OnCancel();
      EXPECT_EQ(context_.storingAhead->Finish(naming_), zipengine::kZipCancelled);
      naming_->listFile->DiscardChanges();
      naming_->listFile->DeleteFile();
    }
    context_.storingAhead.reset();
    context_.packAhead.reset();

    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(Posix("out"))) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"set.zip"}) << cancelledAfterTheScan;
    EXPECT_EQ(hgtest::ReadFile(Posix("out/set.zip")), "the last backup");
    EXPECT_FALSE(std::filesystem::exists(platform::ToPosixPath(job_.m_run.markerFilePath)));
  }
}

// Only a plain run stores while it scans: nothing asks, no folder is made and the target is
// known before the scan.
TEST_F(ZipCommandTest, OnlyAPlainSilentRunIntoAnExistingFolderStoresWhileItScans) {
  std::filesystem::create_directories(Posix("out"));
  const struct {
    const char* what;
    std::function<void(CTaskJob&)> change;
    bool suits;
  } cases[] = {
      {"silent ZIP backup", [](CTaskJob&) {}, true},
      {"backup file", [](CTaskJob& job) { job.m_nArchiveFormat = 1; }, true},
      {"asks first", [](CTaskJob& job) { job.m_bNoMessages = 0; }, false},
      {"copies files", [](CTaskJob& job) { job.m_nArchiveFormat = 2; }, false},
      {"target folder missing", [this](CTaskJob& job) { job.m_strTargetPath = Windows("missing/set.zip"); }, false},
      {"updates its archive", [](CTaskJob& job) { job.m_run.appendFlag = 1; }, false},
      {"scans only", [](CTaskJob& job) { job.m_run.scanOnly = 1; }, false},
      {"open-file copy", [](CTaskJob& job) { job.m_pAdvanced->m_bOpenFileBackup = 1; }, false},
      {"removable target", [](CTaskJob& job) { job.m_bRemovableTarget = 1; }, false},
      {"disc target", [](CTaskJob& job) { job.m_bDiscTarget = 1; }, false},
      {"server target", [](CTaskJob& job) { job.m_nRemoteKind = 1; }, false},
      {"spanned", [](CTaskJob& job) { job.m_run.spanFlag = job.m_run.secondSpanFlag = 1; }, false},
      {"built in a working folder that is gone",
       [this](CTaskJob& job) {
         job.m_pCompress->m_nTempFileMode = 1;
         job.m_run.workingFolder = Windows("gone");
       },
       false},
  };
  for (const auto& c : cases) {
    CTaskJob job;
    job.Reset();
    job.CreatePages();
    job.m_run.runContext = &context_;
    job.m_run.workingFolder = Windows("work");
    job.m_nArchiveFormat = 0;
    job.m_bNoMessages = 1;
    job.m_strTargetPath = Windows("out/set.zip");
    c.change(job);
    EXPECT_EQ(ZipStageAhead::Suits(job), c.suits) << c.what;
  }
}

TEST_F(ZipCommandTest, NetworkSourcesKeepServerAndShare) {
  MakeFile("share/Data/c.txt", "charlie");
  platform::RemoveVirtualShare("\\\\srv\\share");
  ASSERT_TRUE(platform::DeclareVirtualShare("\\\\srv\\share", {.folder = Posix("share")}));
  SetSources({"\\\\srv\\share\\Data\\*.*"});
  job_.m_nArchiveFormat = 1;
  job_.m_pFolder->m_nFolderNames = 1;
  ASSERT_EQ(Backup("unc.zip"), zipengine::kZipOk);
  EXPECT_EQ(Members("unc.zip"), std::vector<std::string>{"srv/share/Data/c.txt"});
  EXPECT_EQ(naming_->listFile->GetValue("Files", "\\\\srv\\share\\Data\\c.txt"), "\\\\srv\\share\\Data\\c.txt");
}

TEST_F(ZipCommandTest, EncryptedArchiveOpensOnlyWithTheCode) {
  job_.m_bEncrypt = 1;
  job_.m_strCode = "s3cret";
  for (const bool whileScanning : {false, true}) {
    const std::string name = whileScanning ? "code-while-scanning.zip" : "code.zip";
    ASSERT_EQ(whileScanning ? BackupWhileScanning(name) : Backup(name), zipengine::kZipOk) << name;
    const std::string archive = hgtest::ShellQuote(Posix(name));
    EXPECT_EQ(hgtest::RunShell("7z t -ps3cret " + archive + " >/dev/null"), 0) << name;
    EXPECT_NE(hgtest::RunShell("7z t -pwrong " + archive + " >/dev/null 2>&1"), 0) << name;
  }
}

TEST_F(ZipCommandTest, AppendUpdatesTheArchive) {
  job_.m_pFolder->m_nFolderNames = 0;
  ASSERT_EQ(Backup("set.zip"), zipengine::kZipOk);
  std::filesystem::remove(Posix("src/a.txt"));
  MakeFile("src/c.txt", "charlie");
  MakeFile("src/sub/b.txt", "bravo, changed");
  job_.m_run.appendFlag = 1;
  ASSERT_EQ(Backup("set.zip"), zipengine::kZipOk);
  EXPECT_EQ(Members("set.zip"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(hgtest::ShellOutput("unzip -p " + hgtest::ShellQuote(Posix("set.zip")) + " b.txt"), "bravo, changed");
}

TEST_F(ZipCommandTest, ArchiveBitsSelectAndAreClearedAfterwards) {
  const std::string changed = Windows("src\\a.txt");
  const std::string unchanged = Windows("src\\sub\\b.txt");
  ClearArchiveAttribute(unchanged);
  job_.m_pFolder->m_nFolderNames = 0;
  job_.m_pAdvanced->m_bResetArchiveBit = 1;
  const auto archiveBit = [](const std::string& path) {
    return (platform::GetFileAttributes(path) & platform::FILE_ATTRIBUTE_ARCHIVE) != 0;
  };

  job_.m_pAdvanced->m_bArchiveBitOnly = 1;
  ASSERT_EQ(Backup("changed.zip"), zipengine::kZipOk);
  EXPECT_EQ(Members("changed.zip"), std::vector<std::string>{"a.txt"});
  EXPECT_FALSE(archiveBit(changed));
  EXPECT_EQ(naming_->clearArchiveBitsAfterwards, 0);

  MakeFile("src/a.txt", "alpha again");
  job_.m_pAdvanced->m_bArchiveBitOnly = 0;
  ASSERT_EQ(Backup("all.zip"), zipengine::kZipOk);
  EXPECT_EQ(Members("all.zip"), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_FALSE(archiveBit(changed));
  EXPECT_FALSE(archiveBit(unchanged));
  EXPECT_EQ(naming_->archiveBitPaths.size(), 2u);
}

// Files the scan saw that are deleted, or swapped for a link to a file the user may not read,
// before the engine reads them: the deleted one is logged as not found, the swapped one as
// changed, and the link is not followed: nothing of its target enters the archive.
TEST_F(ZipCommandTest, FilesDeletedOrSwappedAfterTheScanAreToldAndNotFollowed) {
  MakeFile("src/gone.txt", "gone");
  MakeFile("src/swapped.txt", "mine");
  MakeFile("secret/root-only.txt", "root only");
  ASSERT_EQ(BuildBackupItemList(job_, 0, job_.m_run.log.get()), 1);
  std::filesystem::remove(Posix("src/gone.txt"));
  std::filesystem::remove(Posix("src/swapped.txt"));
  std::filesystem::create_symlink(Posix("secret/root-only.txt"), Posix("src/swapped.txt"));
  job_.m_strTargetPath = Windows("set.zip");
  zipengine::ZipCommand command;
  zipengine::InitZipCommand(command);
  zipengine::ScannedItemList scanned;
  naming_ = SetUpZipCommand(job_, context_, command, &scanned);
  ASSERT_EQ(zipengine::dzip(&command), zipengine::kZipOk);

  const std::string stored = Posix("src").substr(1);
  EXPECT_EQ(Members("set.zip"), (std::vector<std::string>{stored + "/a.txt", stored + "/sub/b.txt"}));
  EXPECT_EQ(job_.m_run.pendingLines, (std::vector<std::string>{Posix("src/gone.txt") + " [File Not Found]",
                                                               Posix("src/swapped.txt") + " [Changed]"}));
  EXPECT_EQ(job_.m_run.notFoundCount, 1u);
  EXPECT_EQ(job_.m_run.changedCount, 1u);
  EXPECT_EQ(job_.m_run.lockedCount, 0u);
}

// A name may hold any character the file system allows: a double quote or blanks in it are part
// of the name, not the end of an item.
TEST_F(ZipCommandTest, NamesWithQuotesAndBlanksAreStoredWhole) {
  MakeFile("src/say \"hi\" .txt", "quoted");
  MakeFile("src/\"", "quote alone");
  ASSERT_EQ(Backup("set.zip"), zipengine::kZipOk);
  const std::string stored = Posix("src").substr(1);
  EXPECT_EQ(Members("set.zip"), (std::vector<std::string>{stored + "/\"", stored + "/a.txt",
                                                          stored + "/say \"hi\" .txt", stored + "/sub/b.txt"}));
}

TEST_F(ZipCommandTest, RunErrorStopsTheEngineAtItsNextCallback) {
  context_.runError = 1;
  EXPECT_EQ(Backup("stopped.zip"), zipengine::kZipCancelled);
  EXPECT_FALSE(std::filesystem::exists(Posix("stopped.zip")));
}

}  // namespace
}  // namespace harrowg9
