// The multiple-folder choice's tree over the test's home, virtual drives and shares: the places
// it shows, navigating, remembered shares and ticking whole branches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "controls/custom_unc_roots.h"
#include "controls/folder_selection.h"
#include "controls/folder_selection_tree.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_user_dirs.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;
namespace fs = std::filesystem;

// The drives, shares and remembered roots used here live outside the fixture object, so SetUp and
// TearDown have to put them in order around each test.
class FolderSelectionTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryKey("Brindlecot");
    SetProfileName("Harrowgleam\\9.00");
    data = hgtest::MakeTempDir("data");
    for (const char* folder : {"/Work/Reports/2024", "/Work/Mail", "/Archive"}) fs::create_directories(data + folder);
    // The link points back to its own grandparent, so a walk that followed it would never end. Its
    // name also sorts after 2024, which the ticking test relies on when it takes the last child of
    // Reports.
    fs::create_directory_symlink(data + "/Work", data + "/Work/Reports/back");
    docs = hgtest::MakeTempDir("docs");
    fs::create_directories(docs + "/x");
    ASSERT_EQ(DeclareVirtualDrive({data, DRIVE_FIXED, "DATA"}, 'D'), 'D');
    // The empty path stands for a drive without a medium; the tree must leave it out of its roots.
    ASSERT_EQ(DeclareVirtualDrive({"", DRIVE_CDROM, ""}, 'F'), 'F');
    ASSERT_EQ(DeclareVirtualDrive({hgtest::MakeTempDir("stick"), DRIVE_REMOVABLE, "STICK"}, 'G'), 'G');
    ASSERT_TRUE(DeclareVirtualShare("\\\\srv\\docs", {docs, DRIVE_REMOTE}));
    // The list is reached by reference and outlives a test, so shares remembered by an earlier one
    // are dropped here.
    CustomUncRoots().clear();
  }
  // Z is declared by one test only, but it is removed after each so that a failed assertion there
  // cannot leave it behind. The share added by the remembered-shares test is removed by that test
  // itself.
  void TearDown() override {
    for (char letter : {'D', 'F', 'G', 'Z'}) RemoveVirtualDrive(letter);
    RemoveVirtualShare("\\\\srv\\docs");
  }

  // Keeps the tree's own order, which the tests check through the first and last names.
  std::vector<std::string> RootNames(const FolderSelectionTree& tree) const {
    std::vector<std::string> names;
    for (int root : tree.Roots()) names.push_back(tree.Node(root).name);
    return names;
  }
  int RootNamed(const FolderSelectionTree& tree, const std::string& name) const {
    for (int root : tree.Roots())
      if (tree.Node(root).name == name) return root;
    return FolderSelectionTree::kNone;
  }
  // Climbs until a node has a negative parent, which marks a root; a root passed in is returned as
  // it is.
  int RootOf(const FolderSelectionTree& tree, int node) const {
    while (tree.Node(node).parent >= 0) node = tree.Node(node).parent;
    return node;
  }
  std::string DataName() const { return "DATA (" + data + ")"; }

  std::string data;
  std::string docs;
  // Messages from the prompter become test failures, so a dialog that no test has scripted an
  // answer for does not go unnoticed.
  std::shared_ptr<ScriptedPrompter> prompter =
      std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  // Has to stay below prompter: members are initialised in order of declaration, and this one
  // takes the finished pointer.
  ScopedPrompter scope{prompter};
};

// The places as the desktop's chooser shows them: the home and the user's folders first, then
// "/" and the volumes with a medium by label and mount point; no drive letter anywhere.
TEST_F(FolderSelectionTreeTest, TheRootsAreThePlacesAndOpeningGoesToTheFolderSelectedLastReadingEachLevelOnce) {
  fs::create_directories(UserDirFolder("DOCUMENTS"));
  // Written in lower case on purpose: Open must find the folder regardless of case, and the stored
  // string is expected afterwards with the spelling on disk.
  WriteProfileString("Add", "Folder Path", "d:\\work\\reports");
  FolderSelectionTree tree;
  const int reports = tree.Open(0);
  const std::vector<std::string> roots = RootNames(tree);
  ASSERT_GE(roots.size(), 5u);
  EXPECT_EQ(roots.front(), "Home");
  EXPECT_NE(std::find(roots.begin(), roots.end(), "Documents"), roots.end());
  // The CD drive holds no disc, so it is left out.
  EXPECT_EQ(std::vector<std::string>(roots.end() - 3, roots.end()),
            (std::vector<std::string>{"/", DataName(), "STICK (" + ToPosixPath("G:\\") + ")"}));
  // A colon would betray a drive letter, since the names are meant to show labels and mount points
  // only.
  for (const std::string& name : roots) EXPECT_EQ(name.find(':'), std::string::npos) << name;
  EXPECT_EQ(tree.GetNodePath(tree.Roots().front()), ToWindowsPath(HomeFolder()));

  ASSERT_GE(reports, 0);
  EXPECT_EQ(tree.GetNodePath(reports), "D:\\Work\\Reports");
  EXPECT_EQ(GetProfileString("Add", "Folder Path"), "D:\\Work\\Reports");
  // Starts at the selected folder itself, so it too must be expanded and not just its ancestors.
  for (int node = reports; node >= 0; node = tree.Node(node).parent) EXPECT_TRUE(tree.Node(node).expanded);
  EXPECT_EQ(tree.Node(tree.Node(reports).parent).image, kExpandedFolderImage);
  // One listing each for D:\, Work and Reports. Going on to 2024 reads only that folder and makes
  // it four; the levels above are taken from what was already read.
  EXPECT_EQ(tree.ListingCount(), 3u);
  EXPECT_EQ(tree.NavigateToPath(0, "D:\\WORK\\reports\\2024"), tree.Node(reports).children.front());
  EXPECT_EQ(tree.ListingCount(), 4u);
  // A missing folder stops the walk where it is.
  EXPECT_EQ(tree.NavigateToPath(0, "D:\\Work\\Gone\\x"), tree.Node(reports).parent);
  // Work had been listed before, so finding that it holds no Gone costs no further reading, and
  // the walk ends on Work.
  EXPECT_EQ(tree.ListingCount(), 4u);
  // An empty folder loses its expand button once read.
  const int year = tree.Node(reports).children.front();
  EXPECT_FALSE(tree.Node(year).hasButton);
}

