// Cabinets are made at test time with `gcab` (stored and MSZIP, with folders) and compared with
// `cabextract -p`; a cabinet set over two files comes from tools/make_cab_set.py (no packaged
// tool splits cabinets) and is read from a virtual removable drive. Windows-compressed files
// are made with `mscompress` and compared with the originals.
#include "archivers/cab/cab_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "archivers/testing/archiver_test_support.h"
#include "platform/base/drive_table.h"
#include "platform/base/file_attributes.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using test::FilesBelow;
using test::RunShell;

// Steps through whole records and ignores a shorter remainder. The entries are parsed copies, so
// the block may be a temporary that is gone after the call.
std::vector<ArchiveEntry> ParseBlock(const ListingBlock& block) {
  std::vector<ArchiveEntry> entries;
  for (std::size_t at = 0; at + kArchiveEntrySize <= block.size(); at += kArchiveEntrySize)
    entries.push_back(ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(block.data() + at,
                                                                                          kArchiveEntrySize)));
  return entries;
}

// Repeatable bytes, so a test can rebuild what it expects. The i / 97 term shifts the sequence by
// one every 97 bytes, which keeps it from simply repeating every 256: with seed 3, byte 97 is (291
// + 1) & 0xFF = 36.
std::string Pattern(std::size_t size, int seed) {
  std::string data;
  for (std::size_t i = 0; i < size; ++i) data += static_cast<char>((i * seed + i / 97) & 0xFF);
  return data;
}

class CabReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // DOS times are local times. Fixing the zone before any cabinet is made lets the tests expect
    // exact times, and the shell commands they run inherit it.
    setenv("TZ", "UTC", 1);
    tzset();
    dir_ = hgtest::MakeTempDir("cab");
  }
  std::string dir_;
};

TEST_F(CabReaderTest, GcabCabinetsListAndExtractAsCabextractDoes) {
  if (!hgtest::HaveProgram("gcab") || !hgtest::HaveProgram("cabextract")) GTEST_SKIP() << "no gcab";
  fs::create_directories(dir_ + "/src/sub");
  // MSZIP works in blocks of at most 32768 bytes, so this member needs three of them.
  hgtest::WriteFile(dir_ + "/src/sub/a.txt", Pattern(70000, 3));
  hgtest::WriteFile(dir_ + "/src/b.bin", Pattern(1234, 7));
  // DOS times count in steps of two seconds, so an even second survives the round trip exactly.
  RunShell("touch -d '2021-03-04 05:06:08' '" + dir_ + "/src/sub/a.txt' '" + dir_ + "/src/b.bin'");
  // The first pass stores the members, the second packs them with MSZIP; the results must be the
  // same.
  for (const char* compression : {"", "-z"}) {
    SCOPED_TRACE(compression);
    const std::string archive = dir_ + "/test" + compression + ".data";  // found by content
    RunShell("cd '" + dir_ + "/src' && gcab -c " + compression + " '" + archive + "' sub/a.txt b.bin");
    ASSERT_TRUE(ProbeCabinetFile(archive));
    ArchiveListing listing;
    std::unique_ptr<ListingBlock> block = ListCabEntries(archive, listing);
    ASSERT_NE(block, nullptr);
    const std::vector<ArchiveEntry> entries = ParseBlock(*block);
    ASSERT_EQ(listing.entryCount, 2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(listing.totalCompressedSize, static_cast<std::int64_t>(fs::file_size(archive)));
    EXPECT_STREQ(entries[0].name.data(), "sub\\a.txt");
    // Counts "sub" without the backslash that follows it.
    EXPECT_EQ(entries[0].folderPartLength, 3);
    EXPECT_EQ(entries[0].uncompressedSize, 70000u);
    EXPECT_EQ(entries[0].method, kEntryMethodForeign);
    EXPECT_STREQ(entries[0].timeText.data(), "03/04/2021 05:06:08");
    const std::string target = dir_ + "/out" + compression;
    for (int position = 0; position < 2; ++position) {
      std::string written;
      ASSERT_EQ(ExtractCabEntry(archive, target, position, true, 0, "", entries, 0, false, written), 1);
      const std::string stored = position == 0 ? "sub/a.txt" : "b.bin";
      // The reported path joins the target and the member with '\', even though the target was
      // given with '/'. The file itself is read back below through '/'.
      EXPECT_EQ(written, target + "\\" + (position == 0 ? "sub\\a.txt" : "b.bin"));
      EXPECT_EQ(hgtest::ReadFile(target + "/" + stored),
                hgtest::ShellOutput("cabextract -q -p -F '" + stored + "' '" + archive + "'"));
      struct stat status {};
      ASSERT_EQ(stat((target + "/" + stored).c_str(), &status), 0);
      // 2021-03-04 05:06:08 UTC, the time given to touch above.
      EXPECT_EQ(status.st_mtime, 1614834368);
    }
    // Comparing the whole set also catches stray files left beside the two members.
    EXPECT_EQ(FilesBelow(target), (std::set<std::string>{"sub/a.txt", "b.bin"}));
  }
  const std::string plain = dir_ + "/plain.cab";
  hgtest::WriteFile(plain, "not a cabinet at all");
  EXPECT_FALSE(ProbeCabinetFile(plain));
  ArchiveListing listing;
  EXPECT_EQ(ListCabEntries(plain, listing), nullptr);
}

// Whether this process holds a file open.
bool HoldsOpen(const std::string& path) {
  // The links under /proc/self/fd hold resolved absolute paths, so the wanted path is resolved the
  // same way. canonical throws when the file does not exist, so the file must be there.
  const fs::path wanted = fs::canonical(path);
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    // A link that cannot be read gives an empty path, which matches nothing, and the search goes
    // on.
    std::error_code error;
    if (fs::read_symlink(fd.path(), error) == wanted) return true;
  }
  return false;
}

