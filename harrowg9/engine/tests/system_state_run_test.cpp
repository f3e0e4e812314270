// System-state runs from start to end with a stand-in for the system's backup program on PATH:
// its command line, the log-count value held around it, its log as the task log, the catalog
// of one entry; and runs that end without a backup. Also the file comparison of the stage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "backup_run_fixture.h"
#include "emulated_disc_writer.h"
#include "harrowg9/core/core_settings.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/engine/system_state_backup.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/path_map.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"
#include "platform/process/shell_special_folders.h"
#include "platform/registry/registry.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"

namespace harrowg9 {
namespace {

// Key under HKEY_CURRENT_USER that LogFileCount reads and SetLogFileCount writes. The fixture and
// the table test delete its parent, Software\Microsoft\Ntbackup, so that a run can start with no
// count at all.
constexpr char kLogFilesKey[] = "Software\\Microsoft\\Ntbackup\\Log Files";

// Records its arguments and the log-count value it finds, writes the backup file named after
// "/f" (a Windows path on drive C:) and its log, writes HG_STUB_ERROR to its error output and
// exits with HG_STUB_EXIT.
constexpr char kStubProgram[] = R"sh(#!/bin/sh
grep -rh '"Log File Count"' "$HARROWGLEAM_ROOT" > "$HG_STUB_DIR/count" 2>/dev/null
printf '%s\n' "$@" > "$HG_STUB_DIR/args"
previous=
for argument in "$@"; do
  if [ "$previous" = /f ]; then printf 'system state\n' > "$(printf '%s' "${argument#C:}" | tr '\\' /)"; fi
  previous=$argument
done
mkdir -p "$HG_STUB_LOG_DIR"
printf 'Backup Status\r\nOperation: Backup\r\n' > "$HG_STUB_LOG_DIR/backup01.log"
if [ -n "$HG_STUB_ERROR" ]; then echo "$HG_STUB_ERROR" >&2; fi
exit "${HG_STUB_EXIT:-0}"
)sh";

// Gives nullopt both when the key does not open and when the value cannot be read, so "no value
// left behind" stays distinct from a stored 0.
std::optional<platform::DWORD> LogFileCount() {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kLogFilesKey, platform::KEY_READ, &key) != 0) return std::nullopt;
  platform::DWORD value = 0;
  // Goes into the query as the room in value, so it must be set before the call.
  platform::DWORD size = sizeof value;
  platform::DWORD type = 0;
  const bool read = platform::RegQueryValueEx(key, "Log File Count", &type, reinterpret_cast<platform::BYTE*>(&value),
                                              &size) == 0;
  platform::RegCloseKey(key);
  return read ? std::optional<platform::DWORD>(value) : std::nullopt;
}

// Creates the key first, because the tests delete the whole tree before they set a count. A failed
// ASSERT returns from this helper only, and the calling test goes on.
void SetLogFileCount(platform::DWORD value) {
  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kLogFilesKey, platform::KEY_ALL_ACCESS, &key), 0);
  platform::RegSetValueEx(key, "Log File Count", platform::REG_DWORD, reinterpret_cast<const platform::BYTE*>(&value),
                          sizeof value);
  platform::RegCloseKey(key);
}

