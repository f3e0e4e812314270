// The multiple-folder choice's tree over the test's virtual drives and shares: navigating,
// remembered shares and ticking whole branches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "harrowg9/controls/custom_unc_roots.h"
#include "harrowg9/controls/folder_selection.h"
#include "harrowg9/controls/folder_selection_tree.h"
#include "harrowg9/core/program_log.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;
namespace fs = std::filesystem;

// Each test gets its own temp directories behind D: (fixed) and G: (removable), an F: CD drive
// without a disc, and the share \\srv\docs. The drive table, the share table and the list of
// custom roots outlive a single test, so set-up and tear-down both put them in order.
class FolderSelectionTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryKey("Brindlecot");
    SetProfileName("Harrowgleam\\9.00");
    data = hgtest::MakeTempDir("data");
    for (const char* folder : {"/Work/Reports/2024", "/Work/Mail", "/Archive"}) fs::create_directories(data + folder);
    // The link leads back to its own ancestor, so a walk that followed it would go round in
    // circles. Its name sorts after "2024", which lets the tests take 2024 as the first child of
    // Reports and the link as the last.
    fs::create_directory_symlink(data + "/Work", data + "/Work/Reports/back");
    docs = hgtest::MakeTempDir("docs");
    fs::create_directories(docs + "/x");
    // Asking for a fixed letter and comparing the returned one stops the test early if the drive
    // did not land where the paths below expect it.
    ASSERT_EQ(DeclareVirtualDrive({data, DRIVE_FIXED, "DATA"}, 'D'), 'D');
    ASSERT_EQ(DeclareVirtualDrive({"", DRIVE_CDROM, ""}, 'F'), 'F');
    ASSERT_EQ(DeclareVirtualDrive({hgtest::MakeTempDir("stick"), DRIVE_REMOVABLE, "STICK"}, 'G'), 'G');
    ASSERT_TRUE(DeclareVirtualShare("\\\\srv\\docs", {docs, DRIVE_REMOTE}));
    CustomUncRoots().clear();
  }
  void TearDown() override {
    // Z: is declared by the share test alone, but goes here so that it is removed even when that
    // test stops at a failed ASSERT.
    for (char letter : {'D', 'F', 'G', 'Z'}) RemoveVirtualDrive(letter);
    RemoveVirtualShare("\\\\srv\\docs");
  }

  // Keeps the order of Roots(), so that callers can check sorting and what stands last.
  std::vector<std::string> RootNames(const FolderSelectionTree& tree) const {
    std::vector<std::string> names;
    for (int root : tree.Roots()) names.push_back(tree.Node(root).name);
    return names;
  }

  std::string data;
  std::string docs;
  // Whatever the prompter reports through this callback fails the test. It must be declared before
  // scope, which is initialised from it.
  std::shared_ptr<ScriptedPrompter> prompter =
      std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scope{prompter};
};

