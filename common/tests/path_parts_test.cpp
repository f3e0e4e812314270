// Paths cut into root, folder, name and extension.
#include <gtest/gtest.h>

#include "common/path_parts.h"

namespace {

// The separator behind the root belongs to no part. The extension starts at the last dot of the
// last component only: a.tar.gz gives a.tar and gz, while the dot in Data.d leaves readme without
// an extension.
TEST(SplitPathPartsTest, CutsDriveAndNetworkPaths) {
  struct Case {
    const char* path;
    // When set, all that follows the root is the folder, even a last component that looks like a
    // file: C:\Data\Old\a.txt gives Data\Old\a.txt.
    bool folderOnly;
    PathParts expected;
  } cases[] = {
      {"C:\\Data\\a.txt", false, {"C:", "Data", "a", "txt"}},
      {"C:\\Data\\Old\\a.tar.gz", false, {"C:", "Data\\Old", "a.tar", "gz"}},
      {"C:\\a.txt", false, {"C:", "", "a", "txt"}},
      {"C:\\Data.d\\readme", false, {"C:", "Data.d", "readme", ""}},
      {"\\\\srv\\share\\Data\\a.txt", false, {"\\\\srv\\share", "Data", "a", "txt"}},
      {"\\\\srv\\share\\a.txt", false, {"\\\\srv\\share", "", "a", "txt"}},
      // Without the "\" after the share name the whole path is the root.
      {"\\\\srv\\share", false, {"\\\\srv\\share", "", "", ""}},
      {"\\\\srv", false, {"\\\\srv", "", "", ""}},
      {"C:\\Data\\Old\\a.txt", true, {"C:", "Data\\Old\\a.txt", "", ""}},
      {"\\\\srv\\share\\Data\\Old", true, {"\\\\srv\\share", "Data\\Old", "", ""}},
  };
  for (const Case& c : cases) {
    const PathParts parts = SplitPathParts(c.folderOnly, c.path);
    EXPECT_EQ(parts.root, c.expected.root) << c.path;
    EXPECT_EQ(parts.folder, c.expected.folder) << c.path;
    EXPECT_EQ(parts.name, c.expected.name) << c.path;
    EXPECT_EQ(parts.extension, c.expected.extension) << c.path;
  }
}

}  // namespace
