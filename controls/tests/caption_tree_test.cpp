// The options tree from page captions: how a caption splits into levels, which nodes the pages
// give, and the order Ctrl+Tab walks them in.
#include <gtest/gtest.h>

#include "controls/caption_tree.h"

namespace harrowg9 {
namespace {

TEST(CaptionTree, SplitCaptionPathTakesTheFirstLevelAndKeepsEscapedSeparators) {
  struct Case {
    std::string path, level, rest;
  };
  const Case cases[] = {
      {"Backup::General", "Backup", "General"},
      {"General", "General", ""},
      {"Remote Backup::FTP Login", "Remote Backup", "FTP Login"},
      // One backslash keeps "::" in the level and is dropped.
      {"a\\::b::c", "a::b", "c"},
      // Two backslashes leave one at the level's end, and the "::" separates.
      {"a\\\\::b", "a\\", "b"},
      // Three: one backslash, then a kept "::".
      {"x\\\\\\::y", "x\\::y", ""},
      // A "::" at the very start is no separator.
      {"::a::b", "::a", "b"},
      {"a::b::c", "a", "b::c"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(CaptionTree::SplitCaptionPath(path), c.level) << c.path;
    EXPECT_EQ(path, c.rest) << c.path;
  }
}

TEST(CaptionTree, PagesHangBelowGroupingNodesMadeFromTheirCaptions) {
  CaptionTree tree;
  tree.Rebuild({"Backup::General", "Backup::Compression", "Remote Backup::FTP Login", "Event Log", "a\\::b::c"});

  const std::vector<int>& roots = tree.Children(CaptionTree::kRoot);
  ASSERT_EQ(roots.size(), 4u);
  const int backup = roots[0];
  EXPECT_EQ(tree.At(backup).text, "Backup");
  EXPECT_EQ(tree.At(backup).pageIndex, -1);
  ASSERT_EQ(tree.Children(backup).size(), 2u);
  EXPECT_EQ(tree.At(tree.Children(backup)[0]).text, "General");
  EXPECT_EQ(tree.At(tree.Children(backup)[0]).pageIndex, 0);
  EXPECT_EQ(tree.At(tree.Children(backup)[1]).pageIndex, 1);
  EXPECT_EQ(tree.At(roots[1]).text, "Remote Backup");
  EXPECT_EQ(tree.At(roots[1]).pageIndex, -1);
  EXPECT_EQ(tree.At(tree.Children(roots[1])[0]).pageIndex, 2);
  // A caption without "::" is a root node of its own page.
  EXPECT_EQ(tree.At(roots[2]).text, "Event Log");
  EXPECT_EQ(tree.At(roots[2]).pageIndex, 3);
  EXPECT_EQ(tree.At(roots[3]).text, "a::b");
  EXPECT_EQ(tree.NodeOfPage(2), tree.Children(roots[1])[0]);
}

TEST(CaptionTree, PagesWithOneCaptionShareANodeAndTheLaterPageWins) {
  CaptionTree tree;
  tree.Rebuild({"Backup::General", "Backup::General"});
  ASSERT_EQ(tree.NodeCount(), 2);
  EXPECT_EQ(tree.At(tree.Children(tree.Children(CaptionTree::kRoot)[0])[0]).pageIndex, 1);
  EXPECT_EQ(tree.NodeOfPage(0), CaptionTree::kRoot);
}

TEST(CaptionTree, NextAndPreviousWalkThePreOrderAndWrapAtBothEnds) {
  CaptionTree tree;
  tree.Rebuild({"A::B::C", "A::B::D", "A::E", "F", "G::H"});
  std::vector<std::string> forward;
  int node = CaptionTree::kRoot;
  for (int step = 0; step < tree.NodeCount() + 1; ++step) forward.push_back(tree.At(node = tree.Next(node)).text);
  EXPECT_EQ(forward, (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "A"}));

  std::vector<std::string> backward;
  node = tree.Children(CaptionTree::kRoot)[0];
  for (int step = 0; step < tree.NodeCount(); ++step) backward.push_back(tree.At(node = tree.Previous(node)).text);
  EXPECT_EQ(backward, (std::vector<std::string>{"H", "G", "F", "E", "D", "C", "B", "A"}));
}

}  // namespace
}  // namespace harrowg9