TEST_F(FolderSelectionTreeTest, OpeningGoesToTheFolderSelectedLastReadingEachLevelOnce) {
  // Stored in lower case on purpose: the tree has to find the folder regardless of case and write
  // the path back as it is spelled on disk.
  WriteProfileString("Add", "Folder Path", "d:\\work\\reports");
  FolderSelectionTree tree;
  const int reports = tree.Open(0);
  // The CD drive holds no disc, so it is left out.
  const std::vector<std::string> roots = RootNames(tree);
  EXPECT_NE(std::find(roots.begin(), roots.end(), "D:"), roots.end());
  EXPECT_NE(std::find(roots.begin(), roots.end(), "G:"), roots.end());
  EXPECT_EQ(std::find(roots.begin(), roots.end(), "F:"), roots.end());
  EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));

  ASSERT_GE(reports, 0);
  EXPECT_EQ(tree.GetNodePath(reports), "D:\\Work\\Reports");
  EXPECT_EQ(GetProfileString("Add", "Folder Path"), "D:\\Work\\Reports");
  // Climbs from Reports through Work to D:, whose negative parent ends the loop.
  for (int node = reports; node >= 0; node = tree.Node(node).parent) EXPECT_TRUE(tree.Node(node).expanded);
  EXPECT_EQ(tree.Node(tree.Node(reports).parent).image, kExpandedFolderImage);
  // One listing each for D:, Work and Reports, the three levels opened on the way.
  EXPECT_EQ(tree.ListingCount(), 3u);
  // The levels above are already read, so this walk adds just the listing of 2024: 3 becomes 4.
  EXPECT_EQ(tree.NavigateToPath(0, "D:\\WORK\\reports\\2024"), tree.Node(reports).children.front());
  EXPECT_EQ(tree.ListingCount(), 4u);
  // A missing folder stops the walk where it is.
  EXPECT_EQ(tree.NavigateToPath(0, "D:\\Work\\Gone\\x"), tree.Node(reports).parent);
  // Gone is looked up among the children of Work read earlier, so the failed walk costs no
  // listing.
  EXPECT_EQ(tree.ListingCount(), 4u);
  // An empty folder loses its expand button once read.
  const int year = tree.Node(reports).children.front();
  EXPECT_FALSE(tree.Node(year).hasButton);
}

TEST_F(FolderSelectionTreeTest, SharesAreAddedOnceMappedDrivesPreferredAndUnreachableOnesRefused) {
  FolderSelectionTree tree;
  tree.Open(0);
  // The share is not among the roots yet; navigating to a path on it adds it as a root and then
  // goes down to x.
  const int x = tree.NavigateToPath(0, "\\\\srv\\docs\\x");
  ASSERT_GE(x, 0);
  EXPECT_EQ(tree.GetNodePath(x), "\\\\srv\\docs\\x");
  EXPECT_EQ(RootNames(tree).back(), "\\\\srv\\docs");
  EXPECT_EQ(tree.Node(tree.Roots().back()).image, kNetworkDriveImage);
  const std::size_t rootCount = tree.Roots().size();
  // The same share in other case must lead to the existing root, with no second entry in the tree
  // or the remembered list.
  EXPECT_EQ(tree.NavigateToPath(0, "\\\\SRV\\docs"), tree.Roots().back());
  EXPECT_EQ(tree.Roots().size(), rootCount);
  EXPECT_EQ(CustomUncRoots(), std::vector<std::string>{"\\\\srv\\docs"});
  // A server name without a share is no folder that can be opened.
  EXPECT_EQ(tree.NavigateToPath(0, "\\\\srv"), FolderSelectionTree::kNone);

  // The message names the share alone, without the \y below it.
  prompter->AnswerMessageBox(IDOK, "UNC name:\n\n\\\\gone\\share\n\ndoes not refer to a valid drive.");
  EXPECT_EQ(tree.NavigateToPath(0, "\\\\gone\\share\\y"), FolderSelectionTree::kNone);
  EXPECT_EQ(tree.Roots().size(), rootCount);

  ASSERT_TRUE(DeclareVirtualDrive({docs, DRIVE_REMOTE, "DOCS"}, 'Z'));
  ASSERT_TRUE(UpdateDrive('Z', [](DriveEntry& entry) { entry.share = "\\\\srv\\docs"; }));
  // With true the tree prefers a mapped drive: Z: stands for \\srv\docs, so the share's x is
  // reached as Z:\x.
  FolderSelectionTree mapped(true);
  mapped.Open(0);
  const int viaDrive = mapped.NavigateToPath(0, "\\\\srv\\docs\\x");
  ASSERT_GE(viaDrive, 0);
  EXPECT_EQ(mapped.GetNodePath(viaDrive), "Z:\\x");
  // No answer left over means that the message about \\gone\share was really shown.
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
}