// Restores take members by position one call at a time; the cabinet is kept open between calls
// so that the next member is decompressed from where the last ended. Members out of order, and a
// cabinet written anew under the same name, must still give the right bytes, and no file stays
// open between calls (a disk in use could not be taken out).
TEST_F(CabReaderTest, MembersExtractRightInAnyOrderWithNoFileHeldBetweenCalls) {
  if (!hgtest::HaveProgram("gcab")) GTEST_SKIP() << "no gcab";
  // Builds t.cab anew from six members of 20000 to 24985 bytes and returns their contents. Each
  // member has its own size and seed, so bytes taken from the wrong place in the cabinet cannot
  // pass for the right ones.
  const auto make = [&](int seed) {
    std::vector<std::string> contents;
    std::string names;
    for (int n = 0; n < 6; ++n) {
      contents.push_back(Pattern(20000 + 997 * n, seed + n));
      hgtest::WriteFile(dir_ + "/src/m" + std::to_string(n), contents.back());
      names += " m" + std::to_string(n);
    }
    RunShell("cd '" + dir_ + "/src' && rm -f ../t.cab && gcab -cz ../t.cab" + names);
    return contents;
  };
  std::vector<std::string> contents = make(3);
  const std::string archive = dir_ + "/t.cab";
  ArchiveListing listing;
  const std::vector<ArchiveEntry> entries = ParseBlock(*ListCabEntries(archive, listing));
  ASSERT_EQ(entries.size(), 6u);
  // Each call is a separate extraction, so whatever carries over between members can only come
  // from the walk state the reader code keeps.
  const auto extract = [&](int position) {
    std::string written;
    EXPECT_EQ(ExtractCabEntry(archive, dir_ + "/out", position, true, 0, "", entries, 0, false, written), 1);
    return hgtest::ReadFile(dir_ + "/out/m" + std::to_string(position));
  };
  // The first order lets each member continue from the last. The second goes back (4 to 1), skips
  // ahead (1 to 5), starts afresh after the last member, which leaves no walk behind, then skips
  // and goes back again.
  for (const std::vector<int>& order : {std::vector<int>{0, 1, 2, 3, 4, 5}, std::vector<int>{4, 1, 5, 0, 3, 2}}) {
    for (const int position : order) {
      SCOPED_TRACE(position);
      EXPECT_EQ(extract(position), contents[static_cast<std::size_t>(position)]);
      EXPECT_FALSE(HoldsOpen(archive));
    }
  }
  // Position 2 is not the last, so its walk is kept. The cabinet is then replaced, and position 3,
  // the very next member, must not be decompressed from the old one. Seeds 3 to 8 and 40 to 45 do
  // not overlap, so old bytes would show. The earlier listing still fits because the names are
  // unchanged.
  ASSERT_EQ(extract(2), contents[2]);
  contents = make(40);
  EXPECT_EQ(extract(3), contents[3]);
}