// Runs tasks against a shell script named ntbackup. SetUp writes the script but leaves PATH alone,
// so a test has to call PutStubOnPath before the run can find it. The script takes its orders from
// environment variables and leaves what it saw as files in stubDir_, which Stub reads back.
class SystemStateRunTest : public test::BackupRunTest {
 protected:
  void SetUp() override {
    BackupRunTest::SetUp();
    stubDir_ = posixFolder_ + "/stub";
    std::filesystem::create_directories(stubDir_ + "/bin");
    hgtest::WriteFile(stubDir_ + "/bin/ntbackup", kStubProgram);
    // The script is started as a program through PATH, so it needs the execute permission.
    std::filesystem::permissions(stubDir_ + "/bin/ntbackup", std::filesystem::perms::owner_all);
    // Taken before any test changes PATH: PutStubOnPath builds on this copy and TearDown puts it
    // back.
    savedPath_ = std::getenv("PATH");
    setenv("HG_STUB_DIR", stubDir_.c_str(), 1);
    // The stub writes backup01.log here, and the first test expects that text at the head of the
    // task log, so this has to be the folder where the run looks for it.
    setenv("HG_STUB_LOG_DIR",
           (platform::SpecialFolderLocation(platform::CSIDL_LOCAL_APPDATA) + "/Microsoft/Windows NT/NTBackup/data").c_str(), 1);
    // Removes a count such as the 7 or the 5 that the tests below write, which would otherwise
    // pass for the starting state of the next one.
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, "Software\\Microsoft\\Ntbackup");
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    // The environment belongs to the whole process. If HG_STUB_EXIT stayed at 1, the stub would
    // also fail in the tests that expect a finished backup.
    for (const char* name : {"HG_STUB_DIR", "HG_STUB_LOG_DIR", "HG_STUB_EXIT", "HG_STUB_ERROR"}) unsetenv(name);
    BackupRunTest::TearDown();
  }
  // The stub's folder goes in front, so it is found before any other ntbackup. Building from
  // savedPath_ keeps PATH from growing when a loop calls this again.
  void PutStubOnPath() { setenv("PATH", (stubDir_ + "/bin:" + savedPath_).c_str(), 1); }
  // Task "State" backs up to \Backups\State.bkf on the disc and compares the disc's copy.
  void RunFullyVerifiedBurn(int eject) {
    PutStubOnPath();
    WriteTask("State", test::Changed(
                           [eject](CTaskJob& job) {
                             job.m_nSourceKind = kSourceKindSystemState;
                             job.m_bDiscTarget = 1;
                             job.m_pCD->m_nVerify = 2;
                             // With 0 the disc stays in the drive for the comparison; with 1 it is
                             // gone by then.
                             job.m_pCD->m_bEject = eject;
                           },
                           1, "\\Backups\\State.bkf"));
    Run("State");
  }
  // The task has no disc target, so the backup file stays at MyBackup\<name>.bkf. The same name
  // comes back as the /j label and as the name of the .zif catalog.
  void WriteStateTask(const std::string& name, int archiveBit = 0) {
    WriteTask(name, test::Changed(
                        [archiveBit](CTaskJob& job) {
                          job.m_nSourceKind = kSourceKindSystemState;
                          job.m_pAdvanced->m_bResetArchiveBit = archiveBit;
                        },
                        1, Windows("MyBackup\\" + name + ".bkf")));
  }
  // Reads "args" or "count" as the stub's last run left it. A file that does not exist gives an
  // empty string, so a stub that never ran shows up as a failed comparison.
  std::string Stub(const char* part) const {
    const std::string path = stubDir_ + "/" + part;
    return std::filesystem::exists(path) ? hgtest::ReadFile(path) : std::string();
  }

  std::string stubDir_;
  std::string savedPath_;
};

TEST_F(SystemStateRunTest, TheProgramsBackupFileGetsACatalogAndItsLogBecomesTheTaskLog) {
  PutStubOnPath();
  // Log levels 0, 1 and 2 give /l:n, /l:f and /l:s, and archiveBit turns copy into normal. A
  // logging run leaves 10 where there was no count and puts an existing 7 back; level 0 leaves the
  // registry without one.
  const struct {
    int logLevel;
    int archiveBit;
    std::optional<platform::DWORD> countBefore;
    const char* options;
    std::optional<platform::DWORD> countAfter;
  } cases[] = {
      {1, 0, std::nullopt, "/m\ncopy\n/l:f\n", 10},
      {2, 1, 7, "/m\nnormal\n/l:s\n", 7},
      {0, 0, std::nullopt, "/m\ncopy\n/l:n\n", std::nullopt},
  };
  for (const auto& c : cases) {
    // The index comes from the address of c, which works only because c is a reference into cases.
    // The names are State0, State1 and State2.
    const std::string name = "State" + std::to_string(&c - cases);
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteSetting(settings::kLog, c.logLevel));
    // Must come before SetLogFileCount: the first case leaves a 10 behind, and the later ones need
    // their own countBefore.
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, "Software\\Microsoft\\Ntbackup");
    if (c.countBefore) SetLogFileCount(*c.countBefore);
    WriteStateTask(name, c.archiveBit);
    Run(name);

    const std::string target = Windows("MyBackup\\" + name + ".bkf");
    // The stub prints one argument per line, so this also shows that the target path arrives as a
    // single argument without its quotes.
    EXPECT_EQ(Stub("args"), "backup\nsystemstate\n/f\n" + target + "\n/v:no\n/j\n" + name + "\n" + c.options);
    // The stub searched the stored registry while it ran, so this sees the 1 held during the
    // backup, not the 10 or 7 found afterwards. At level 0 no such 1 may appear.
    EXPECT_EQ(Stub("count").find("dword:00000001") != std::string::npos, c.logLevel != 0) << Stub("count");
    EXPECT_EQ(LogFileCount(), c.countAfter);
    if (c.logLevel != 0) {
      // A search from the end that may only match at position 0 is a test for a prefix, so the
      // task log may go on after the program's own text.
      EXPECT_EQ(TaskLog(name).rfind("Backup Status\r\nOperation: Backup\r\n", 0), 0u) << TaskLog(name);
    }

    ArchiveListing listing;
    ASSERT_NE(ReadZif(MakeBackupSetFilePath(name, name + ".zif"), listing, false, true, true), nullptr);
    EXPECT_EQ(listing.archiveType, 12);
    ASSERT_EQ(listing.entryCount, 1);
    // The span takes kArchiveEntrySize bytes from the block without a check of its own, so the
    // assertion that there is an entry has to come first.
    const ArchiveEntry entry =
        ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(listing.entryBlock->data(), kArchiveEntrySize));
    EXPECT_EQ(std::string(entry.name.data()), target);
    EXPECT_EQ(entry.uncompressedSize, std::string("system state\n").size());
    // ReadZif hands the blocks over as raw pointers, and the test frees them itself.
    delete listing.entryBlock;
    delete listing.blockA;
    delete listing.blockC;
    delete listing.blockE;
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal().back().status, kHistoryStatusDone);
    EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  }
}