// A path is found from the root that holds it most closely: a user's folder before the home,
// the home before "/".
TEST_F(FolderSelectionTreeTest, APathIsReachedFromTheClosestPlace) {
  const std::string documents = UserDirFolder("DOCUMENTS");
  fs::create_directories(documents + "/Letters");
  fs::create_directories(HomeFolder() + "/Projects");
  FolderSelectionTree tree;
  tree.Open(0);
  // Several roots can hold the same path. Letters lies below Documents, Home and "/" alike, and
  // must be reached through Documents; "/etc" has only "/" to start from.
  const struct {
    std::string path;
    std::string selected;
    std::string root;
  } cases[] = {
      {documents + "/Letters", "Letters", "Documents"},
      {HomeFolder() + "/Projects", "Projects", "Home"},
      {data + "/Work/Mail", "Mail", DataName()},
      {"/etc", "etc", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const int found = tree.NavigateToPath(0, ToWindowsPath(c.path));
    ASSERT_GE(found, 0);
    EXPECT_EQ(tree.Node(found).name, c.selected);
    EXPECT_EQ(tree.Node(RootOf(tree, found)).name, c.root);
    EXPECT_EQ(tree.GetNodePath(found), ToWindowsPath(c.path));
  }
  EXPECT_EQ(tree.NavigateToPath(0, "Q:\\x"), FolderSelectionTree::kNone);
}

TEST_F(FolderSelectionTreeTest, SharesAreAddedOnceMappedDrivesPreferredAndUnreachableOnesRefused) {
  FolderSelectionTree tree;
  tree.Open(0);
  // The share is no root yet: navigating to a folder in it adds the share as the last root and
  // then walks down to x.
  const int x = tree.NavigateToPath(0, "\\\\srv\\docs\\x");
  ASSERT_GE(x, 0);
  EXPECT_EQ(tree.GetNodePath(x), "\\\\srv\\docs\\x");
  EXPECT_EQ(RootNames(tree).back(), "\\\\srv\\docs");
  EXPECT_EQ(tree.Node(tree.Roots().back()).image, kNetworkDriveImage);
  const std::size_t rootCount = tree.Roots().size();
  // Share names are compared without regard to case, so this finds the existing root and adds
  // none.
  EXPECT_EQ(tree.NavigateToPath(0, "\\\\SRV\\docs"), tree.Roots().back());
  EXPECT_EQ(tree.Roots().size(), rootCount);
  EXPECT_EQ(CustomUncRoots(), std::vector<std::string>{"\\\\srv\\docs"});
  // A server name without a share cannot become a root, and it is refused without a message box.
  EXPECT_EQ(tree.NavigateToPath(0, "\\\\srv"), FolderSelectionTree::kNone);

  // The message names only the server and share, although the path asked for goes on to y. The
  // answer must be scripted before the call that shows the box.
  prompter->AnswerMessageBox(IDOK, "UNC name:\n\n\\\\gone\\share\n\ndoes not refer to a valid drive.");
  EXPECT_EQ(tree.NavigateToPath(0, "\\\\gone\\share\\y"), FolderSelectionTree::kNone);
  EXPECT_EQ(tree.Roots().size(), rootCount);

  ASSERT_TRUE(DeclareVirtualDrive({docs, DRIVE_REMOTE, "DOCS"}, 'Z'));
  // Without the share name in the drive's entry nothing would tie Z to the share, although both
  // lead to the same folder.
  ASSERT_TRUE(UpdateDrive('Z', [](DriveEntry& entry) { entry.share = "\\\\srv\\docs"; }));
  // Passing true makes the tree prefer a mapped drive: the same UNC path that gave a share root
  // above now ends at Z:\x.
  FolderSelectionTree mapped(true);
  mapped.Open(0);
  const int viaDrive = mapped.NavigateToPath(0, "\\\\srv\\docs\\x");
  ASSERT_GE(viaDrive, 0);
  EXPECT_EQ(mapped.GetNodePath(viaDrive), "Z:\\x");
  EXPECT_EQ(mapped.Node(RootOf(mapped, viaDrive)).name, "DOCS (" + docs + ")");
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
}

TEST_F(FolderSelectionTreeTest, RememberedSharesComeFromTheProfileSortedAndAreCappedOldestFirst) {
  // The slots have gaps, hold one unreachable share and name one share twice in different case.
  // Loading must skip the gaps and the unreachable one, keep a single spelling of the duplicate
  // and sort the rest, so slot 5 comes out ahead of slot 0.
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

  // One share is already remembered, so thirty more make 31 and push out the oldest, leaving 0 to
  // 29. Added shares keep their order of arrival: sorted as text, the last would be 9 and not 29.
  for (int i = 0; i < 30; ++i) AddCustomUncRoot("\\\\s\\" + std::to_string(i));
  EXPECT_EQ(CustomUncRoots().size(), kMaxCustomUncRoots);
  EXPECT_EQ(CustomUncRoots().front(), "\\\\s\\0");
  EXPECT_EQ(CustomUncRoots().back(), "\\\\s\\29");
}

TEST_F(FolderSelectionTreeTest, ShiftTickingADriveTicksEveryFolderAndStopsAtLinks) {
  FolderSelectionTree tree;
  tree.Open(0);
  const int drive = RootNamed(tree, DataName());
  ASSERT_GE(drive, 0);
  // The second argument stands for Shift. Ticking the branch has to read folders that were never
  // opened, since only ticked nodes can show up in the result.
  tree.ToggleTick(drive, true);

  std::vector<std::string> expected{"D:\\"};
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (!entry.is_directory()) continue;  // a link to a folder counts: it is ticked itself
    // Cuts off the temporary folder and puts the drive in its place: the entry for /Work/Mail
    // becomes D:\Work\Mail once the slashes are turned.
    std::string path = "D:" + entry.path().string().substr(data.size());
    std::replace(path.begin(), path.end(), '/', '\\');
    expected.push_back(path);
  }
  std::vector<std::string> ticked = tree.TickedPaths();
  // The two walks need not visit folders in the same order, so both lists are sorted before the
  // comparison.
  std::sort(expected.begin(), expected.end());
  std::sort(ticked.begin(), ticked.end());
  EXPECT_EQ(ticked, expected);
  const int reports = tree.NavigateToPath(0, "D:\\Work\\Reports");
  const int link = tree.Node(reports).children.back();
  EXPECT_TRUE(tree.Node(link).isLink);
  // The link was ticked without its content being read, which is what ends the walk at the cycle.
  EXPECT_FALSE(tree.Node(link).listed);

  // Without Shift only the node itself changes; with it the whole branch is cleared again.
  tree.ToggleTick(reports, false);
  EXPECT_FALSE(tree.Node(reports).ticked);
  EXPECT_TRUE(tree.Node(link).ticked);
  // Reports is unticked by now but the drive is still ticked. The whole branch takes the drive's
  // new state, unticked; flipping each node by itself would tick Reports again.
  tree.ToggleTick(drive, true);
  EXPECT_TRUE(tree.TickedPaths().empty());
}

