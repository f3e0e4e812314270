// The ZIP engine's status, progress and naming callbacks of a backup, called as the engine
// calls them.
#include <gtest/gtest.h>

#include <cstring>

#include "backup_fixture.h"
#include "harrowg9/engine/item_naming.h"
#include "harrowg9/engine/zip_progress_callbacks.h"

namespace harrowg9 {
namespace {

using ZipCallbacksTest = BackupTest;

// The numbers are read out of the engine's text: "Adding 5 of 120" gives item 5 and a total of
// 120. The first total stays, so the later "6 of 999" moves the item to 6 and leaves 120 in place.
TEST_F(ZipCallbacksTest, ItemTextsSetTheItemAlwaysAndTheTotalOnce) {
  EXPECT_EQ(ZipMessageCallback("Processing Item List... Please wait.", 0, &context_), 0);
  // This text carries no numbers, so the total must still count as unknown and be open to the
  // first "Adding" text.
  EXPECT_EQ(context_.totalKnown, 0);
  EXPECT_EQ(ZipMessageCallback("Adding 5 of 120 - docs/a.txt", 0, &context_), 0);
  EXPECT_EQ(context_.currentItem, 5u);
  EXPECT_EQ(context_.itemCount, 120u);
  EXPECT_EQ(context_.lastCode, kLastCodeItemText);
  EXPECT_EQ(progress_->TotalFiles(), 120u);
  EXPECT_EQ(shown_->captions.back(), "Harrowgleam - Compressing Files");
  EXPECT_EQ(ZipMessageCallback("Adding 6 of 999 - docs/b.txt", 0, &context_), 0);
  EXPECT_EQ(context_.currentItem, 6u);
  EXPECT_EQ(context_.itemCount, 120u);
  EXPECT_EQ(progress_->TotalFiles(), 120u);
}

TEST_F(ZipCallbacksTest, RepeatedPercentRedrawsNothingButTheTextFollows) {
  ZipMessageCallback("Adding 2 of 4 - docs/a.txt", 0, &context_);
  EXPECT_EQ(ZipItemProgress("docs/a.txt", 50, &context_), 0);
  ASSERT_EQ(shown_->fileBars, std::vector<int>{50});
  // Item 2 of 4 at 50 %: a quarter done and an eighth more.
  EXPECT_EQ(shown_->totalBars.back(), 37);
  EXPECT_EQ(shown_->statusTexts.back(), "Backup a.txt");
  // Still 50 percent, so fileBars keeps its single entry, yet the different text replaces the
  // status and drops the file name.
  EXPECT_EQ(ZipItemProgress("Compressing docs/a.txt", 50, &context_), 0);
  EXPECT_EQ(shown_->fileBars.size(), 1u);
  EXPECT_EQ(shown_->statusTexts.back(), "Backup");
  EXPECT_EQ(ZipItemProgress("docs/a.txt", 100, &context_), 0);
  EXPECT_EQ(shown_->fileBars.back(), 100);
}

// Both callbacks answer 1 to stop the engine and 0 to let it go on. A run error and a cancel by
// the user are each enough.
TEST_F(ZipCallbacksTest, RunErrorAndCancelStopTheEngine) {
  ZipMessageCallback("Adding 1 of 2 - a", 0, &context_);
  context_.runError = 1;
  EXPECT_EQ(ZipMessageCallback("Adding 2 of 2 - b", 0, &context_), 1);
  EXPECT_EQ(ZipItemProgress("b", 10, &context_), 1);
  // Cleared first, so that the results after OnCancel come from the cancel alone.
  context_.runError = 0;
  progress_->OnCancel();
  EXPECT_EQ(ZipMessageCallback("Adding 2 of 2 - b", 0, &context_), 1);
  EXPECT_EQ(ZipItemProgress("b", 20, &context_), 1);
  // Without a run context nothing stops.
  EXPECT_EQ(ZipMessageCallback("Adding 2 of 2 - b", 0, nullptr), 0);
}

// The callback rewrites both fields of the item. In the stored name the drive's colon becomes an
// underscore, and so does each of two leading forward slashes, while leading backslashes stay. The
// source path comes back with backslashes throughout.
TEST_F(ZipCallbacksTest, NamesByPathKeepUncAndTurnLeadingSlashes) {
  const struct {
    const char* source;
    const char* stored;
    const char* listedPath;
  } cases[] = {
      {"C:\\Data\\a.txt", "C_\\Data\\a.txt", "C:\\Data\\a.txt"},
      {"C:/Data/a.txt", "C_/Data/a.txt", "C:\\Data\\a.txt"},
      {"\\\\srv\\share\\a.txt", "\\\\srv\\share\\a.txt", "\\\\srv\\share\\a.txt"},
      {"//srv/share/a.txt", "__srv/share/a.txt", "\\\\srv\\share\\a.txt"},
  };
  for (const auto& c : cases) {
    ItemNamingContext naming;
    naming.listFile = std::make_unique<CIniFile>(platform::TRUE);
    zipengine::ZipItem item{};
    // A name no case expects, so a callback that left it alone would fail the comparison.
    std::strcpy(item.storedName, "engine/name");
    std::strcpy(item.sourcePath, c.source);
    EXPECT_EQ(NameItemByPath(&item, &naming), 0);
    EXPECT_STREQ(item.storedName, c.stored);
    EXPECT_STREQ(item.sourcePath, c.listedPath);
    // The list file keys use backslashes whatever the stored name has: C_/Data/a.txt is looked up
    // as C_\Data\a.txt.
    std::string key = c.stored;
    for (char& ch : key) ch = ch == '/' ? '\\' : ch;
    EXPECT_EQ(naming.listFile->GetValue("Files", key), c.listedPath);
    naming.listFile->DiscardChanges();
  }
}

TEST_F(ZipCallbacksTest, MapNamesLeaveOutWhatTheMapLacksAndShadowNamesGiveOwnPaths) {
  const std::unordered_map<std::string, std::string> map = {{"C:\\Data\\a.txt", "a.txt"},
                                                            {"C:\\Data\\sub\\b.txt", "sub\\b.txt"}};
  ItemNamingContext naming;
  naming.listFile = std::make_unique<CIniFile>(platform::TRUE);
  naming.nameMap = &map;
  naming.clearArchiveBitsAfterwards = 1;
  // Each call gets a fresh item but shares naming, so the list file and archiveBitPaths grow from
  // call to call and are checked together further down.
  const auto name = [&naming](auto callback, const char* source) {
    zipengine::ZipItem item{};
    std::strcpy(item.storedName, "engine/name");
    std::strcpy(item.sourcePath, source);
    callback(&item, &naming);
    return std::string(item.storedName);
  };
  EXPECT_EQ(name(NameItemByMap, "C:\\Data\\sub\\b.txt"), "sub/b.txt");
  // A path the map lacks gets the name "/", which leaves the file out.
  EXPECT_EQ(name(NameItemByMap, "C:\\Data\\gone.txt"), "/");
  // The root is 12 characters long. Cutting them from D:\work\Vss\C_\Data\a.txt leaves
  // C_\Data\a.txt, which stands for C:\Data\a.txt, the key in the map.
  naming.shadowRootLength = std::strlen("D:\\work\\Vss\\");
  EXPECT_EQ(name(NameShadowItemByMap, "D:\\work\\Vss\\C_\\Data\\a.txt"), "a.txt");
  EXPECT_EQ(name(NameShadowItemByPath, "D:\\work\\Vss\\C_\\Data\\x.txt"), "C_\\Data\\x.txt");

  EXPECT_EQ(naming.listFile->GetValue("Files", "sub\\b.txt"), "C:\\Data\\sub\\b.txt");
  EXPECT_EQ(naming.listFile->GetValue("Files", "a.txt"), "C:\\Data\\a.txt");
  EXPECT_EQ(naming.listFile->GetValue("Files", "C_\\Data\\x.txt"), "C:\\Data\\x.txt");
  // Four calls but three keys: gone.txt is not listed, although its path is still kept for the
  // archive bits.
  EXPECT_EQ(naming.listFile->Sections().at(0).keys.size(), 3u);
  // Every file's own path, never a shadow path, for the archive bits.
  EXPECT_EQ(naming.archiveBitPaths, (std::vector<std::string>{"C:\\Data\\sub\\b.txt", "C:\\Data\\gone.txt",
                                                              "C:\\Data\\a.txt", "C:\\Data\\x.txt"}));

  // Without a map the engine names the copy by its whole path; the archive keeps the file's own.
  naming.nameMap = nullptr;
  // Made by hand because the stored name matters here, and the helper above would put its own in.
  // Without the root's 9 characters after the drive and the C_/ that follows,
  // work/Vss/C_/Data/a.txt becomes Data/a.txt.
  zipengine::ZipItem item{};
  std::strcpy(item.storedName, "work/Vss/C_/Data/a.txt");
  std::strcpy(item.sourcePath, "D:\\work\\Vss\\C_\\Data\\a.txt");
  NameShadowItemByMap(&item, &naming);
  EXPECT_EQ(std::string(item.storedName), "Data/a.txt");
  EXPECT_EQ(naming.listFile->GetValue("Files", "Data\\a.txt"), "C:\\Data\\a.txt");
  naming.listFile->DiscardChanges();
}

}  // namespace
}  // namespace harrowg9
