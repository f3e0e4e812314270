#include "platform/base/path_map.h"

#include "platform/base/find.h"
#include "platform/base/last_error.h"
#include "virtual_drives.h"

#include <hgtest/test_root.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// E: a USB stick, F: a drive over a folder inside it, \\nas\backup a network share.
class PathMapTest : public VirtualDrivesTest {
 protected:
  void SetUp() override {
    VirtualDrivesTest::SetUp();
    stick = fs::canonical(hgtest::MakeTempDir("stick")).string();
    inner = stick + "/inner";
    share = fs::canonical(hgtest::MakeTempDir("share")).string();
    fs::create_directories(inner);
    ASSERT_EQ(DeclareVirtualDrive({.folder = stick, .type = DRIVE_REMOVABLE, .label = "STICK"}, 'E'), 'E');
    ASSERT_EQ(DeclareVirtualDrive({.folder = inner}, 'F'), 'F');
    ASSERT_TRUE(DeclareVirtualShare("\\\\nas\\backup", {.folder = share}));
  }
  std::string stick, inner, share;
};

TEST_F(PathMapTest, WindowsFormMapsToPosix) {
  const struct {
    const char* windows;
    std::string posix;
  } cases[] = {
      {"C:\\", "/"},
      {"C:", "/"},
      {"C:\\Users\\ann\\x.txt", "/Users/ann/x.txt"},
      {"c:/Users/ann/", "/Users/ann/"},
      {"C:\\a\\\\b\\\\", "/a/b/"},
      {"\\Windows\\x", "/Windows/x"},
      {"E:\\", stick},
      {"e:\\Backup\\set 1.zip", stick + "/Backup/set 1.zip"},
      {"E:\\Backup\\", stick + "/Backup/"},
      {"E:\\inner\\a", inner + "/a"},
      {"F:\\a", inner + "/a"},
      {"E:\\.\\a\\.\\b", stick + "/a/b"},
      // ".." never leaves the drive: a stored path cannot reach the folder behind the root.
      {"E:\\a\\..\\..\\..\\etc\\passwd", stick + "/etc/passwd"},
      {"C:\\a\\b\\..\\c", "/a/c"},
      {"C:\\a\\..", "/"},
      {"E:\\a\\..\\", stick},
      {"C:\\back\xEF\x81\x9Cslash\\x", "/back\\slash/x"},
      {"\\\\nas\\backup", share},
      {"\\\\nas\\backup\\x\\y.zip", share + "/x/y.zip"},
      {"//NAS/Backup/x/", share + "/x/"},
      {"\\\\?\\E:\\y", stick + "/y"},
      {"\\\\?\\C:\\long\\name", "/long/name"},
      {"\\\\?\\UNC\\nas\\backup\\y", share + "/y"},
      {"sub\\x.txt", "sub/x.txt"},
      {"..\\x", "../x"},
  };
  const PathMapper mapper;
  for (const auto& c : cases) {
    EXPECT_EQ(ToPosixPath(c.windows), c.posix) << c.windows;
    EXPECT_EQ(mapper.ToPosixPath(c.windows), c.posix) << c.windows;
  }
  // The mapper keeps the table it was made with.
  ASSERT_TRUE(RemoveVirtualDrive('F'));
  EXPECT_EQ(mapper.ToPosixPath("F:\\a"), inner + "/a");
  EXPECT_EQ(ToPosixPath("F:\\a"), "");
}

