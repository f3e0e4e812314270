/*
 * Expands the leading folder macro of a path and compares the whole result with a home folder laid
 * out for the test. The fixture writes the XDG user folders before each test, so the user-folder
 * cases depend on files on disk. The second test changes a setting and a registry value instead
 * and sees the expansion follow. A macro whose folder cannot be found leaves the path exactly as
 * written.
 */
#include "common/path_macros.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/registry_helpers.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_user_dirs.h"

namespace {

// The test's home has a documents folder of its own, named in user-dirs.dirs.
class PathMacrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string home = platform::HomeFolder();
    std::filesystem::create_directories(home + "/Papers");
    std::filesystem::create_directories(home + "/Desk");
    std::filesystem::create_directories(platform::XdgConfigHome());
    // The folders are deliberately not called Documents and Desktop: a result with Papers or Desk
    // can only have come from this file.
    hgtest::WriteFile(platform::XdgConfigHome() + "/user-dirs.dirs",
                      "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
    homeWindows_ = platform::ToWindowsPath(home);
  }
  std::string homeWindows_;
};

TEST_F(PathMacrosTest, ExpandsUserFolders) {
  const struct {
    std::string path;
    std::string expanded;
  } cases[] = {
      {"<MyDocuments>\\Letters", homeWindows_ + "\\Papers\\Letters"},
      {"<documents>\\a\\b", homeWindows_ + "\\Papers\\a\\b"},
      {"<USER NAME>\\Music", homeWindows_ + "\\Music"},
      {"<Desktop>", homeWindows_ + "\\Desk"},
      {"<CommonDesktop>\\x", homeWindows_ + "\\Desk\\x"},
      {"C:\\Data\\x", "C:\\Data\\x"},
      {"", ""},
      {"<Unknown>\\x", "<Unknown>\\x"},
      // No Windows or System folder here: the path stays as written and names nothing.
      {"<sys32>\\drivers\\etc", "<sys32>\\drivers\\etc"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPathMacro(c.path), c.expanded) << c.path;
}

TEST_F(PathMacrosTest, ExpandsSettingsAndRegistryFolders) {
  SetTempPathSetting("D:\\HgTemp");
  EXPECT_EQ(ExpandPathMacro("<Temp>\\run"), "D:\\HgTemp\\run");
  // No ProgramFilesDir value exists yet, so the macro stays. The same call gives C:\opt\x once the
  // value is written, so a failed lookup must not be remembered.
  EXPECT_EQ(ExpandPathMacro("<ProgramFiles>\\x"), "<ProgramFiles>\\x");
  WriteRegistryString(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                      "ProgramFilesDir", "C:\\opt");
  EXPECT_EQ(ExpandPathMacro("<ProgramFiles>\\x"), "C:\\opt\\x");
  const std::string temp = ExpandPathMacro("<WinTemp>\\y");
  EXPECT_TRUE(temp.ends_with("\\y")) << temp;
  // The folder and the rest of the path must be joined by a single backslash.
  EXPECT_EQ(temp.find("\\\\y"), std::string::npos) << temp;
}

}  // namespace
