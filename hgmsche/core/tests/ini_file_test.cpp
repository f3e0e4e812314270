// The scheduler's INI class against file text: look-ups, empty keys, duplicate keys, saves that
// keep sections they do not hold, and whole files however long their sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hgmsche/core/ini_file.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"

namespace hgmsche {
namespace {

class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    posix_ = hgtest::MakeTempDir("ini") + "/main9.bsl";
    path_ = platform::ToWindowsPath(posix_);
  }
  std::string posix_;
  std::string path_;
};

TEST_F(IniFileTest, EdgeCasesAgainstFileText) {
  struct Case {
    const char* name;
    const char* before;                                    // the file, or null for none
    void (*use)(CIniFile& file, const std::string& path);  // loads or fills and saves
    const char* after;                                     // the file afterwards
  };
  const Case cases[] = {
      {"first of two keys that differ in case", "[Sec]\r\nx=1\r\nX=2\r\n",
       [](CIniFile& file, const std::string& path) {
         file.Load(path);
         EXPECT_EQ(file.GetValue("sEC", "X"), "1");
         EXPECT_EQ(file.Sections()[0].keys.size(), 2u);
       },
       "[Sec]\r\nx=1\r\nX=2\r\n"},
      {"empty key kept, line without '=' skipped", "[S]\r\n=5\r\nno equals\r\n",
       [](CIniFile& file, const std::string& path) {
         EXPECT_EQ(file.Load(path), 13);  // "=5" and "no equals", each with its NUL
         EXPECT_EQ(file.Sections()[0].keys, std::vector<std::string>{""});
         EXPECT_EQ(file.GetValue("S", ""), "5");
       },
       "[S]\r\n=5\r\nno equals\r\n"},
      {"a key added twice is written twice", nullptr,
       [](CIniFile& file, const std::string& path) {
         file.SetPath(path);
         file.AddValue("S", "k", "1");
         file.AddValue("S", "k", "2");
       },
       "[S]\r\nk=1\r\nk=2\r\n"},
      {"saved sections replace theirs in place, others stay", "[A]\r\nold=1\r\n\r\n[C]\r\nc=3\r\n",
       [](CIniFile& file, const std::string& path) {
         file.SetPath(path);
         file.AddValue("B", "b", "2");
         file.AddValue("A", "a", "1");
       },
       "[A]\r\na=1\r\n\r\n[C]\r\nc=3\r\n\r\n[B]\r\nb=2\r\n"},
      {"an empty last section loads as 0", "[A]\r\na=1\r\n[Empty]\r\n",
       [](CIniFile& file, const std::string& path) {
         EXPECT_EQ(file.Load(path), 0);
         EXPECT_EQ(file.GetValue("A", "a"), "1");
       },
       "[A]\r\na=1\r\n[Empty]\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(posix_);
    if (c.before) hgtest::WriteFile(posix_, c.before);
    {
      CIniFile file;
      c.use(file, path_);
    }  // destruction saves what was added
    EXPECT_EQ(hgtest::ReadFile(posix_), c.after);
  }
}

TEST_F(IniFileTest, AMissingFileLoadsAsOneNamelessSection) {
  CIniFile file;
  EXPECT_EQ(file.Load(path_), 0);
  EXPECT_EQ(file.LoadError(), platform::DWORD{2});
  ASSERT_EQ(file.Sections().size(), 1u);
  EXPECT_EQ(file.Sections()[0].name, "");
}

// Sections and section lists far beyond 8192 bytes are read whole, so a later save cannot cut
// them.
TEST_F(IniFileTest, LongSectionsAndManySectionsAreReadWhole) {
  std::string text;
  for (int n = 0; n < 2000; ++n) text += "[Section" + std::to_string(n) + "]\r\nk=v\r\n";
  text += "[Long]\r\n";
  for (int n = 0; n < 1000; ++n) text += "Key" + std::to_string(n) + "=" + std::string(40, 'x') + "\r\n";
  hgtest::WriteFile(posix_, text);
  CIniFile file;
  file.Load(path_);
  ASSERT_EQ(file.Sections().size(), 2001u);
  EXPECT_EQ(file.GetValue("Section1999", "k"), "v");
  EXPECT_EQ(file.Sections()[2000].keys.size(), 1000u);
  EXPECT_EQ(file.GetValue("Long", "Key999"), std::string(40, 'x'));
}

}  // namespace
}  // namespace hgmsche
