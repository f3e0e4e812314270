// Copies made by a command batch per drive: the batch texts, and the runs of the batches through
// a runner of the test's own (the tools they call do not exist here).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backup_fixture.h"
#include "harrowg9/engine/shadow_batch.h"

namespace harrowg9 {
namespace {

TEST(ShadowBatchTextTest, FilesOfTwoDrivesMakeTwoBatchesAsCommitted) {
  const ShadowBatchTools tools{"C:\\Program Files\\HG9\\vshadow64.exe", "C:\\Program Files\\HG9\\dosdev.exe",
                               "C:\\Windows\\system32\\robocopy.exe"};
  // The two lists run in parallel: the shadow at an index is the copy target of the path at that
  // index. The drive of the path decides the batch, so three files on C: and D: make two.
  const std::vector<std::string> paths = {"C:\\Data\\a.txt", "C:\\Data\\Sub\\b.txt", "D:\\Docs\\c.txt"};
  const std::vector<std::string> shadows = {"W:\\Run\\Vss\\C_\\Data\\a.txt", "W:\\Run\\Vss\\C_\\Data\\Sub\\b.txt",
                                            "W:\\Run\\Vss\\D_\\Docs\\c.txt"};
  const std::vector<ShadowBatch> batches = BuildShadowBatches(paths, shadows, tools, "C:\\Logs\\Docs.log");
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].drive, "C:");
  // The whole text is compared with a stored file, so any change to the batch wording or its line
  // ends needs the golden file changed too.
  EXPECT_EQ(batches[0].text, hgtest::ReadFile(hgtest::DataPath("vssexec_C.golden")));
  EXPECT_EQ(batches[1].drive, "D:");
  EXPECT_EQ(batches[1].text, hgtest::ReadFile(hgtest::DataPath("vssexec_D.golden")));

  // Without the detailed log the copy lines end after the file name.
  const std::vector<ShadowBatch> quiet = BuildShadowBatches({paths[2]}, {shadows[2]}, tools, "");
  ASSERT_EQ(quiet.size(), 1u);
  // The line end directly after the quoted file name shows that no log option follows it.
  EXPECT_NE(quiet[0].text.find("\"c.txt\"\r\n\"C:\\Program Files\\HG9\\dosdev.exe\" -r -d B:"), std::string::npos);
  // A network path has no drive letter, so no batch is made for it.
  EXPECT_TRUE(BuildShadowBatches({"\\\\server\\share\\x.txt"}, {"W:\\x.txt"}, tools, "").empty());
}

// Runs the batch stage with its install and temp folders inside the test's root and with a
// recording runner in place of real command execution.
class ShadowBatchTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    // InstalledPath is shared by the whole process, so its value is kept and put back in TearDown
    // for the tests that follow.
    savedInstalledPath_ = InstalledPath;
    InstalledPath = Windows("install");
    std::filesystem::create_directories(Posix("install"));
    SetProcessFolder(ProcessFolder::TempPath, Windows("temp"));
    std::filesystem::create_directories(Posix("temp"));
    job_.m_bNoMessages = 1;
    // One file on each of two drives, so the stage has two batches to run; shadowNames matches
    // filePaths by index.
    job_.m_run.filePaths = {"C:\\Data\\a.txt", "D:\\Docs\\c.txt"};
    job_.m_run.shadowNames = {"W:\\Vss\\C_\\Data\\a.txt", "W:\\Vss\\D_\\Docs\\c.txt"};
  }
  void TearDown() override {
    InstalledPath = savedInstalledPath_;
    BackupTest::TearDown();
  }

  // Each run's command line and the batch it ran, answering the exit codes in turn.
  BatchRunner Recording(std::vector<platform::DWORD> exitCodes) {
    // The exit codes are captured by value because the runner is called after Recording has
    // returned.
    return [this, exitCodes](const std::string& commandLine) {
      commandLines_.push_back(commandLine);
      // The batch has to be read during the run: both drives use the same file name, and the file
      // is gone once the stage ends.
      batchTexts_.push_back(hgtest::ReadFile(Posix("temp/vssexec.bat")));
      // The command line was just added, so size minus one is this run's index: the first run gets
      // exitCodes[0]. The list needs a code for each run that takes place.
      return exitCodes[commandLines_.size() - 1];
    };
  }
  bool Logged(const std::string& text) const {
    for (const std::string& line : LogLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::string savedInstalledPath_;
  std::vector<std::string> commandLines_;
  std::vector<std::string> batchTexts_;
};

TEST_F(ShadowBatchTest, EachDriveRunsItsBatchAndAFailingOneStopsTheStage) {
  // An empty file is enough, since the stage looks for the tool but the recording runner executes
  // nothing.
  hgtest::WriteFile(Posix("install/vshadow64.exe"), "");
  const std::string batch = "\"" + Windows("temp") + "\\vssexec.bat\"";

  EXPECT_EQ(TakeShadowCopyByBatch(job_, Recording({0, 0})), 1);
  EXPECT_EQ(commandLines_, (std::vector<std::string>{batch + " C:", batch + " D:"}));
  ASSERT_EQ(batchTexts_.size(), 2u);
  EXPECT_NE(batchTexts_[0].find("\"B:\\Data\\\" \"W:\\Vss\\C_\\Data\" \"a.txt\""), std::string::npos);
  EXPECT_NE(batchTexts_[1].find("\"B:\\Docs\\\" \"W:\\Vss\\D_\\Docs\" \"c.txt\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Posix("temp/vssexec.bat")));

  // The recorder picks its exit code by the number of lines held here, so a new list of codes
  // needs an empty record.
  commandLines_.clear();
  // Exit code 1 from the C: batch ends the stage with 0 before D: is tried, and the batch file is
  // removed on this path as well.
  EXPECT_EQ(TakeShadowCopyByBatch(job_, Recording({1, 0})), 0);
  EXPECT_EQ(commandLines_, (std::vector<std::string>{batch + " C:"}));
  EXPECT_TRUE(Logged("Failed to create shadow copy. "));
  EXPECT_FALSE(std::filesystem::exists(Posix("temp/vssexec.bat")));
}

TEST_F(ShadowBatchTest, WithoutTheSnapshotToolNothingRuns) {
  // The install folder exists but holds no vshadow64.exe, and the stage gives up before its first
  // call to the runner.
  EXPECT_EQ(TakeShadowCopyByBatch(job_, Recording({0, 0})), 0);
  EXPECT_TRUE(commandLines_.empty());
  EXPECT_TRUE(Logged("Can't locate vshadow64.exe"));
}

}  // namespace
}  // namespace harrowg9
