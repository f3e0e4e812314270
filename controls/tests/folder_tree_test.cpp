// The folder picker's tree over the test's virtual drives and shares, and the decisions of
// its OK and create buttons.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/path_queries.h"
#include "controls/choose_folder.h"
#include "controls/folder_tree.h"
#include "hgtest/test_root.h"
#include "host_log_capture.h"
#include "platform/base/drive_table.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_user_dirs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;
namespace fs = std::filesystem;

class FolderTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = hgtest::MakeTempDir("data");
    fs::create_directories(data + "/Data/a/b");
    fs::create_directories(data + "/Data/c");
    fs::create_directory_symlink(data + "/Data", data + "/Data/c/loop");
    const std::string docs = hgtest::MakeTempDir("docs");
    fs::create_directories(docs + "/x");
    ASSERT_EQ(DeclareVirtualDrive({data, DRIVE_FIXED, "DATA"}, 'D'), 'D');
    ASSERT_EQ(DeclareVirtualDrive({"", DRIVE_CDROM, ""}, 'F'), 'F');
    ASSERT_TRUE(DeclareVirtualShare("\\\\srv\\docs", {docs, DRIVE_REMOTE}));
  }
  void TearDown() override {
    RemoveVirtualDrive('D');
    RemoveVirtualDrive('F');
    RemoveVirtualShare("\\\\srv\\docs");
  }

  std::vector<std::string> Texts(int parent) const {
    std::vector<std::string> texts;
    for (int child : tree.Node(parent).children) texts.push_back(tree.Node(child).text);
    return texts;
  }
  bool Expanded(int node) const { return tree.Node(node).expanded; }

  std::string data;
  FolderTree tree;
};

TEST_F(FolderTreeTest, AFileSystemPathSelectsItsDeepestNodeWithEveryLevelExpanded) {
  struct Case {
    const char* path;
    const char* selected;  // nullptr: nothing
  };
  const Case cases[] = {
      {"d:\\data\\a\\b", "b"},   {"D:\\DATA\\A\\B\\", "b"}, {"d:\\data\\missing", "Data"},
      {"q:\\data", nullptr},   {"data\\a", nullptr},
      {"\\\\srv\\docs", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    tree.InsertPlacesNode();
    const int found = tree.SelectByFileSystemPath(c.path);
    if (!c.selected) {
      EXPECT_EQ(found, FolderTree::kNone);
      continue;
    }
    ASSERT_NE(found, FolderTree::kNone);
    EXPECT_EQ(tree.Node(found).text, c.selected);
    for (int node = found; node != FolderTree::kNone; node = tree.Node(node).parent) EXPECT_TRUE(Expanded(node));
  }
  tree.InsertPlacesNode();
  tree.SelectByFileSystemPath("q:\\x");
  EXPECT_TRUE(Expanded(tree.Root()));
  const int b = tree.SelectByFileSystemPath("d:\\data\\a\\b");
  EXPECT_EQ(tree.Node(b).path, "D:\\Data\\a\\b");
}

// Filling a folder adds nodes to the tree while the folder's own path is read for each: a
// folder with many subfolders makes the tree grow its storage on the way.
TEST_F(FolderTreeTest, EverySubfolderOfAWideFolderIsNamedByItsWholePath) {
  for (int n = 0; n < 3000; ++n) fs::create_directories(data + "/Data/wide/sub" + std::to_string(1000 + n));
  tree.InsertPlacesNode();
  const int wide = tree.SelectByFileSystemPath("d:\\data\\wide");
  ASSERT_NE(wide, FolderTree::kNone);
  tree.Expand(wide);
  ASSERT_EQ(tree.Node(wide).children.size(), 3000u);
  for (int child : tree.Node(wide).children)
    ASSERT_EQ(tree.Node(child).path, "D:\\Data\\wide\\" + tree.Node(child).text);
}

// The places as the desktop's chooser shows them: the home and the user's folders in it first,
// then "/" and the mounted volumes by label and mount point; no drive letter anywhere.
TEST_F(FolderTreeTest, TheTreeHoldsThePlacesAndEachNodeIsListedOnce) {
  const std::string home = HomeFolder();
  fs::create_directories(UserDirFolder("DOCUMENTS"));
  fs::create_directories(UserDirFolder("DESKTOP") + "/Notes");
  tree.InsertPlacesNode();
  tree.Expand(tree.Root());
  EXPECT_EQ(Texts(tree.Root()), (std::vector<std::string>{"Home", "Desktop", "Documents", "/", "DATA (" + data + ")"}));
  for (int place : tree.Node(tree.Root()).children) EXPECT_TRUE(tree.Node(place).hasChildren) << tree.Node(place).text;
  EXPECT_EQ(tree.Node(tree.Node(tree.Root()).children[0]).path, ToWindowsPath(home));
  EXPECT_EQ(tree.Node(tree.Node(tree.Root()).children[3]).path, ToWindowsPath("/"));

  const int data = tree.SelectByFileSystemPath("D:\\Data");
  tree.Expand(data);
  tree.Expand(data);
  EXPECT_EQ(Texts(data), (std::vector<std::string>{"a", "c"}));
  // A link to a folder is shown but not looked into until expanded by hand.
  const int c = tree.SelectByFileSystemPath("D:\\Data\\c");
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"loop"}));
  EXPECT_TRUE(tree.Node(tree.Node(c).children.front()).hasChildren);

  // A folder made later appears on refresh; one removed stays until the picker closes.
  fs::create_directory(this->data + "/Data/new");
  fs::remove_all(this->data + "/Data/a");
  tree.RefreshChildNodes(data);
  EXPECT_EQ(Texts(data), (std::vector<std::string>{"a", "c", "new"}));
}

