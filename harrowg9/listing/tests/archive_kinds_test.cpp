// The kind tests of the listing dispatch: every extension of each kind in any letter case, and a
// cabinet known by its content whatever its name.
#include "harrowg9/listing/archive_kinds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archivers/tests/format_fixtures.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

// None of these paths is created here, so the kinds, the cabinet included, have to be told from
// the extension alone.
TEST(ArchiveKinds, ExtensionsOfEachKindInAnyCase) {
  using KindTest = bool (*)(const std::string&);
  struct Case {
    const char* name;
    KindTest test;
    std::vector<const char*> matching;
  } const cases[] = {
      {"mime", IsMimeFile, {"C:\\in\\a.mme", "C:\\in\\a.B64"}},
      {"binhex", IsBinHexFile, {"C:\\in\\a.hqx", "C:\\in\\a.HQX"}},
      {"gzip", IsGzipFile, {"C:\\in\\a.z", "C:\\in\\a.Z", "C:\\in\\a.gz", "C:\\in\\a.tgz", "C:\\in\\a.TAZ"}},
      {"tar", IsTarFile, {"C:\\in\\a.tar", "C:\\in\\a.Tar"}},
      {"arj", IsArjFile, {"C:\\in\\a.arj", "C:\\in\\a.ARJ"}},
      {"zif", IsZifFile, {"C:\\in\\C__Backup_a.hgz.zif", "C:\\in\\a.ZIF"}},
      {"lha", IsLhaFile, {"C:\\in\\a.lzh", "C:\\in\\a.LZH"}},
      {"cabinet", IsCabFile, {"C:\\in\\a.cab", "C:\\in\\a.CAB"}},
  };
  // Near misses that no kind may claim: an extension that is not the last one (a.tar.bak), a bare
  // name without a dot (gz), and one cut a letter short (a.zi).
  const char* const others[] = {"C:\\in\\a.zip", "C:\\in\\a.hgz", "C:\\in\\a.uue", "C:\\in\\a.tar.bak",
                                "C:\\in\\gz",    "C:\\in\\a.lha", "C:\\in\\a.zi"};
  // Each near miss is tried against each kind, so a test that matches too loosely shows up under
  // its own name in the trace.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* path : c.matching) EXPECT_TRUE(c.test(path)) << path;
    for (const char* path : others) EXPECT_FALSE(c.test(path)) << path;
  }
}

TEST(ArchiveKinds, CabinetIsKnownByItsContent) {
  if (!hgtest::HaveProgram("gcab")) GTEST_SKIP() << "gcab is not installed";
  const std::string dir = hgtest::MakeTempDir("kinds");
  const std::string cabinet = test::MakeCab(dir, {{"a.txt", test::Pattern(300)}});
  const std::string renamed = dir + "/setup.bin";
  // The new name says nothing of a cabinet, which leaves the content as the only evidence.
  ASSERT_EQ(std::rename(cabinet.c_str(), renamed.c_str()), 0);
  EXPECT_TRUE(IsCabFile(platform::ToWindowsPath(renamed)));
  // The counterpart has the same extension and holds the same 300 bytes without a cabinet around
  // them, so only the content tells the two files apart.
  hgtest::WriteFile(dir + "/plain.bin", test::Pattern(300));
  EXPECT_FALSE(IsCabFile(platform::ToWindowsPath(dir + "/plain.bin")));
}

}  // namespace
}  // namespace harrowg9
