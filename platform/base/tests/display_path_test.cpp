#include "platform/base/display_path.h"

#include "platform/base/last_error.h"
#include "virtual_drives.h"

#include <hgtest/test_root.h>

#include <algorithm>
#include <filesystem>

namespace platform {
namespace {

namespace fs = std::filesystem;

// E: a USB stick, \\nas\backup a share, G: a stick that is away.
class DisplayPathTest : public VirtualDrivesTest {
 protected:
  void SetUp() override {
    VirtualDrivesTest::SetUp();
    stick = fs::canonical(hgtest::MakeTempDir("stick")).string();
    share = fs::canonical(hgtest::MakeTempDir("share")).string();
    ASSERT_EQ(DeclareVirtualDrive({.folder = stick, .type = DRIVE_REMOVABLE}, 'E'), 'E');
    ASSERT_EQ(DeclareVirtualDrive({.folder = hgtest::MakeTempDir("away"), .type = DRIVE_REMOVABLE}, 'G'), 'G');
    ASSERT_TRUE(UpdateDrive('G', [](DriveEntry& entry) { entry.present = false; }));
    ASSERT_TRUE(DeclareVirtualShare("\\\\nas\\backup", {.folder = share}));
  }
  std::string stick, share;
};

TEST_F(DisplayPathTest, HeldPathsAreShownInPosixForm) {
  const struct {
    std::string held;
    std::string shown;
  } cases[] = {
      {"C:\\home\\me\\backups\\Journey.zip", "/home/me/backups/Journey.zip"},
      {"C:\\home\\me\\photos\\*.*", "/home/me/photos/*.*"},
      {"C:\\home\\me\\", "/home/me/"},
      {"C:\\", "/"},
      {"E:\\Backup\\set 1.zip", stick + "/Backup/set 1.zip"},
      {"\\\\nas\\backup\\x.zip", share + "/x.zip"},
      // A server's or a disc's own path, and a member's relative name.
      {"\\up\\X.zip", "/up/X.zip"},
      {"home\\me\\photos\\f4.txt", "home/me/photos/f4.txt"},
      {"<DOCUMENTS>\\*.*", "<DOCUMENTS>/*.*"},
      // A name the Windows form holds with a stand-in shows its own character.
      {"C:\\a\\back\uF05Cslash.txt", "/a/back\\slash.txt"},
      // A lone name, as progress shows one for every file.
      {"plain name.txt", "plain name.txt"},
      {"back\uF05Cslash.txt", "back\\slash.txt"},
      // No folder stands behind these now: shown as held rather than as nothing.
      {"G:\\x.zip", "G:\\x.zip"},
      {"Q:\\x.zip", "Q:\\x.zip"},
      {"\\\\other\\share\\x", "\\\\other\\share\\x"},
      {"C:rel.hgs", "C:rel.hgs"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToDisplayPath(c.held), c.shown) << c.held;
}

TEST_F(DisplayPathTest, TypedPathsAreHeldInWindowsForm) {
  const struct {
    std::string typed;
    std::string held;
  } cases[] = {
      {"/home/me/backups/Journey.zip", "C:\\home\\me\\backups\\Journey.zip"},
      {"/home/me/photos", "C:\\home\\me\\photos"},
      {"/home/me/photos/", "C:\\home\\me\\photos\\"},
      {"/home/me/photos/*.jp?", "C:\\home\\me\\photos\\*.jp?"},
      {stick + "/Backup/a.zip", "E:\\Backup\\a.zip"},
      {share + "/x", "\\\\nas\\backup\\x"},
      // A POSIX name's own characters get their stand-ins; the wildcards stay wildcards.
      {"/a/b:c \"d\".txt", "C:\\a\\b\uF03Ac \uF022d\uF022.txt"},
      // The inside form as it stands, '/' taken as a separator.
      {"C:\\home\\me\\x.zip", "C:\\home\\me\\x.zip"},
      {"c:/home/me/x.zip", "c:\\home\\me\\x.zip"},
      {"\\\\nas\\backup\\x", "\\\\nas\\backup\\x"},
      {"Journey.zip", "Journey.zip"},
      {"sub/Journey.zip", "sub\\Journey.zip"},
      {"<DOCUMENTS>/*.*", "<DOCUMENTS>\\*.*"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FromDisplayPath(c.typed), c.held) << c.typed;
}

TEST_F(DisplayPathTest, ShownPathsTypedBackAreTheSamePaths) {
  for (const std::string held :
       {"C:\\home\\me\\x.zip", "C:\\a b\\*.*", "E:\\Backup\\", "\\\\nas\\backup\\y", "G:\\x.zip", "rel\\x"}) {
    EXPECT_EQ(FromDisplayPath(ToDisplayPath(held)), held) << held;
  }
  // Typed, a '*' is a wildcard; a name that holds one literally stays that name while its text
  // is left as shown, and an edit is taken as typed.
  const std::string literal = "C:\\q\\star\uF02A.txt";
  EXPECT_EQ(FromEditedDisplayPath(ToDisplayPath(literal), literal), literal);
  EXPECT_EQ(FromEditedDisplayPath("/q/star*.zip", literal), "C:\\q\\star*.zip");
  EXPECT_EQ(FromEditedDisplayPath("/up/x.zip", "\\up\\y.zip", FromDisplayServerPath), "\\up\\x.zip");
}

TEST_F(DisplayPathTest, ServerPathsNeverGoThroughTheDriveTable) {
  // The stick's folder typed as a server path stays that path on the server, not E:.
  std::string onServer = stick + "\\X.zip";
  std::replace(onServer.begin(), onServer.end(), '/', '\\');
  EXPECT_EQ(FromDisplayServerPath(stick + "/X.zip"), onServer);
  EXPECT_EQ(FromDisplayServerPath("/up/X.zip"), "\\up\\X.zip");
  EXPECT_EQ(FromDisplayServerPath("\\up\\X.zip"), "\\up\\X.zip");
}

TEST_F(DisplayPathTest, ConversionsKeepTheLastError) {
  for (const auto& convert :
       {+[](std::string_view p) { return ToDisplayPath(p); }, +[](std::string_view p) { return FromDisplayPath(p); }}) {
    for (const char* path : {"Q:\\x", "\\\\nosuch\\share", "/home/me/x", "C:\\x"}) {
      SetLastError(ERROR_SHARING_VIOLATION);
      convert(path);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << path;
    }
  }
}

}  // namespace
}  // namespace platform