TEST_F(CabReaderTest, ExtractionSucceedsOnlyForTheWantedListedMember) {
  if (!hgtest::HaveProgram("gcab")) GTEST_SKIP() << "no gcab";
  hgtest::WriteFile(dir_ + "/a.txt", "short member");
  hgtest::WriteFile(dir_ + "/out/a.txt", std::string(5000, 'L'));  // a longer file is replaced
  RunShell("cd '" + dir_ + "' && gcab -c t.cab a.txt");
  const std::string archive = dir_ + "/t.cab";
  ArchiveListing listing;
  const std::vector<ArchiveEntry> entries = ParseBlock(*ListCabEntries(archive, listing));
  std::string written;
  ASSERT_EQ(ExtractCabEntry(archive, dir_ + "/out", 0, true, 0, "", entries, 0, false, written), 1);
  // The old file had 5000 bytes, so a tail left over from it would show here.
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/a.txt"), "short member");
  // Position 1 is past the only member.
  EXPECT_EQ(ExtractCabEntry(archive, dir_ + "/out2", 1, true, 0, "", entries, 0, false, written), 0);
  // `written` still held the path from the successful call, so this shows that a failure clears
  // it.
  EXPECT_TRUE(written.empty());
  std::vector<ArchiveEntry> renamed = entries;
  // The cabinet is unchanged but the listing now names another member, as if the archive had been
  // replaced since it was listed.
  SetEntryName(renamed[0], "other.txt");
  EXPECT_EQ(ExtractCabEntry(archive, dir_ + "/out2", 0, true, 0, "", renamed, 0, false, written), 0);
  // Neither refusal may get as far as making the target folder.
  EXPECT_FALSE(fs::exists(dir_ + "/out2"));
  // An output that cannot be made reports why, not only that the run stopped.
  fs::create_directories(dir_ + "/out3/a.txt");
  // A folder already bears the member's name, so the output file cannot be put there.
  EXPECT_EQ(ExtractCabEntry(archive, dir_ + "/out3", 0, true, 0, "", entries, 0, false, written), 0);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_ACCESS_DENIED);
}

// A target name replaces the stored name (folders and all) below the target folder; one that
// leads out of it is refused.
TEST_F(CabReaderTest, ATargetNameNamesTheOutputBelowTheTarget) {
  if (!hgtest::HaveProgram("gcab")) GTEST_SKIP() << "no gcab";
  fs::create_directories(dir_ + "/src/sub");
  hgtest::WriteFile(dir_ + "/src/sub/a.txt", "member under a new name");
  RunShell("cd '" + dir_ + "/src' && gcab -c ../t.cab sub/a.txt");
  const std::string archive = dir_ + "/t.cab";
  ArchiveListing listing;
  const std::vector<ArchiveEntry> entries = ParseBlock(*ListCabEntries(archive, listing));
  // The first two rows show keep-folders acting on the stored name. The fourth shows that it has
  // no say over a given name, whose folder is made even with the flag off.
  const struct {
    const char* targetName;
    bool keepFolders;
    const char* written;  // below the target; null: refused
  } cases[] = {
      {"", true, "sub\\a.txt"},
      {"", false, "a.txt"},
      {"b.txt", true, "b.txt"},
      {"new\\b.txt", false, "new\\b.txt"},
      {"..\\b.txt", true, nullptr},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.targetName);
    // Each case writes to a folder of its own, so a file from an earlier case cannot make a later
    // one pass.
    const std::string target = dir_ + "/out" + std::to_string(run++);
    std::string written;
    const int result = ExtractCabEntry(archive, target, 0, c.keepFolders, 0, c.targetName, entries, 0, false, written);
    if (c.written == nullptr) {
      EXPECT_EQ(result, 0);
      // "..\b.txt" below the target folder would have landed here, one level up.
      EXPECT_FALSE(fs::exists(dir_ + "/b.txt"));
      continue;
    }
    ASSERT_EQ(result, 1);
    EXPECT_EQ(written, target + "\\" + c.written);
    // The reported path contains '\', so it is mapped back before the file is read.
    EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(written)), "member under a new name");
  }
}

// Answers a disk prompt by bringing the missing cabinet back, then pressing OK.
class InsertingPrompter : public platform::ScriptedPrompter {
 public:
  InsertingPrompter(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}
  int MessageBox(const platform::MessageBoxRequest& request) override {
    texts.push_back(request.text);
    // The file is moved before OK is returned, so the cabinet is in place when the extraction goes
    // on. This works once: a second question would find nothing to move, and rename would throw.
    fs::rename(from_, to_);
    return platform::IDOK;
  }
  std::vector<std::string> texts;

 private:
  std::string from_, to_;
};

