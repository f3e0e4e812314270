/*
 * Checks how a filter string separated by bars is split into descriptions with pattern lists, and
 * when a default extension is appended to a file name.
 */
#include "platform/ui/file_dialog.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FileDialogTest, FilterPairsEndAtTheEmptyDescription) {
  // The double bar leaves an empty description where a third pair would start, so parsing stops
  // and the "ignored" pair never appears.
  const auto filters = ParseFileFilter("Text files (*.txt)|*.txt|All files (*.*)|*.*||ignored|*.x|");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].description, "Text files (*.txt)");
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.txt"}));
  EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.*"}));
}

TEST(FileDialogTest, FilterWithOneTrailingSeparatorAndPatternLists) {
  const auto filters = ParseFileFilter(
      "Programs (*.EXE *.COM *.PIF *.BAT)|*.exe;*.com;*.pif;*bat|All files (*.*)|*.*|");
  ASSERT_EQ(filters.size(), 2u);
  // Patterns are split at semicolons but otherwise kept as written, so "*bat" gains no dot.
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.exe", "*.com", "*.pif", "*bat"}));
  EXPECT_EQ(filters[1].description, "All files (*.*)");
}

TEST(FileDialogTest, MalformedFiltersLoseOnlyTheBrokenPair) {
  EXPECT_TRUE(ParseFileFilter("").empty());
  EXPECT_TRUE(ParseFileFilter("Just a description").empty());
  // A pair with an empty pattern is dropped; the text after it still counts, unterminated.
  const auto filters = ParseFileFilter("Empty pattern||Images|*.png;;*.jpg");
  // Here the double bar stands where a pattern is expected, so it costs one pair instead of ending
  // the list. The empty entry between the two semicolons is skipped as well.
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].description, "Images");
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.png", "*.jpg"}));
}

TEST(FileDialogTest, DefaultExtensionOnlyForNamesWithout) {
  EXPECT_EQ(WithDefaultExtension("C:\\data\\report", "txt"), "C:\\data\\report.txt");
  EXPECT_EQ(WithDefaultExtension("C:\\data\\report.log", "txt"), "C:\\data\\report.log");
  // Only a dot after the last backslash counts as an extension.
  EXPECT_EQ(WithDefaultExtension("C:\\my.folder\\report", "txt"), "C:\\my.folder\\report.txt");
  EXPECT_EQ(WithDefaultExtension("report", ""), "report");
}

}  // namespace
}  // namespace platform