TEST_F(PathMapTest, PosixMapsToWindowsFormThroughTheLongestRoot) {
  const struct {
    std::string posix;
    const char* windows;
  } cases[] = {
      {"/", "C:\\"},
      {"/home/ann/x.txt", "C:\\home\\ann\\x.txt"},
      {"/home//ann/", "C:\\home\\ann\\"},
      {stick, "E:\\"},
      {stick + "/", "E:\\"},
      {stick + "/Backup/a.zip", "E:\\Backup\\a.zip"},
      {stick + "/./Backup/../a.zip", "E:\\a.zip"},
      {inner + "/../b", "E:\\b"},
      {inner + "/a", "F:\\a"},
      {share + "/x", "\\\\nas\\backup\\x"},
      {"rel/x", "rel\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToWindowsPath(c.posix), c.windows) << c.posix;
  // A folder whose name merely begins like a drive's root is not on that drive.
  std::string onC = "C:" + stick + "y/a";
  std::replace(onC.begin(), onC.end(), '/', '\\');
  EXPECT_EQ(ToWindowsPath(stick + "y/a"), onC);
}

TEST_F(PathMapTest, UnknownDrivesAndSharesFailWithTheirError) {
  const struct {
    const char* windows;
    DWORD error;
  } cases[] = {
      {"Q:\\x", ERROR_PATH_NOT_FOUND},
      {"", ERROR_PATH_NOT_FOUND},
      {"\\\\nosuch\\share\\x", ERROR_BAD_NETPATH},
      {"\\\\nas", ERROR_BAD_NETPATH},
      {"\\\\?\\UNC\\nas\\other\\x", ERROR_BAD_NETPATH},
  };
  for (const auto& c : cases) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ToPosixPath(c.windows), "") << c.windows;
    EXPECT_EQ(GetLastError(), c.error) << c.windows;
  }
}

TEST_F(PathMapTest, PathsBeyondTheClassicLimitWork) {
  std::string windows = "E:";
  for (int i = 0; i < 12; ++i) windows += "\\" + std::string(40, static_cast<char>('a' + i));
  windows += "\\file.txt";
  ASSERT_GT(windows.size(), 260u);
  const std::string posix = ToPosixPath(windows);
  ASSERT_EQ(posix.substr(0, stick.size()), stick);
  fs::create_directories(fs::path(posix).parent_path());
  std::ofstream(posix) << "data";
  EXPECT_TRUE(fs::is_regular_file(posix));
  EXPECT_EQ(ToWindowsPath(posix), windows);
  EXPECT_EQ(ToPosixPath("\\\\?\\" + windows), posix);
}

// Names legal on Linux that hold characters a Windows-form name cannot, or the private-use
// characters that stand for them: each is found under a name that holds no separator or
// wildcard, maps back to the same file, and the file is opened through that name. In an archive
// the name holds its real characters but the backslash's stand-in and the escapes.
TEST_F(PathMapTest, NamesWithCharactersTheWindowsFormCannotHoldRoundTrip) {
  const struct {
    std::string posix;
    std::string windows;
    std::string archive;
  } cases[] = {
      {"back\\slash.txt", "back\uF05Cslash.txt", "back\uF05Cslash.txt"},
      {"a:b", "a\uF03Ab", "a:b"},
      {"star*q?.txt", "star\uF02Aq\uF03F.txt", "star*q?.txt"},
      {"\"quoted\" <x>|y", "\uF022quoted\uF022 \uF03Cx\uF03E\uF07Cy", "\"quoted\" <x>|y"},
      {"tab\tthere\x01", "tab\uF009there\uF001", "tab\tthere\x01"},
      {"plain \u00e9t\u00e9.txt", "plain \u00e9t\u00e9.txt", "plain \u00e9t\u00e9.txt"},
      // Stand-ins and the escape U+F000 standing in a name for themselves are escaped.
      {"lit\uF05Cpua.txt", "lit\uF000\uF05Cpua.txt", "lit\uF000\uF05Cpua.txt"},
      {"co\uF03Alon.txt", "co\uF000\uF03Alon.txt", "co\uF000\uF03Alon.txt"},
      {"esc\uF000\uF000", "esc\uF000\uF000\uF000\uF000", "esc\uF000\uF000\uF000\uF000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToWindowsName(c.posix), c.windows) << c.posix;
    EXPECT_EQ(ToPosixName(c.windows), c.posix) << c.posix;
    EXPECT_EQ(ToArchiveName(c.windows), c.archive) << c.posix;
    EXPECT_EQ(FromArchiveName(c.archive), c.windows) << c.posix;
    std::ofstream(stick + "/" + c.posix) << c.posix;
    EXPECT_EQ(ToWindowsPath(stick + "/" + c.posix), "E:\\" + c.windows) << c.posix;
    EXPECT_EQ(ToWindowsPath("sub/" + c.posix), "sub\\" + c.windows) << c.posix;
    EXPECT_EQ(ToPosixPath("E:\\" + c.windows), stick + "/" + c.posix) << c.posix;
    EXPECT_EQ(ToPosixPath("sub\\" + c.windows), "sub/" + c.posix) << c.posix;

    WIN32_FIND_DATA data;
    const FindHandle search = FindFirstFile("E:\\" + c.windows, &data);
    ASSERT_NE(search, INVALID_FIND_HANDLE) << c.posix;
    EXPECT_EQ(data.cFileName, c.windows);
    EXPECT_FALSE(FindNextFile(search, &data));
    FindClose(search);
  }
  // A private-use character that stands for no such character is an ordinary one.
  EXPECT_EQ(ToPosixName("x\uF041\uE05C"), "x\uF041\uE05C");
  // The wildcard search lists every one of them under its inside name.
  WIN32_FIND_DATA data;
  const FindHandle search = FindFirstFile("E:\\*.txt", &data);
  ASSERT_NE(search, INVALID_FIND_HANDLE);
  std::vector<std::string> listed;
  do listed.push_back(data.cFileName);
  while (FindNextFile(search, &data));
  FindClose(search);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "back\uF05Cslash.txt"), listed.end());
}