class CabinetSetTest : public CabReaderTest {
 protected:
  void SetUp() override {
    // The base has to run first, because it makes the folder that disk_ lies in.
    CabReaderTest::SetUp();
    if (!hgtest::HaveProgram("python3")) GTEST_SKIP() << "no python3";
    // The disk is a subfolder of the test's own folder, so a cabinet can be "taken out" by
    // renaming it to one level up.
    disk_ = dir_ + "/disk";
    fs::create_directories(disk_);
    RunShell("python3 '" + std::string(HG_TOOLS_DIR) + "/make_cab_set.py' '" + disk_ + "' > /dev/null");
  }
  // Declares disk_ as a virtual drive of the given type and returns its letter. The type decides
  // whether a missing cabinet leads to a question or only to a message.
  char Drive(platform::UINT type) {
    platform::VirtualDrive drive;
    drive.folder = disk_;
    drive.type = type;
    const char letter = platform::DeclareVirtualDrive(drive);
    EXPECT_NE(letter, 0);
    return letter;
  }
  std::string disk_;
};

TEST_F(CabinetSetTest, EachCabinetListsItsMembersAndWritesThoseThatBeginInIt) {
  ArchiveListing listing;
  std::unique_ptr<ListingBlock> first = ListCabEntries(disk_ + "/set1.cab", listing);
  ASSERT_NE(first, nullptr);
  std::vector<ArchiveEntry> entries = ParseBlock(*first);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries[1].name.data(), "big.bin");
  // Read-only (0x01) and archive (0x20).
  EXPECT_EQ(entries[0].attributes, 0x21u);
  std::unique_ptr<ListingBlock> second = ListCabEntries(disk_ + "/set2.cab", listing);
  ASSERT_NE(second, nullptr);
  entries = ParseBlock(*second);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(listing.entryCount, 2);
  EXPECT_STREQ(entries[0].name.data(), "big.bin");  // began in set1: listed, not written from here
  EXPECT_STREQ(entries[1].name.data(), "dir\\c.txt");
  std::string written;
  EXPECT_EQ(ExtractCabEntry(disk_ + "/set2.cab", disk_ + "/out", 0, true, 0, "", entries, 0, false, written), 0);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_NOT_SUPPORTED);
  // The refusal just before must not spoil the next call: the reader had not begun to decompress,
  // so its walk was kept and serves this member.
  ASSERT_EQ(ExtractCabEntry(disk_ + "/set2.cab", disk_ + "/out", 1, true, 0, "", entries, 0, false, written), 1);
  // Only the member that begins in set2 was written; big.bin left nothing behind.
  EXPECT_EQ(FilesBelow(disk_ + "/out"), std::set<std::string>{"dir/c.txt"});
}

TEST_F(CabinetSetTest, MemberSpanningTwoCabinetsOnARemovableDisk) {
  const char letter = Drive(platform::DRIVE_REMOVABLE);
  const std::string archive = std::string(1, letter) + ":\\set1.cab";
  ArchiveListing listing;
  const std::vector<ArchiveEntry> entries = ParseBlock(*ListCabEntries(archive, listing));
  // Read while both cabinets are present, since cabextract needs the second one as well. The size
  // check below keeps an empty result from a failed command from serving as the expected bytes.
  const std::string expected = hgtest::ShellOutput("cabextract -q -p -F big.bin '" + disk_ + "/set1.cab'");
  ASSERT_EQ(expected.size(), 20000u);
  std::string written;
  // set2.cab is beside set1.cab here, so the member is completed without a question.
  ASSERT_EQ(ExtractCabEntry(archive, dir_ + "/out", 1, true, 0, "", entries, 0, false, written), 1);
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/big.bin"), expected);

  // The second disk is not in the drive: the user inserts it.
  fs::rename(disk_ + "/set2.cab", dir_ + "/set2.cab");
  auto inserting = std::make_shared<InsertingPrompter>(dir_ + "/set2.cab", disk_ + "/set2.cab");
  {
    platform::ScopedPrompter scoped(inserting);
    ASSERT_EQ(ExtractCabEntry(archive, dir_ + "/again", 1, true, 0, "", entries, 0, false, written), 1);
  }
  // One question is enough: once the cabinet is back, the extraction runs to its end.
  ASSERT_EQ(inserting->texts.size(), 1u);
  // The disk's name fills the first place in the message and the full path of the cabinet the
  // second.
  EXPECT_EQ(inserting->texts[0], "Please insert Disk 2 for " + std::string(1, letter) +
                                     ":\\set2.cab. Click OK when ready or Cancel to abort.");
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/again/big.bin"), expected);

  // The user cancels: nothing is written.
  fs::rename(disk_ + "/set2.cab", dir_ + "/set2.cab");
  auto cancelling = std::make_shared<platform::ScriptedPrompter>();
  cancelling->AnswerMessageBox(platform::IDCANCEL, "Please insert Disk 2");
  {
    platform::ScopedPrompter scoped(cancelling);
    EXPECT_EQ(ExtractCabEntry(archive, dir_ + "/cancelled", 1, true, 0, "", entries, 0, false, written), 0);
  }
  EXPECT_FALSE(fs::exists(dir_ + "/cancelled/big.bin"));
  EXPECT_TRUE(FilesBelow(dir_ + "/cancelled").empty());
  // A member wholly in the first cabinet needs no second disk.
  ASSERT_EQ(ExtractCabEntry(archive, dir_ + "/first", 0, true, 0, "", entries, 0, false, written), 1);
  EXPECT_EQ(platform::GetFileAttributes(written) & 0x1, 0x1u);  // read-only kept
}