TEST_F(FolderSelectionTreeTest, RememberedSharesComeFromTheProfileSortedAndAreCappedOldestFirst) {
  // The numbers have gaps, slot 1 names a share that does not exist and slot 29 repeats slot 0 in
  // other case. Loading passes over the gaps, drops the unreachable share and the duplicate, keeps
  // the first spelling and sorts the rest.
  WriteProfileString("Settings", "CustomPath0", "\\\\srv\\docs");
  WriteProfileString("Settings", "CustomPath1", "\\\\gone\\share");
  WriteProfileString("Settings", "CustomPath29", "\\\\SRV\\docs");
  ASSERT_TRUE(DeclareVirtualShare("\\\\alpha\\b", {docs, DRIVE_REMOTE}));
  WriteProfileString("Settings", "CustomPath5", "\\\\alpha\\b");
  LoadCustomUncRoots();
  EXPECT_EQ(CustomUncRoots(), (std::vector<std::string>{"\\\\alpha\\b", "\\\\srv\\docs"}));

  // A remembered share that went away is dropped at the next opening.
  RemoveVirtualShare("\\\\alpha\\b");
  FolderSelectionTree tree;
  tree.Open(0);
  EXPECT_EQ(RootNames(tree).back(), "\\\\srv\\docs");
  EXPECT_EQ(CustomUncRoots(), std::vector<std::string>{"\\\\srv\\docs"});

  // One remembered share and 30 new ones make 31, one over the cap, so \\srv\docs as the oldest
  // goes. New entries are appended unsorted: sorted as text, \\s\9 would come last.
  for (int i = 0; i < 30; ++i) AddCustomUncRoot("\\\\s\\" + std::to_string(i));
  EXPECT_EQ(CustomUncRoots().size(), kMaxCustomUncRoots);
  EXPECT_EQ(CustomUncRoots().front(), "\\\\s\\0");
  EXPECT_EQ(CustomUncRoots().back(), "\\\\s\\29");
}

TEST_F(FolderSelectionTreeTest, ShiftTickingADriveTicksEveryFolderAndStopsAtLinks) {
  FolderSelectionTree tree;
  tree.Open(0);
  const std::vector<std::string> roots = RootNames(tree);
  // Looked up by name, since the position of D: depends on which other drives are present.
  const int drive = tree.Roots()[static_cast<std::size_t>(std::find(roots.begin(), roots.end(), "D:") - roots.begin())];
  tree.ToggleTick(drive, true);

  // The expected paths come from the disk itself. The iterator does not descend into linked
  // folders by default, while is_directory() follows the link, so "back" is listed once and
  // nothing below it. With the cut at data.size(), data + "/Work/Mail" becomes D:\Work\Mail.
  std::vector<std::string> expected{"D:"};
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (!entry.is_directory()) continue;  // a link to a folder counts: it is ticked itself
    std::string path = "D:" + entry.path().string().substr(data.size());
    std::replace(path.begin(), path.end(), '/', '\\');
    expected.push_back(path);
  }
  std::vector<std::string> ticked = tree.TickedPaths();
  // Directory iteration has no fixed order, so both lists are sorted before they are compared.
  std::sort(expected.begin(), expected.end());
  std::sort(ticked.begin(), ticked.end());
  EXPECT_EQ(ticked, expected);
  const int reports = tree.NavigateToPath(0, "D:\\Work\\Reports");
  const int link = tree.Node(reports).children.back();
  EXPECT_TRUE(tree.Node(link).isLink);
  // Ticked but never read: this is what keeps the branch walk from running in circles.
  EXPECT_FALSE(tree.Node(link).listed);

  // Without Shift only the node itself changes; with it the whole branch is cleared again.
  tree.ToggleTick(reports, false);
  EXPECT_FALSE(tree.Node(reports).ticked);
  EXPECT_TRUE(tree.Node(link).ticked);
  // The drive is still ticked, so this clears the branch. Reports, already unticked, must take the
  // drive's new state and not be flipped back on.
  tree.ToggleTick(drive, true);
  EXPECT_TRUE(tree.TickedPaths().empty());
}

TEST_F(FolderSelectionTreeTest, WithoutAWindowNothingIsChosen) {
  EXPECT_EQ(SelectMultipleFolders({0, "*.*", false}), std::nullopt);
}

}  // namespace
}  // namespace harrowg9