TEST_F(SystemStateRunTest, WithoutTheProgramOrWithItsErrorsTheRunFails) {
  const struct {
    const char* what;
    bool stub;
    const char* error;
    const char* closing;
  } cases[] = {
      {"no program", false, "", "Cannot find ntbackup.exe.  Backup is canceled."},
      {"error output", true, "The operation did not complete.", "The operation did not complete."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // These flags and the exit status are global. Without the reset, the failure of the first case
    // would satisfy the checks of the second.
    RunFailureFlag = 0;
    ShutdownWhenDoneFlag = 0;
    ResetRunExitStatus();
    // PATH is not put back until TearDown, so the case without the program has to stand before the
    // one with it.
    if (c.stub) PutStubOnPath();
    // An empty text makes the stub write nothing, as it tests for a non-empty value.
    setenv("HG_STUB_ERROR", c.error, 1);
    setenv("HG_STUB_EXIT", "1", 1);
    SetLogFileCount(5);
    const std::string name = std::string("Failing") + std::to_string(&c - cases);
    WriteStateTask(name);
    Run(name, 0, 1);
    // With error output, the closing text is the line the program itself wrote; without the
    // program it is the run's own message.
    EXPECT_NE(LastTaskLogLine(name).find(std::string("--- Harrowgleam Backup Completed - ") + c.closing),
              std::string::npos)
        << TaskLog(name);
    // The count must survive a failed run too, whether the program was missing or ended with an
    // error.
    EXPECT_EQ(LogFileCount(), 5u);
    EXPECT_EQ(RunFailureFlag, 1);
    EXPECT_EQ(ShutdownWhenDoneFlag, 0);
    EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
  }
}

// The emulated recorder E: with a blank DVD+RW, through the disc writer server, while it lives.
class DiscForStateRun {
 public:
  // The recorder is declared first because it fills recorder_, which the insertion and the
  // destructor need. The checks are EXPECT because a constructor cannot use the fatal ASSERT
  // macros.
  explicit DiscForStateRun(const std::string& folder) {
    test::RegisterDiscWriterServer();
    EXPECT_EQ(platform::DeclareEmulatedRecorder({.letter = 'E'}, &recorder_), platform::kDiscOk);
    // The call returns the queries in force until now, and the destructor installs them again.
    previousQueries_ = SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
    WindowsMajorVersion = 6;
    const std::string medium = folder + "/medium.iso";
    EXPECT_EQ(platform::DeclareEmulatedMedium(medium, {.type = platform::kMediaDvdPlusRw}), platform::kDiscOk);
    EXPECT_EQ(platform::InsertEmulatedMedium(recorder_, medium), platform::kDiscOk);
  }
  ~DiscForStateRun() {
    SetCurrentDiscQueries(previousQueries_);
    platform::RemoveEmulatedRecorder(recorder_);
  }

 private:
  std::string recorder_;
  std::shared_ptr<DiscQueries> previousQueries_;
};

// Burnt to a disc and checked against the local file, which goes only after the catalog has
// its size and names the copy on the disc.
TEST_F(SystemStateRunTest, ABurntBackupIsComparedCatalogedFromTheDiscAndTheLocalFileGoes) {
  // Has to be made before the run and outlive the reads from E: below, since its destructor
  // removes the recorder.
  const DiscForStateRun disc(posixFolder_);
  RunFullyVerifiedBurn(0);

  EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath("E:\\Backups\\State.bkf")), "system state\n") << TaskLog("State");
  ASSERT_FALSE(Journal().empty());
  EXPECT_EQ(Journal().back().status, kHistoryStatusDone) << TaskLog("State");
  ArchiveListing listing;
  ASSERT_NE(ReadZif(MakeBackupSetFilePath("State", "State.zif"), listing, false, true, true), nullptr);
  // The catalog must name the copy on the disc, not the staged file, which no longer exists.
  EXPECT_EQ(listing.archivePath, "E:\\Backups\\State.bkf");
  ASSERT_EQ(listing.entryCount, 1);
  const ArchiveEntry entry =
      ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(listing.entryBlock->data(), kArchiveEntrySize));
  EXPECT_EQ(entry.uncompressedSize, std::string("system state\n").size());
  delete listing.entryBlock;
  delete listing.blockA;
  delete listing.blockC;
  delete listing.blockE;
  // Folders may remain under Temp; only regular files count as a leftover backup.
  for (const auto& staged : std::filesystem::recursive_directory_iterator(posixFolder_ + "/Temp"))
    EXPECT_FALSE(staged.is_regular_file()) << staged.path();
}