// The second member goes on into the next cabinet right after the first was written.
TEST_F(CabinetSetTest, MembersInOrderGoOnIntoTheNextCabinet) {
  const std::string archive = disk_ + "/set1.cab";
  ArchiveListing listing;
  const std::vector<ArchiveEntry> entries = ParseBlock(*ListCabEntries(archive, listing));
  std::string written;
  // The second call takes over the reader kept by the first, whose files were closed in between,
  // and has to carry on from set1.cab into set2.cab.
  for (int position = 0; position < 2; ++position)
    ASSERT_EQ(ExtractCabEntry(archive, dir_ + "/out", position, true, 0, "", entries, 0, false, written), 1);
  for (const char* name : {"a.txt", "big.bin"})
    EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/" + name),
              hgtest::ShellOutput("cabextract -q -p -F " + std::string(name) + " '" + archive + "'"));
}

TEST_F(CabinetSetTest, MissingCabinetOnAFixedDriveIsReported) {
  const char letter = Drive(platform::DRIVE_FIXED);
  fs::remove(disk_ + "/set2.cab");
  const std::string archive = std::string(1, letter) + ":\\set1.cab";
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  // On a fixed drive the user is told, not asked, so the OK given here cannot rescue the
  // extraction.
  prompter->AnswerMessageBox(platform::IDOK, "Can not find " + std::string(1, letter) + ":\\set2.cab cabinet file!");
  platform::ScopedPrompter scoped(prompter);
  std::string written;
  // No listing is passed, so the name check is skipped and the failure comes from the missing
  // cabinet.
  EXPECT_EQ(ExtractCabEntry(archive, dir_ + "/out", 1, true, 0, "", {}, 0, false, written), 0);
  EXPECT_FALSE(fs::exists(dir_ + "/out/big.bin"));
}

TEST_F(CabReaderTest, WindowsCompressedFilesExpandUnderTheirStoredName) {
  if (!hgtest::HaveProgram("mscompress")) GTEST_SKIP() << "no mscompress";
  // 512 and 4096 end exactly on the 512-byte pieces the expansion reads.
  for (const std::size_t size : {0u, 1u, 511u, 512u, 4096u, 70001u}) {
    SCOPED_TRACE(size);
    const std::string name = "f" + std::to_string(size) + ".txt";
    // The run of 'R' adds a third to the patterned bytes and gives the packer long repeats: 70001
    // becomes 70001 + 23333 = 93334 bytes. Size 0 stays empty and must still produce a file.
    const std::string content = Pattern(size, 5) + std::string(size / 3, 'R');
    hgtest::WriteFile(dir_ + "/" + name, content);
    RunShell("cd '" + dir_ + "' && mscompress " + name);
    std::string written;
    // mscompress adds '_' to the name. The output goes to a folder of its own, so the original
    // cannot be mistaken for the expanded file.
    ASSERT_EQ(ExpandLzFile(dir_ + "/" + name + "_", dir_ + "/out", written), 1);
    EXPECT_EQ(written, dir_ + "/out\\" + name);
    EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/" + name), content);
  }
  // Uses the packed file left by the last pass of the loop, so 70001 has to stay in the list of
  // sizes.
  std::string text = hgtest::ReadFile(dir_ + "/f70001.txt_");
  text.resize(text.size() / 2);
  hgtest::WriteFile(dir_ + "/cut.tx_", text);
  std::string written;
  // With half of the packed data gone, the expansion must fail instead of passing off a shortened
  // file as whole.
  EXPECT_EQ(ExpandLzFile(dir_ + "/cut.tx_", dir_ + "/cut", written), 0);
  // The target folder may have been made before the failure, but no file may remain in it.
  EXPECT_TRUE(!fs::exists(dir_ + "/cut") || FilesBelow(dir_ + "/cut").empty());
}

}  // namespace
}  // namespace harrowg9
