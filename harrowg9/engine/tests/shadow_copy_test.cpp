// The lists the open-file copy library is given, as a library that only records them sees
// them, and the stage's failures before it is called.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backup_fixture.h"
#include "harrowg9/engine/shadow_copy.h"

namespace harrowg9 {
namespace {

// Runs the shadow copy stage against a library that writes down what it is given, then compares
// those records byte for byte. SetUp publishes the record's base path in the environment, Take
// fills the job's paths and shadow names and runs the stage, and Recorded reads one record back by
// its suffix. The failure test looks at the return value and the log's closing line instead, and
// checks that no item list was written.
std::string Count(std::uint32_t count) { return std::string(reinterpret_cast<const char*>(&count), sizeof count); }
std::string Item(const std::string& path, const std::string& shadow) { return '"' + path + "\"\"" + shadow + '"'; }

class ShadowCopyTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    record_ = root_ + "/record";
    // The variable belongs to the whole process, so it must be set before Take and is removed
    // again in TearDown, or later tests would inherit this record path.
    setenv("HG_VSS_RECORD", record_.c_str(), 1);
    job_.m_bNoMessages = 1;
    job_.m_pLog->m_nLogLevel = 2;
    job_.m_strLogFileName = "\\Docs.log";
  }
  void TearDown() override {
    unsetenv("HG_VSS_RECORD");
    BackupTest::TearDown();
  }
  int Take(const std::vector<std::string>& paths) {
    job_.m_run.filePaths = paths;
    job_.m_run.shadowNames.clear();
    for (const std::string& path : paths) job_.m_run.shadowNames.push_back("W:\\Vss\\" + path);
    return TakeShadowCopyWithLibrary(job_, hgtest::BinPath("hgmvss_recorder.so"));
  }
  std::string Recorded(const char* part) const {
    const std::string path = record_ + part;
    return std::filesystem::exists(path) ? hgtest::ReadFile(path) : std::string();
  }
  std::string record_;
};

TEST_F(ShadowCopyTest, EachRunOfOneDriveIsAGroupAndEveryDriveHasItsVolumeText) {
  const std::string longName = std::string(3000, 'n');
  std::vector<std::string> twelveDrives;
  std::string twelveVolumes;
  std::string twelveItems;
  // Twelve letters, C to N, with one file on each, so every drive change must start a new group
  // with a count of 1.
  for (char drive = 'C'; drive < 'C' + 12; ++drive) {
    twelveDrives.push_back(std::string(1, drive) + ":\\f.txt");
    twelveVolumes += std::string(1, drive) + ":" + std::string(1, '\0');
    twelveItems += Count(1) + Item("\\f.txt", "W:\\Vss\\" + std::string(1, drive) + ":\\f.txt");
  }
  const struct {
    const char* what;
    std::vector<std::string> paths;
    std::string volumes;
    std::string items;
  } cases[] = {
      {"C: D: C:",
       {"C:\\a\\1.txt", "C:\\2.txt", "D:\\3.txt", "C:\\4.txt"},
       std::string("C:\0D:\0C:\0", 9),
       Count(2) + Item("\\a\\1.txt", "W:\\Vss\\C:\\a\\1.txt") + Item("\\2.txt", "W:\\Vss\\C:\\2.txt") + Count(1) +
           Item("\\3.txt", "W:\\Vss\\D:\\3.txt") + Count(1) + Item("\\4.txt", "W:\\Vss\\C:\\4.txt")},
      {"twelve drives", twelveDrives, twelveVolumes, twelveItems},
      {"a 3,000-character path",
       {"C:\\" + longName + "\\x"},
       std::string("C:\0", 3),
       Count(1) + Item("\\" + longName + "\\x", "W:\\Vss\\C:\\" + longName + "\\x")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Take(c.paths), 1);
    // The volume list ends with one more zero byte after the last volume's own, so a single C: is
    // recorded as C, colon, zero, zero.
    EXPECT_EQ(Recorded(".volumes"), c.volumes + std::string(1, '\0'));
    EXPECT_EQ(Recorded(".items"), c.items);
    EXPECT_EQ(Recorded(".args"), "2\n" + platform::ToWindowsPath(root_ + "/logs") + "\\Docs.log\n");
  }
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/work/Vss"));
}

TEST_F(ShadowCopyTest, APathWithoutDriveOrAMissingLibraryFailsBeforeAnyCopy) {
  const std::string closing = "--- Harrowgleam Backup Completed - Failed to create shadow copy. ";
  // The first path is good and only the second lacks a drive letter, yet nothing may reach the
  // library.
  EXPECT_EQ(Take({"C:\\a.txt", "\\\\server\\share\\b.txt"}), 0);
  EXPECT_FALSE(std::filesystem::exists(record_ + ".items"));
  ASSERT_FALSE(LogLines().empty());
  EXPECT_NE(LogLines().back().find(closing), std::string::npos) << LogLines().back();

  job_.m_run.filePaths = {"C:\\a.txt"};
  // The names are set by hand because Take would load the recorder, and this case needs a library
  // path that does not exist.
  job_.m_run.shadowNames = {"W:\\Vss\\C_\\a.txt"};
  EXPECT_EQ(TakeShadowCopyWithLibrary(job_, root_ + "/none.so"), 0);
  EXPECT_NE(LogLines().back().find(closing), std::string::npos) << LogLines().back();
}

}  // namespace
}  // namespace harrowg9
