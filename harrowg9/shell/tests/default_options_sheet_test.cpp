// Moving a program folder: a target inside the folder being copied is refused.
#include <gtest/gtest.h>

#include "harrowg9/shell/default_options_sheet.h"

namespace harrowg9 {
namespace {

// Runs FolderIsWithin over pairs of folder and container: equal paths count as within, letter case
// and a trailing backslash on the container make no difference, Scripts2 is not inside Scripts
// although its text begins the same, and an empty container holds nothing.
TEST(DefaultOptionsSheet, AFolderIsWithinItselfAndItsSubfoldersOnlyWithoutRegardToCase) {
  const struct {
    const char* folder;
    const char* container;
    bool within;
  } cases[] = {
      {"C:\\Data\\Scripts", "C:\\Data\\Scripts", true},
      {"C:\\Data\\Scripts\\New", "C:\\Data\\Scripts", true},
      {"c:\\data\\scripts\\new", "C:\\Data\\Scripts\\", true},
      {"C:\\Data\\Scripts2", "C:\\Data\\Scripts", false},
      {"C:\\Data", "C:\\Data\\Scripts", false},
      {"D:\\Scripts", "C:\\Data\\Scripts", false},
      {"C:\\Anything", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderIsWithin(c.folder, c.container), c.within) << c.folder << " in " << c.container;
}

}  // namespace
}  // namespace harrowg9
