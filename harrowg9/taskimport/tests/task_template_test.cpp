// Task templates read as the template command reads them.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/shell_folders.h"
#include "harrowg9/taskimport/task_template.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/shell_user_dirs.h"

namespace harrowg9::test {
namespace {

class TaskTemplateTest : public ::testing::Test {
 protected:
  // The section line is put before the body here, so the cases spell out only keys and values. The
  // path goes back in Windows form, ready for ReadTaskTemplate.
  std::string Write(const std::string& name, const std::string& body) {
    const std::string path = folder_ + "/" + name;
    hgtest::WriteFile(path, "[HGM]\n" + body);
    return platform::ToWindowsPath(path);
  }
  std::string folder_ = hgtest::MakeTempDir("templates");
};

TEST_F(TaskTemplateTest, SourcesAreExpandedQuotedOnceAndExclusionsNotRepeated) {
  std::filesystem::create_directories(platform::HomeFolder() + "/Papers");
  std::filesystem::create_directories(platform::XdgConfigHome());
  // The documents folder has to be configured before it is asked for below, since the expected
  // source text is built from that answer.
  hgtest::WriteFile(platform::XdgConfigHome() + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  const std::string documents = GetSpecialFolderPathString(platform::CSIDL_PERSONAL);
  ASSERT_FALSE(documents.empty());
  // INPUT NUMBER counts the empty INPUT1 as well, so four numbered inputs give three sources.
  const auto chosen = Write("Letters.hgt",
                            "INPUT NUMBER=4\nINPUT0=<MyDocuments>\nINPUT1=\nINPUT2=\"C:\\Quoted Folder\"\\*.txt\n"
                            "INPUT3=D:\\Data\\*.txt\nSUB FOLDER=1\nINCLUDE NUMBER=1\nINCLUDE0=*.doc\n"
                            "EXCLUDE FOLDER NUMBER=3\nEXCLUDE FOLDER0=D:\\Data\\Tmp\nEXCLUDE FOLDER1=D:\\Data\\Tmp\n"
                            "EXCLUDE FOLDER2=D:\\Data\\Old\n");
  const std::optional<TaskTemplate> read = ReadTaskTemplate(chosen);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, "Letters");
  // The folder gets \*.* added inside its quotes, the input that brought its own quotes keeps them
  // as they are, and the plain mask is quoted as a whole.
  EXPECT_EQ(read->sources, "\"" + documents + "\\*.*\" \"C:\\Quoted Folder\"\\*.txt \"D:\\Data\\*.txt\"");
  EXPECT_EQ(read->include, "\"*.doc\"");
  // D:\Data\Tmp is listed twice but appears once, so three excluded folders give two masks.
  EXPECT_EQ(read->exclude, "\"D:\\Data\\Tmp\\*.*\" \"D:\\Data\\Old\\*.*\"");
  EXPECT_EQ(read->includeSubfolders, 1);
}

TEST_F(TaskTemplateTest, InvalidTemplatesAreRefusedAndLongValuesNeverCut) {
  const struct {
    const char* what;
    std::string file;
    std::string body;
  } cases[] = {
      {"no sources counted", "a.hgt", "INPUT NUMBER=0\nINPUT0=C:\\Data\n"},
      {"only empty sources", "b.hgt", "INPUT NUMBER=1\nINPUT0=\n"},
      {"no name", ".hgt", "INPUT NUMBER=1\nINPUT0=C:\\Data\n"},
      {"a source too long", "c.hgt", "INPUT NUMBER=1\nINPUT0=C:\\" + std::string(497, 'x') + "\n"},
      {"an exclusion too long", "d.hgt",
       "INPUT NUMBER=1\nINPUT0=C:\\Data\nEXCLUDE FOLDER NUMBER=1\nEXCLUDE FOLDER0=" + std::string(500, 'x') + "\n"},
  };
  // The first case has a usable INPUT0, yet a count of 0 hides it. The file named just .hgt leaves
  // no task name. The long source has 3 + 497 = 500 characters.
  for (const auto& each : cases) EXPECT_FALSE(ReadTaskTemplate(Write(each.file, each.body))) << each.what;
  // One character less, 3 + 496 = 499, is accepted, which pins the limit from both sides.
  EXPECT_TRUE(ReadTaskTemplate(Write("e.hgt", "INPUT NUMBER=1\nINPUT0=C:\\" + std::string(496, 'x') + "\n")));
}

}  // namespace
}  // namespace harrowg9::test