// The disc is ejected after the burn, so its copy cannot be compared: the local file is the one
// copy known good, and it stays where the log names it.
TEST_F(SystemStateRunTest, ABurntBackupThatCannotBeComparedKeepsTheLocalFile) {
  const DiscForStateRun disc(posixFolder_);
  RunFullyVerifiedBurn(1);

  EXPECT_EQ(Journal().back().status, kHistoryStatusVerifyFailed) << TaskLog("State");
  std::vector<std::string> kept;
  for (const auto& staged : std::filesystem::recursive_directory_iterator(posixFolder_ + "/Temp"))
    if (staged.is_regular_file()) kept.push_back(staged.path());
  // Fatal on purpose, because kept[0] is read next.
  ASSERT_EQ(kept.size(), 1u) << TaskLog("State");
  EXPECT_EQ(hgtest::ReadFile(kept[0]), "system state\n");
  EXPECT_NE(TaskLog("State").find("The copy on the disc could not be checked.  The backup made is kept at " + kept[0]),
            std::string::npos)
      << TaskLog("State");
}

// Builds the command line without running anything. Class 3 lacks the /f option and its path,
// while class 6 has them; the rest of the two lines is the same.
TEST(SystemStateCommandTest, OsClassThreeNamesNoTargetFile) {
  CTaskJob job;
  job.Reset();
  job.CreatePages();
  // The /j label "State" is this path without its folder and extension.
  job.m_strScriptPath = "C:\\Scripts\\State.hgs";
  job.m_strTargetPath = "D:\\State.bkf";
  job.m_pLog->m_nLogLevel = 2;
  EXPECT_EQ(SystemStateCommandLine("/usr/bin/ntbackup", job, 3),
            "\"/usr/bin/ntbackup\" backup systemstate /v:no /j \"State\" /m copy /l:s");
  EXPECT_EQ(SystemStateCommandLine("/usr/bin/ntbackup", job, 6),
            "\"/usr/bin/ntbackup\" backup systemstate /f \"D:\\State.bkf\" /v:no /j \"State\" /m copy /l:s");
}

TEST(CompareFilesTest, SameSizeAndBytesMatchByteForByteOrByDigest) {
  const std::string folder = hgtest::MakeTempDir("compare");
  // Returns the full path, so that the table below can create each file in the row that uses it.
  const auto write = [&](const std::string& name, std::string bytes) {
    hgtest::WriteFile(folder + "/" + name, bytes);
    return folder + "/" + name;
  };
  const std::string small = hgtest::RandomBytes(200, 1);
  const std::string large = hgtest::RandomBytes(1 << 20, 2);
  std::string smallChanged = small;
  // Flipping one bit keeps the size at 200, so only a comparison that reaches the last byte can
  // tell the files apart.
  smallChanged.back() ^= 1;
  std::string largeChanged = large;
  // The changed byte lies at offset 524288, so looking at the size, the beginning or the end would
  // not find it.
  largeChanged[large.size() / 2] ^= 1;
  std::filesystem::create_directories(folder + "/d1");
  std::filesystem::create_directories(folder + "/d2");
  // Two folders, both empty here, count as the same, while a file against a folder or against a
  // missing path gives 0. The last rows reuse s3 and d1, made earlier.
  const struct {
    const char* what;
    std::string first;
    std::string second;
    int same;
  } cases[] = {
      {"200 bytes, last one differs", write("s1", small), write("s2", smallChanged), 0},
      {"200 bytes, equal", write("s3", small), write("s4", small), 1},
      {"1 MiB, one byte differs", write("l1", large), write("l2", largeChanged), 0},
      {"1 MiB, equal", write("l3", large), write("l4", large), 1},
      {"two empty files", write("e1", ""), write("e2", ""), 1},
      {"sizes differ", write("z1", "ab"), write("z2", "abc"), 0},
      {"two folders", folder + "/d1", folder + "/d2", 1},
      {"file and folder", folder + "/s3", folder + "/d1", 0},
      {"a missing file", folder + "/s3", folder + "/none", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareFiles(c.first, c.second), c.same) << c.what;
}

}  // namespace
}  // namespace harrowg9
