/*
 * Checks that shortcuts named in Windows form end up as .desktop files on disk and read back to
 * the same target. Each round trip creates the real target first, writes the shortcut with
 * CreateShellLink, looks at the file's text and then compares ReadShellLinkTarget with the
 * target's Windows form. A last test follows symbolic links. The tests build POSIX paths for the
 * file system, so these pass through ToWindowsPath before they reach the functions under test.
 */
#include "platform/process/shell_link.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(ShellLinkTest, LnkNamesBecomeDesktopFiles) {
  // Just the extension is swapped and its case does not matter: .LNK here and .lnk further down
  // both become .desktop.
  EXPECT_EQ(ShellLinkFilePath("C:\\Desktop\\Harrowgleam 9.LNK"), "C:\\Desktop\\Harrowgleam 9.desktop");
  EXPECT_EQ(ShellLinkFilePath("C:\\Desktop\\x.desktop"), "C:\\Desktop\\x.desktop");
}

TEST(ShellLinkTest, ProgramShortcutRoundTrip) {
  const std::string dir = hgtest::MakeTempDir("link program");
  // A target whose name needs quoting and escaping in an Exec line.
  const std::string program = dir + "/Harrowgleam 9/$run \"it\" 100%.sh";
  hgtest::WriteFile(program, "#!/bin/sh\n");
  fs::permissions(program, fs::perms::owner_all);

  const std::string link = ToWindowsPath(dir + "/Harrowgleam 9.LNK");
  ASSERT_TRUE(CreateShellLink(link, ToWindowsPath(program), "Shortcut to Harrowgleam 9"));
  const std::string file = dir + "/Harrowgleam 9.desktop";
  ASSERT_TRUE(fs::exists(file));
  // The shortcut itself must be executable, not just its target, since desktops commonly ask for
  // that bit before they launch a .desktop file.
  EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::none);
  const std::string text = hgtest::ReadFile(file);
  EXPECT_NE(text.find("Type=Application"), std::string::npos) << text;
  EXPECT_NE(text.find("Name=Harrowgleam 9"), std::string::npos) << text;
  EXPECT_NE(text.find("Comment=Shortcut to Harrowgleam 9"), std::string::npos) << text;
  // A single percent sign starts a field code such as %f in an Exec line, so the name's 100% has
  // to be stored as 100%%.
  EXPECT_NE(text.find("100%%"), std::string::npos) << text;

  // Reading has to undo the quoting and the doubled percent sign, and both the .LNK name and the
  // real .desktop name must lead to the same file.
  EXPECT_EQ(ReadShellLinkTarget(link), ToWindowsPath(program));
  EXPECT_EQ(ReadShellLinkTarget(ToWindowsPath(file)), ToWindowsPath(program));
}

TEST(ShellLinkTest, DocumentShortcutRoundTripAndFailures) {
  const std::string dir = hgtest::MakeTempDir("link doc");
  const std::string document = dir + "/Ünïcode report #1.txt";
  hgtest::WriteFile(document, "text");
  ASSERT_TRUE(CreateShellLink(ToWindowsPath(dir + "/report.lnk"), ToWindowsPath(document), ""));
  EXPECT_NE(hgtest::ReadFile(dir + "/report.desktop").find("Type=Link"), std::string::npos);
  EXPECT_EQ(ReadShellLinkTarget(ToWindowsPath(dir + "/report.lnk")), ToWindowsPath(document));

  EXPECT_FALSE(CreateShellLink(ToWindowsPath(dir + "/none.lnk"), ToWindowsPath(dir + "/missing"), ""));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(fs::exists(dir + "/none.desktop"));

  // Both failures return an empty string, so only the last error tells a file that is no shortcut
  // from one that does not exist.
  EXPECT_EQ(ReadShellLinkTarget(ToWindowsPath(document)), "");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
  EXPECT_EQ(ReadShellLinkTarget(ToWindowsPath(dir + "/absent.lnk")), "");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(ShellLinkTest, SymbolicLinksResolveThroughChains) {
  const std::string dir = hgtest::MakeTempDir("symlinks");
  hgtest::WriteFile(dir + "/data/file", "x");
  fs::create_symlink("data/file", dir + "/relative");
  fs::create_symlink(dir + "/relative", dir + "/absolute");
  // Each link names the other, so resolving has no end point and must give up with an empty
  // string.
  fs::create_symlink("loop-b", dir + "/loop-a");
  fs::create_symlink("loop-a", dir + "/loop-b");

  EXPECT_EQ(ResolveSymbolicLinks(ToWindowsPath(dir + "/absolute")), ToWindowsPath(dir + "/data/file"));
  EXPECT_EQ(ResolveSymbolicLinks(ToWindowsPath(dir + "/data/file")), ToWindowsPath(dir + "/data/file"));
  EXPECT_EQ(ResolveSymbolicLinks(ToWindowsPath(dir + "/loop-a")), "");
}

}  // namespace
}  // namespace platform