std::string Utf8(unsigned code) {
  return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
          static_cast<char>(0x80 | (code & 0x3F))};
}

// Every name maps back to itself and no two names meet in one, whatever it holds of the
// characters the mapping uses: each ASCII character, each code from U+F000 (the escape) to
// U+F0FF, alone and in pairs. The Windows form holds none of the characters it cannot hold; the
// archive form reads back the same, also through FromArchiveName.
TEST(PathMapNames, EveryNameMapsBackToItselfAndNoTwoMeet) {
  std::vector<std::string> pieces;
  for (int c = 1; c < 0x80; ++c) {
    if (c != '/') pieces.emplace_back(1, static_cast<char>(c));
  }
  for (unsigned code = 0xF000; code <= 0xF0FF; ++code) pieces.push_back(Utf8(code));
  std::set<std::string> windowsNames;
  std::set<std::string> archiveNames;
  const auto check = [&](const std::string& posix) {
    const std::string windows = ToWindowsName(posix);
    ASSERT_EQ(ToPosixName(windows), posix);
    ASSERT_TRUE(windowsNames.insert(windows).second) << posix;
    for (const char c : windows) {
      ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || std::strchr("\\:*?\"<>|", c) != nullptr) << posix;
    }
    const std::string archive = ToArchiveName(windows);
    ASSERT_EQ(archive.find('\\'), std::string::npos) << posix;
    ASSERT_TRUE(archiveNames.insert(archive).second) << posix;
    ASSERT_EQ(ToPosixName(archive), posix);
    ASSERT_EQ(FromArchiveName(archive), windows);
  };
  for (const std::string& piece : pieces) check(piece);
  // The first fault stops the test: a broken mapping would fail every pair.
  for (const std::string& first : pieces) {
    for (const std::string& second : pieces) {
      check(first + second);
      if (HasFatalFailure()) return;
    }
  }
  // Longer runs of escapes and stand-ins, and characters of the lead byte's neighbours.
  for (const std::string& name :
       {Utf8(0xF000) + Utf8(0xF000) + Utf8(0xF05C) + "\\" + Utf8(0xF000), Utf8(0xF000) + "x" + Utf8(0xF03A) + ":",
        std::string("\xEF\x80"), Utf8(0xEFFF) + Utf8(0xF100) + Utf8(0xF000)}) {
    check(name);
  }
}

}  // namespace
}  // namespace platform
