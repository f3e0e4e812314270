/*
 * Checks the type names and icon names that files get, by name alone or by looking at the path.
 */
#include "platform/process/shell_type_info.h"

#include <gtest/gtest.h>

#include "hgtest/test_root.h"
#include "platform/base/path_map.h"

namespace platform {
namespace {

TEST(ShellTypeInfoTest, TypeNamesByExtension) {
  const std::string text = GetFileTypeName("C:\\notes\\readme.txt");
  EXPECT_FALSE(text.empty());
  // An extension without a known type yields its upper-case form plus "File", as .qqzzy does
  // below, so "TXT File" would mean the lookup fell through.
  EXPECT_NE(text, "TXT File") << "the MIME database knows .txt";
  EXPECT_EQ(GetFileTypeName("/tmp/x.txt"), text);
  EXPECT_EQ(GetFileTypeName("archive.qqzzy"), "QQZZY File");
  EXPECT_EQ(GetFileTypeName("C:\\folder.d\\Makefile_without_ext"), "");
}

TEST(ShellTypeInfoTest, IconNames) {
  EXPECT_EQ(GetTypeIconNameByName("a.txt"), "text-plain");
  EXPECT_FALSE(GetTypeIconNameByName("a.qqzzy").empty());

  const std::string dir = hgtest::MakeTempDir("icons");
  EXPECT_EQ(GetTypeIconName(ToWindowsPath(dir)), "folder");
  // A path that names nothing gets the folder icon, even with a .txt extension.
  EXPECT_EQ(GetTypeIconName(ToWindowsPath(dir + "/missing.txt")), "folder");
  hgtest::WriteFile(dir + "/page.html", "<html><body>x</body></html>");
  EXPECT_EQ(GetTypeIconName(ToWindowsPath(dir + "/page.html")), "text-html");
}

}  // namespace
}  // namespace platform
