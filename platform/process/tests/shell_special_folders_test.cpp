/*
 * Checks where special folders are placed, first on the parser for user-dirs.dirs alone and then
 * on the lookups that use it. The fixture takes the home and configuration folders from the
 * environment, each test writes its own user-dirs.dirs there, and the lookups are compared with
 * paths built from the same variables. SpecialFolderLocation is checked for the bare location,
 * SHGetSpecialFolderPath for the Windows form and the last error.
 */
#include "platform/process/shell_special_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_user_dirs.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(ShellUserDirsTest, ParsesHomeRelativeAndAbsoluteValues) {
  const char* text =
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"/\"\r\n"
      "XDG_MUSIC_DIR=\"/srv/music\"\n"
      "XDG_VIDEOS_DIR=\"Videos\"\n"          // relative: not allowed
      "XDG_PICTURES_DIR=\"$HOMEPICS\"\n"     // not $HOME followed by a separator
      "XDG_PUBLICSHARE_DIR=\"$HOME\"\n"      // the home itself: the folder is switched off
      "NOT_A_DIR=\"$HOME/x\"\n"
      "garbage line\n";
  // Keys lose their XDG_ prefix and _DIR suffix. The indented DOCUMENTS line loses its escapes,
  // its trailing slash and its carriage return, giving /home/ann/My "Docs". The relative VIDEOS
  // value and $HOMEPICS leave no entry at all.
  const auto folders = ParseUserDirs(text, "/home/ann");
  EXPECT_EQ(folders, (std::map<std::string, std::string>{{"DESKTOP", "/home/ann/Schreibtisch"},
                                                         {"DOCUMENTS", "/home/ann/My \"Docs\""},
                                                         {"MUSIC", "/srv/music"},
                                                         {"PUBLICSHARE", "/home/ann"}}));
}

class ShellSpecialFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    home_ = std::getenv("HOME");
    config_ = std::getenv("XDG_CONFIG_HOME");
    // A fatal failure in SetUp keeps the test body from running, so no test creates folders in a
    // home outside the test root.
    ASSERT_EQ(home_.rfind(hgtest::Root(), 0), 0u) << "the test main puts HOME inside the test root";
  }
  // Removed after each test so that one test's folder names do not reach the next; a file that is
  // already absent is no error.
  void TearDown() override { fs::remove(config_ + "/user-dirs.dirs"); }

  std::string home_;
  std::string config_;
};

TEST_F(ShellSpecialFoldersTest, UserFoldersComeFromUserDirsWithDefaults) {
  hgtest::WriteFile(config_ + "/user-dirs.dirs",
                    "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DOWNLOAD_DIR=\"$HOME/Ablage\"\n");
  EXPECT_EQ(SpecialFolderLocation(CSIDL_PERSONAL), home_ + "/Dokumente");
  EXPECT_EQ(SpecialFolderLocation(CSIDL_DOWNLOADS), home_ + "/Ablage");
  // Not named in the file: the usual folder below the home.
  EXPECT_EQ(SpecialFolderLocation(CSIDL_DESKTOPDIRECTORY), home_ + "/Desktop");
  EXPECT_EQ(SpecialFolderLocation(CSIDL_MYPICTURES), home_ + "/Pictures");
  EXPECT_EQ(SpecialFolderLocation(CSIDL_PROFILE), home_);
  EXPECT_EQ(SpecialFolderLocation(CSIDL_APPDATA), config_);
  EXPECT_EQ(SpecialFolderLocation(CSIDL_LOCAL_APPDATA), std::string(std::getenv("XDG_DATA_HOME")));
  EXPECT_EQ(SpecialFolderLocation(CSIDL_STARTUP), config_ + "/autostart");
  // Machine-wide folders stay below the state root; folders with no counterpart are unknown.
  EXPECT_EQ(SpecialFolderLocation(CSIDL_COMMON_APPDATA), hgtest::Root() + "/var/lib");
  EXPECT_EQ(SpecialFolderLocation(CSIDL_COMMON_DOCUMENTS), "");
  EXPECT_EQ(SpecialFolderLocation(CSIDL_SENDTO), "");
}

TEST_F(ShellSpecialFoldersTest, WindowsFormPathOnlyForExistingOrCreatedFolders) {
  hgtest::WriteFile(config_ + "/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Klang\"\n");
  std::string path;
  // Cleared first, so that the error read below must come from the call.
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(SHGetSpecialFolderPath(0, path, CSIDL_MYMUSIC, FALSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  // The create flag is combined with the folder id, and the same folder that was just reported
  // missing is now made.
  ASSERT_TRUE(SHGetSpecialFolderPath(0, path, CSIDL_MYMUSIC | CSIDL_FLAG_CREATE, FALSE));
  EXPECT_EQ(path, ToWindowsPath(home_ + "/Klang"));
  EXPECT_TRUE(fs::is_directory(home_ + "/Klang"));
  // Asking for creation does not help a folder that has no location, and its error differs from
  // that of a known folder that is merely missing.
  EXPECT_FALSE(SHGetSpecialFolderPath(0, path, CSIDL_FAVORITES, TRUE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace platform
