// Picking a folder through the prompter: what the picker is asked, what reaches the caller's
// buffer, and which folders OK may take.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controls/browse_for_folder.h"
#include "hgtest/test_root.h"
#include "platform/base/current_directory.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_special_folders.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;

// The buffer starts with "old" so that a test expecting an empty string proves that the call
// cleared it. The scope is built from the prompter and therefore has to be declared after it.
class BrowseForFolderTest : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedPrompter> prompter =
      std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scope{prompter};
  char buffer[518] = "old";
};

// 259 is one byte below the limit, and the second call has enough size but no buffer. The last
// check shows that both fail before the user would see a picker.
TEST_F(BrowseForFolderTest, ABufferBelow260BytesIsRefusedWithoutAsking) {
  EXPECT_FALSE(BrowseForFolder(0, "", CSIDL_DRIVES, "Select Drive", buffer, 259));
  EXPECT_FALSE(BrowseForFolder(0, "", CSIDL_DRIVES, "Select Drive", nullptr, 518));
  EXPECT_TRUE(prompter->Asked().empty());
}

// The answers are used up in the order they were queued. The cancelled call finds the buffer still
// holding the first choice, so the empty string at the end shows that an old path does not survive
// a cancel.
TEST_F(BrowseForFolderTest, TheChoiceFillsTheBufferAndCancelLeavesItEmpty) {
  prompter->AnswerFolder("D:\\");
  prompter->CancelFolder();
  ASSERT_TRUE(BrowseForFolder(7, "", CSIDL_DRIVES, "Select Drive", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "D:\\");
  EXPECT_FALSE(BrowseForFolder(7, "", 0, "Please select a folder.", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");

  const auto asked = prompter->Asked();
  ASSERT_EQ(asked.size(), 2u);
  const auto& drives = std::get<FolderPickRequest>(asked[0].request);
  EXPECT_EQ(drives.owner, 7u);
  EXPECT_EQ(drives.title, "Select Drive");
  // Both roots are the drive list, and with a root there is no start folder.
  EXPECT_EQ(drives.rootFolder, "");
  EXPECT_EQ(drives.startFolder, "");
  EXPECT_TRUE(drives.canChoose);
  EXPECT_EQ(std::get<FolderPickRequest>(asked[1].request).rootFolder, "");
}

// Here -1 stands for no root. Both picks are cancelled and their results ignored, because only the
// start folder in each request matters.
TEST_F(BrowseForFolderTest, WithoutRootOrStartFolderThePickerStartsInTheCurrentFolder) {
  prompter->CancelFolder();
  prompter->CancelFolder();
  BrowseForFolder(0, nullptr, -1, "", buffer, sizeof buffer);
  BrowseForFolder(0, "E:\\Data", -1, "", buffer, sizeof buffer);
  const auto asked = prompter->Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(std::get<FolderPickRequest>(asked[0].request).startFolder, GetCurrentDirectory());
  EXPECT_EQ(std::get<FolderPickRequest>(asked[1].request).startFolder, "E:\\Data");
}

TEST_F(BrowseForFolderTest, APathLongerThanTheBufferIsRefusedNotCut) {
  // Three characters of drive and 514 of name make 517, which with the terminating zero fills the
  // 518 bytes exactly. One more letter no longer fits.
  const std::string fits = "D:\\" + std::string(sizeof buffer - 4, 'f');
  const std::string tooLong = fits + "g";
  prompter->AnswerFolder(tooLong);
  prompter->AnswerFolder(fits);
  // The user's answer is dropped as a whole: the call fails and the buffer is empty, so a caller
  // cannot mistake a shortened path for a real folder.
  EXPECT_FALSE(BrowseForFolder(0, "", CSIDL_DRIVES, "Select Drive", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  ASSERT_TRUE(BrowseForFolder(0, "", CSIDL_DRIVES, "Select Drive", buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), fits);
}

// Uses real folders on disk, since a link can only be told from its target there. The link is
// refused although the folder it points to is accepted, and the empty string stands for an item
// without a path.
TEST(BrowsedFolderCanBeChosen, FoldersCanLinksToFoldersAndPathlessItemsCannot) {
  const std::string dir = hgtest::MakeTempDir("pick");
  std::filesystem::create_directory(dir + "/real");
  std::filesystem::create_directory_symlink(dir + "/real", dir + "/link");
  EXPECT_TRUE(BrowsedFolderCanBeChosen(ToWindowsPath(dir + "/real")));
  EXPECT_FALSE(BrowsedFolderCanBeChosen(ToWindowsPath(dir + "/link")));
  EXPECT_FALSE(BrowsedFolderCanBeChosen(""));
}

}  // namespace
}  // namespace harrowg9