// A user's folder is a root of its own and a folder of the home: ticked in both it is one source.
TEST_F(FolderSelectionTreeTest, AFolderTickedFromTwoPlacesIsChosenOnce) {
  const std::string documents = UserDirFolder("DOCUMENTS");
  fs::create_directories(documents);
  FolderSelectionTree tree;
  tree.Open(0);
  const int place = RootNamed(tree, "Documents");
  const int home = RootNamed(tree, "Home");
  ASSERT_GE(place, 0);
  ASSERT_GE(home, 0);
  // Home must be expanded before its children are searched, because the second Documents node is
  // looked up among them by name.
  tree.Expand(home);
  const std::vector<int>& inHome = tree.Node(home).children;
  const auto folder =
      std::find_if(inHome.begin(), inHome.end(), [&](int node) { return tree.Node(node).name == "Documents"; });
  ASSERT_NE(folder, inHome.end());
  // These are two separate nodes with ticks of their own, so both calls are needed to set up the
  // duplicate; it is merged by path when the ticked paths are collected.
  tree.ToggleTick(place, false);
  tree.ToggleTick(*folder, false);
  EXPECT_EQ(tree.TickedPaths(), std::vector<std::string>{ToWindowsPath(documents)});
}

TEST_F(FolderSelectionTreeTest, WithoutAWindowNothingIsChosen) {
  // The result is nullopt and not an empty list, so a caller has to test for it before using the
  // folders.
  EXPECT_EQ(SelectMultipleFolders({0, "*.*", false}), std::nullopt);
}

}  // namespace
}  // namespace harrowg9
