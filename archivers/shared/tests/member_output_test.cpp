/*
 * Writes members through create, write and commit into one folder, with name lengths on both sides
 * of the temporary name's cut.
 */
#include "archivers/shared/member_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archivers/testing/archiver_test_support.h"

namespace harrowg9 {
namespace {

TEST(MemberOutput, NamesUpToTheFileSystemLimitAreWritten) {
  const std::string dir = hgtest::MakeTempDir("member-output");
  // 200 is the longest name the temporary one keeps whole; 240 and 255 are cut there, yet must
  // reappear in full.
  for (const std::size_t length : {1u, 200u, 240u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    MemberOutput output;
    ASSERT_TRUE(output.Create(dir, name));
    ASSERT_TRUE(output.Write("data", 4));
    ASSERT_TRUE(output.Commit());
    EXPECT_EQ(hgtest::ReadFile(dir + "/" + name), "data");
  }
  EXPECT_EQ(test::FilesBelow(dir).size(), 4u);  // no temporary file left beside them
}

}  // namespace
}  // namespace harrowg9
