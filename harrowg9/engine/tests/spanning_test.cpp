// A backup spanned onto a virtual USB stick with 10 MB free: the engine asks for each medium,
// the scripted user swaps the stick's folder, each medium is labelled from the set's last volume
// on, a locked source leaves a line for the end of the log, and the set reads back whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "backup_fixture.h"
#include "stick_changer.h"
#include "harrowg9/engine/source_scan.h"
#include "harrowg9/engine/zip_command_setup.h"
#include "platform/base/drive_table.h"
#include "platform/base/open_failure.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

class SpanningTest : public BackupTest {
 protected:
  std::string RandomFile(const std::string& relative, std::size_t size, unsigned seed) {
    return MakeFile(relative, hgtest::RandomBytes(size, seed));
  }
};

TEST_F(SpanningTest, SpansOntoSwappedSticksLabelledFromTheSetsLastVolume) {
  if (!hgtest::HaveProgram("zip") || !hgtest::HaveProgram("unzip")) GTEST_SKIP() << "zip or unzip is missing";
  std::vector<std::string> sticks;
  for (const char* stick : {"stick1", "stick2", "stick3"}) {
    std::filesystem::create_directories(Posix(stick));
    sticks.push_back(Posix(stick));
  }
  const char drive = platform::DeclareVirtualDrive(
      {.folder = sticks[0], .type = platform::DRIVE_REMOVABLE, .freeBytes = 10 * kMiB});
  ASSERT_NE(drive, 0);
  for (unsigned i = 0; i < 5; ++i) RandomFile("src/part" + std::to_string(i) + ".bin", 5 * kMiB, i + 1);
  const std::string locked = MakeFile("src/locked.doc", "in use");
  platform::SetOpenFailureForTests(locked, EACCES);

  auto changer = std::make_shared<test::StickChanger>(drive, sticks);
  platform::ScopedPrompter scoped(changer);
  changer->AnswerMessageBox(platform::IDOK, "Please insert first disk");
  changer->AnswerMessageBox(platform::IDOK, "Please insert disk 2.");
  changer->AnswerMessageBox(platform::IDOK, "Please insert last disk");

  SetSources({Windows("src") + "\\*.*"});
  job_.m_pFolder->m_nFolderNames = 0;
  job_.m_pRemovableMedia->m_nMediaPrepare = 0;
  job_.m_strVolumeLabel = "HGM";
  job_.m_nLastVolume = 2;
  job_.m_run.targetDrive = drive;
  job_.m_strTargetPath = std::string(1, drive) + ":\\set\\backup.zip";
  ASSERT_EQ(BuildBackupItemList(job_, 0, job_.m_run.log.get()), 1);

  zipengine::ZipCommand command;
  zipengine::InitZipCommand(command);
  // What the worker sets for a removable target that is no disc.
  command.optionWord |= zipengine::kZipOptionRemovableTarget;
  command.secondOptionWord = zipengine::kZipSecondRemovableTarget;
  auto naming = SetUpZipCommand(job_, context_, command);
  ASSERT_EQ(zipengine::dzip(&command), zipengine::kZipOk);
  platform::ClearOpenFailuresForTests();

  EXPECT_EQ(changer->PendingAnswers(), 0u);
  EXPECT_EQ(job_.m_run.volumeCount, 3u);
  EXPECT_EQ(job_.m_run.pendingLines, std::vector<std::string>{Posix("src/locked.doc") + " [Locked]"});
  const std::vector<std::string> lines = LogLines();
  // Each label names the stick by its folder, the one in the drive when it was labelled.
  for (std::size_t stick = 0; stick < 3; ++stick) {
    const std::string line = "Set volume label HGM 00" + std::to_string(stick + 3) + " on disc for drive " + sticks[stick] +
                             " successfully";
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << testing::PrintToString(lines);
  }
  EXPECT_TRUE(std::filesystem::exists(sticks[0] + "/set/backup.z01"));
  EXPECT_TRUE(std::filesystem::exists(sticks[1] + "/set/backup.z02"));
  EXPECT_TRUE(std::filesystem::exists(sticks[2] + "/set/backup.zip"));

  // The volumes side by side read back: by our engine and, joined, by Info-ZIP.
  std::filesystem::create_directories(Posix("joined"));
  for (const char* volume : {"stick1/set/backup.z01", "stick2/set/backup.z02", "stick3/set/backup.zip"})
    std::filesystem::copy_file(Posix(volume), Posix("joined") + "/" + std::filesystem::path(volume).filename().string());
  zipengine::UnzipCommand test;
  zipengine::InitUnzipCommand(test);
  const std::string set = Windows("joined\\backup.zip");
  test.action = zipengine::kUnzipTest;
  test.archivePath = set.c_str();
  EXPECT_EQ(zipengine::dunzip(&test), 0);
  EXPECT_EQ(test.memberCount, 5u);
  const std::string joined = hgtest::ShellQuote(Posix("joined/backup.zip"));
  const std::string whole = hgtest::ShellQuote(Posix("whole.zip"));
  ASSERT_EQ(hgtest::RunShell("zip -q -s 0 " + joined + " --out " + whole), 0);
  EXPECT_EQ(hgtest::RunShell("unzip -tq " + whole + " >/dev/null"), 0);
  EXPECT_EQ(hgtest::ShellOutput("unzip -p " + whole + " part3.bin | cmp - " + hgtest::ShellQuote(Posix("src/part3.bin")) +
                                " && echo same"),
            "same\n");
}

}  // namespace
}  // namespace harrowg9