// A path is found from the place that holds it most closely: a user's folder before the home,
// the home before "/"; a drive without its medium is no place.
TEST_F(FolderTreeTest, APathIsReachedFromTheClosestPlace) {
  const std::string documents = UserDirFolder("DOCUMENTS");
  fs::create_directories(documents + "/Letters");
  fs::create_directories(HomeFolder() + "/Projects");
  const struct {
    std::string path;
    std::string selected;
    std::string place;
  } cases[] = {
      {documents + "/Letters", "Letters", "Documents"},
      {HomeFolder() + "/Projects", "Projects", "Home"},
      {data + "/Data", "Data", "DATA (" + data + ")"},
  };
  for (const auto& c : cases) {
    tree.InsertPlacesNode();
    const int found = tree.SelectByFileSystemPath(ToWindowsPath(c.path));
    ASSERT_NE(found, FolderTree::kNone) << c.path;
    EXPECT_EQ(tree.Node(found).text, c.selected);
    EXPECT_EQ(tree.Node(tree.Node(found).parent).text, c.place) << c.path;
  }
  const int etc = tree.SelectByFileSystemPath(ToWindowsPath("/etc"));
  ASSERT_NE(etc, FolderTree::kNone);
  EXPECT_EQ(tree.Node(tree.Node(etc).parent).text, "/");
  EXPECT_FALSE(IsDriveReady("F:\\"));
  EXPECT_TRUE(IsDriveReady("D:\\"));
}

class ChooseFolderTest : public FolderTreeTest {
 protected:
  std::shared_ptr<ScriptedPrompter> prompter =
      std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scope{prompter};
};

TEST_F(ChooseFolderTest, OkTakesFoldersAsksBeforeMakingOneAndRefusesTheRest) {
  const std::string file = data + "/Data/file.txt";
  hgtest::WriteFile(file, "x");
  EXPECT_TRUE(AcceptTypedFolder(0, "D:\\Data\\a", false));
  EXPECT_TRUE(AcceptTypedFolder(0, "D:\\Data\\a", true));

  prompter->AnswerMessageBox(IDOK, "This folder " + data + "/New does not exist.");
  EXPECT_FALSE(AcceptTypedFolder(0, "D:\\New", false));

  prompter->AnswerMessageBox(IDNO, "This folder " + data + "/New/Deep does not exist.  Do you want to create it?");
  EXPECT_FALSE(AcceptTypedFolder(0, "D:\\New\\Deep", true));
  EXPECT_EQ(GetPathKind("D:\\New"), PATH_MISSING);

  prompter->AnswerMessageBox(IDYES);
  EXPECT_TRUE(AcceptTypedFolder(0, "D:\\New\\Deep", true));
  EXPECT_EQ(GetPathKind("D:\\New\\Deep"), PATH_FOLDER);

  prompter->AnswerMessageBox(IDOK, "Unable to create folder.  The specified '" + file + "' already exists as a file.");
  EXPECT_FALSE(AcceptTypedFolder(0, "D:\\Data\\file.txt", true));

  // A malformed path is not made somewhere else.
  prompter->AnswerMessageBox(IDYES);
  prompter->AnswerMessageBox(IDOK, "The folder '" + data + "/bad<name' could not be created");
  EXPECT_FALSE(AcceptTypedFolder(0, "D:\\bad<name", true));

  // A link to a folder is no choice.
  EXPECT_FALSE(AcceptTypedFolder(0, "D:\\Data\\c\\loop", true));
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
}

TEST_F(ChooseFolderTest, TheCreateButtonAppliesToValidMissingPathsOnly) {
  EXPECT_TRUE(CanCreateTypedFolder("D:\\Data\\new"));
  EXPECT_FALSE(CanCreateTypedFolder("D:\\Data\\a"));
  EXPECT_FALSE(CanCreateTypedFolder("D:\\Data\\a?"));
  EXPECT_FALSE(CanCreateTypedFolder("Data\\new"));
}

TEST_F(ChooseFolderTest, WithoutAWindowThePromptersAnswerIsTakenAndACancelIsLogged) {
  HostLogCapture log;
  prompter->AnswerFolder("D:\\Data");
  EXPECT_EQ(ChooseFolder(0, "Folder", "", false), "D:\\Data");
  prompter->CancelFolder();
  EXPECT_EQ(ChooseFolder(0, "Folder", "", false), "");
  EXPECT_NE(log.Text().find("no folder picker window"), std::string::npos);

  SetChooseFolderWindow([](const ChooseFolderRequest& request) {
    return request.createMode ? request.startFolder + "\\made" : request.title;
  });
  EXPECT_EQ(ChooseFolder(0, "Get Folder or Files", "D:\\Data", true), "D:\\Data\\made");
  EXPECT_EQ(ChooseFolder(0, "Folder", "", false), "Folder");
  SetChooseFolderWindow({});
}

}  // namespace
}  // namespace harrowg9
