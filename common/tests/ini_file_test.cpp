/*
 * Exercises CIniFile on real files in its two stored forms: a list of key|value entries ended by
 * zero bytes, and INI text with section headers. Several tests change an object in an inner scope,
 * let its destructor save it, then check the bytes or load them into a second object. The failure
 * tests check that neither the stored file nor the pending change is lost when a save cannot
 * finish.
 */
#include "common/ini_file.h"

#include "common/files_block.h"
#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"

namespace {

using namespace std::string_literals;

// The block holds zero bytes as separators, so the length must be passed in; read as a C string it
// would stop after the first entry. The text is copied before the unlock and outlives the block.
std::string BlockText(platform::HGLOBAL block, platform::DWORD length) {
  const void* memory = platform::GlobalLock(block);
  std::string text(static_cast<const char*>(memory), length);
  platform::GlobalUnlock(block);
  return text;
}

TEST(IniFile, ListFileGoldenBytesAndReadBack) {
  const std::string path = hgtest::MakeTempDir("list") + "/files.lst";
  {
    CIniFile list(path, platform::TRUE);
    list.AddValue("Files", "C:\\Data\\a.txt", " 3/07/26  9:05");
    // Section names match without regard to case, so this entry joins "Files" and one section
    // remains. The bar inside the key is written as it stands, which is why the entry comes back
    // under a shorter key below.
    list.AddValue("files", "C:\\Data\\b|c.txt", "x|y");
    EXPECT_EQ(list.Sections().size(), 1u);
  }  // saved when destroyed
  // The s suffix keeps the zero bytes of the literal. One zero ends each entry and a further one
  // closes the section, whose name is not stored.
  EXPECT_EQ(hgtest::ReadFile(path), "C:\\Data\\a.txt| 3/07/26  9:05\0C:\\Data\\b|c.txt|x|y\0\0"s);

  CIniFile again(path, platform::TRUE);
  EXPECT_TRUE(again.IsListMode());
  EXPECT_EQ(again.GetValue("FILES", "c:\\data\\A.TXT"), " 3/07/26  9:05");
  EXPECT_EQ(again.GetValue("Files", "C:\\Data\\b"), "c.txt|x|y");  // split at the first '|'
  EXPECT_EQ(again.GetValue("Files", "missing"), "");
  EXPECT_EQ(again.GetValue("Other", "C:\\Data\\a.txt"), "");
  EXPECT_FALSE(again.IsModified());
}

// Room reserved for entries is no entry: a section not made yet stays unmade and the file as it
// was, and entries added after it come out as without it, whatever the case of the name.
TEST(IniFile, RoomReservedForEntriesChangesNothingSaved) {
  const std::string root = hgtest::MakeTempDir("reserved");
  const std::string profile = "[Other]\r\nkey=value\r\n";
  hgtest::WriteFile(root + "/other.ini", profile);
  {
    CIniFile file(root + "/other.ini", platform::TRUE);
    file.ReserveValues("Files", 1000);
    file.ReserveValues("Other", 1000);
    EXPECT_EQ(file.Sections().size(), 1u);
    EXPECT_FALSE(file.IsModified());
  }
  EXPECT_EQ(hgtest::ReadFile(root + "/other.ini"), profile);
  {
    CIniFile list(root + "/files.lst", platform::TRUE);
    list.ReserveValues("FILES", 2);
    for (const char* name : {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}) list.AddValue("Files", name, "1");
  }
  EXPECT_EQ(hgtest::ReadFile(root + "/files.lst"), "C:\\a.txt|1\0C:\\b.txt|1\0C:\\c.txt|1\0\0"s);
}

TEST(IniFile, FilesSectionTextRoundTripsThroughTheProfileFunctions) {
  const std::string path = hgtest::MakeTempDir("ini") + "/files.lst";
  hgtest::WriteFile(path, "[Files]\r\nC:\\a.txt=1/2/26 3:04\r\nC:\\b.txt=x=y\r\n");
  {
    CIniFile list(path, platform::TRUE);
    // The content decides over the constructor's flag: a file that starts with a section header is
    // read as INI text, and the later save writes INI text again.
    EXPECT_FALSE(list.IsListMode());
    EXPECT_EQ(list.GetValue("Files", "c:\\B.TXT"), "x=y");
    list.AddValue("Files", "C:\\c.txt", "5/6/27 8:09");
  }
  CIniFile again(path, platform::TRUE);
  EXPECT_FALSE(again.IsListMode());
  ASSERT_EQ(again.Sections().size(), 1u);
  EXPECT_EQ(again.Sections()[0].keys,
            (std::vector<std::string>{"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}));
  EXPECT_EQ(again.GetValue("Files", "C:\\c.txt"), "5/6/27 8:09");
}

// The line a=1 stands under no header, so it is not loaded as a key. The added b=2 has no header
// to go under either, so Save reports success and leaves the file untouched.
TEST(IniFile, AProfileFileWithoutSectionsHasOneNamelessSection) {
  const std::string path = hgtest::MakeTempDir("ini") + "/plain.ini";
  hgtest::WriteFile(path, "a=1\r\n");
  CIniFile file(path, platform::FALSE);
  ASSERT_EQ(file.Sections().size(), 1u);
  EXPECT_EQ(file.Sections()[0].name, "");
  EXPECT_TRUE(file.Sections()[0].keys.empty());
  file.AddValue("", "b", "2");
  EXPECT_TRUE(file.Save());  // the nameless section is skipped
  EXPECT_EQ(hgtest::ReadFile(path), "a=1\r\n");
}

TEST(IniFile, EqualKeysAreKeptAndTheFirstAnswers) {
  CIniFile list(platform::TRUE);
  list.AddValue("Files", "k", "first");
  list.AddValue("Files", "K", "second");
  EXPECT_EQ(list.Sections()[0].keys.size(), 2u);
  EXPECT_EQ(list.GetValue("Files", "k"), "first");
  EXPECT_TRUE(list.IsModified());
  list.DiscardChanges();
  EXPECT_FALSE(list.Save());  // no path: nothing to save to
}

TEST(IniFile, FilesThatCannotBeReadLoadNothing) {
  const std::string dir = hgtest::MakeTempDir("bad");
  hgtest::WriteFile(dir + "/empty", "");
  // A file of no bytes counts as a failed load, just like a missing one. The path is remembered
  // all the same.
  for (const std::string& path : {dir + "/missing", dir + "/empty", dir + "/nofolder/x"}) {
    CIniFile list(platform::TRUE);
    EXPECT_FALSE(list.Load(path)) << path;
    EXPECT_TRUE(list.Sections().empty()) << path;
    EXPECT_EQ(list.GetPath(), path);
  }
}

TEST(IniFile, AFailedSaveKeepsTheOldFileAndStaysModified) {
  const std::string dir = hgtest::MakeTempDir("keep");
  const std::string path = dir + "/files.lst";
  const std::string old = "[Files]\r\nold=1\r\n";
  hgtest::WriteFile(path, old);
  CIniFile list(path, platform::TRUE);
  list.AddValue("Files", "two\nlines", "2");  // INI text cannot hold it
  EXPECT_FALSE(list.Save());
  EXPECT_TRUE(list.IsModified());
  EXPECT_EQ(hgtest::ReadFile(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left
  // The list is still marked modified, so without this call the destructor would try the same
  // failing save again.
  list.DiscardChanges();
}

// A disk that fills at any point of a list save: the old list stays, no temporary is left and
// the object stays modified. The next save also clears what writers that died left of this list,
// and only of this list.
TEST(IniFile, AListSaveThatFailsAnywhereKeepsTheOldListAndTheNextSaveClearsDeadWritersFiles) {
  const std::string dir = hgtest::MakeTempDir("full");
  const std::string path = dir + "/files.lst";
  const std::string old = "old|1\0\0"s;
  CIniFile list(platform::TRUE);
  list.SetPath(path);
  list.AddValue("Files", "C:\\Data\\a.txt", " 3/07/26  9:05");
  // The complete list takes 30 bytes: 13 for the key, 1 for the bar, 14 for the value and 2
  // closing zeros. Limits 0 to 27 therefore all cut the write short, from its first byte to near
  // its end.
  for (std::uint64_t limit = 0; limit < 28; ++limit) {
    hgtest::WriteFile(path, old);
    platform::SetWriteFailureForTests(limit, ENOSPC);
    EXPECT_FALSE(list.Save()) << limit;
    platform::ClearWriteFailureForTests();
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_DISK_FULL);
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(hgtest::ReadFile(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  }
  // The list's own file name stands between the hgw prefix and the rest of a temporary's name.
  // That is how a save tells its own leftovers from those of another list in the same folder.
  hgtest::WriteFile(dir + "/hgwfiles.lst.Dead01.tmp", "left by a writer that died");
  hgtest::WriteFile(dir + "/hgwother.lst.Dead01.tmp", "another list's");
  ASSERT_TRUE(list.Save());
  EXPECT_FALSE(std::filesystem::exists(dir + "/hgwfiles.lst.Dead01.tmp"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/hgwother.lst.Dead01.tmp"));
  EXPECT_EQ(hgtest::ReadFile(path), "C:\\Data\\a.txt| 3/07/26  9:05\0\0"s);
}

// The profile form is read in one pass: 16,000 sections load at once. The bound only guards
// against a return of the read per section (half a minute for this file).
TEST(IniFile, AProfileOfSixteenThousandSectionsLoadsAtOnce) {
  constexpr int kSections = 16000;
  const std::string path = hgtest::MakeTempDir("many") + "/many.lst";
  std::string text = "[Files]\r\nfirst=1\r\n";
  // "Files" and S1 to S15999 make up the 16,000 sections. The lookup below asks for the last one,
  // so a load that stopped early would show.
  for (int i = 1; i < kSections; ++i) text += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
  hgtest::WriteFile(path, text);
  const auto start = std::chrono::steady_clock::now();
  CIniFile list(path, platform::TRUE);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(list.IsListMode());
  ASSERT_EQ(list.Sections().size(), static_cast<std::size_t>(kSections));
  EXPECT_EQ(list.GetValue("s15999", "K"), "15999");
  EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST(IniFile, LongEntriesAreKeptWhole) {
  const std::string path = hgtest::MakeTempDir("long") + "/files.lst";
  const std::string longKey = "C:\\" + std::string(5000, 'k');
  {
    CIniFile list(path, platform::TRUE);
    list.AddValue("Files", longKey, std::string(40000, 'v'));
    platform::DWORD length = 0;
    const platform::HGLOBAL block = list.SaveToMemory(length);
    // The key has 3 + 5000 bytes; with the bar, the value and two closing zeros the block is
    // 45,006 bytes long.
    EXPECT_EQ(length, longKey.size() + 1 + 40000 + 2);
    EXPECT_EQ(FindFilesBlockValue(block, length, longKey), std::string(40000, 'v'));
    platform::GlobalFree(block);
    EXPECT_TRUE(list.Save());
  }
  CIniFile again(path, platform::TRUE);
  EXPECT_EQ(again.GetValue("Files", longKey), std::string(40000, 'v'));
}

TEST(IniFile, SaveToMemoryAndBack) {
  CIniFile list(platform::TRUE);
  list.AddValue("Files", "x", "1");
  list.AddValue("Files", "y", "2");
  list.AddValue("Other", "long\\name", "");
  platform::DWORD length = 0;
  EXPECT_EQ(list.SaveToMemory(length), nullptr);  // no path, no block
  list.SetPath(hgtest::MakeTempDir("mem") + "/unused.lst");
  const platform::HGLOBAL block = list.SaveToMemory(length);
  ASSERT_NE(block, nullptr);
  // x|1 and y|2 take 4 bytes each with their zeros, and one more zero closes their section. The
  // second section has 10 bytes of text and two zeros, so 4 + 4 + 1 + 12 = 21.
  EXPECT_EQ(length, 21u);
  EXPECT_EQ(BlockText(block, length), "x|1\0y|2\0\0long\\name|\0\0"s);
  EXPECT_FALSE(list.IsModified());

  CIniFile loaded(platform::TRUE);
  // The result is the number of bytes taken in. The block still belongs to the caller, who frees
  // it after the second load.
  EXPECT_EQ(loaded.LoadFromMemory(block, length), length);
  EXPECT_EQ(loaded.GetValue("Files", "Y"), "2");
  EXPECT_EQ(loaded.LoadFromMemory(block, 0), 0u);
  platform::GlobalFree(block);
}

TEST(IniFile, DeleteFileRemovesItAndPreventsTheSave) {
  const std::string path = hgtest::MakeTempDir("del") + "/files.lst";
  hgtest::WriteFile(path, "a|1\0\0"s);
  {
    CIniFile list(path, platform::TRUE);
    list.AddValue("Files", "b", "2");
    // The entry b is still unsaved here. DeleteFile must drop that pending change too, or the
    // destructor would create the file anew.
    EXPECT_EQ(list.DeleteFile(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
