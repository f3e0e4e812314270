// Catalog files: the stored layout, round trips, version 2, damaged catalogs, rewrites, failures.
#include "harrowg9/tasks/zif_catalog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <random>

#include "catalog_test_support.h"
#include "common/task_log.h"
#include "platform/base/atomic_file.h"
#include "records/compact_entry_list.h"
#include "records/zif_layout.h"

namespace harrowg9 {
namespace {

using test::EntryAt;
using test::MakeListing;
using test::WindowsPathIn;

std::string Bytes(const ListingBlock& block) { return std::string(block.begin(), block.end()); }

// The listing takes over the blocks allocated here. Their sizes are kept beside the data, so 6 and
// 40 must match what the blocks hold. Block E is left unset on purpose: other tests rely on it to
// see how an absent block reads back.
void AttachBlocks(ArchiveListing& listing) {
  listing.blockA = new ListingBlock{'l', 'i', 's', 't', '\r', '\n'};
  listing.blockASize = 6;
  listing.textB = "b";
  // Parentheses matter here: they make 40 bytes of '0', where braces would make a block of just
  // two bytes.
  listing.blockC = new ListingBlock(40, '0');
  listing.blockCSize = 40;
  listing.comment = "weekly documents";
  listing.plainCopy = 1;
  listing.macro = 1;
  listing.runCounter1 = 2;
  listing.runCounter2 = 5;
}

// The magic goes in without a closing null, so the header starts at byte 19. The damaged catalogs
// further down count their patch offsets from there.
std::string Image(const std::string& magic, const ZifHeader& header, const ZifBlockTable& table) {
  std::uint8_t headerBytes[kZifHeaderSize];
  std::uint8_t tableBytes[kZifBlockTableSize];
  SerializeZifHeader(header, headerBytes);
  SerializeZifBlockTable(table, tableBytes);
  return magic + std::string(reinterpret_cast<char*>(headerBytes), sizeof headerBytes) +
         std::string(reinterpret_cast<char*>(tableBytes), sizeof tableBytes);
}

TEST(ZifCatalog, WritesTheVersion3LayoutPartByPart) {
  auto listing = MakeListing(2);
  AttachBlocks(*listing);
  const std::string path = WindowsPathIn("zif", "a.zif");
  // The third argument is stored as the add-on flag, which the rewrite test reads back as addOn.
  // Packing is off so that the entry block can be compared byte for byte.
  ASSERT_EQ(WriteZif(path, *listing, 1, false, nullptr), 1);

  ZifHeader header;
  header.archivePath = "C:\\Backup\\a.hgz";
  header.entryCount = 2;
  header.totalCompressedSize = 1;
  header.totalUncompressedSize = 3;
  // Two entries of sizes 1 and 2 give 3 bytes, stored as 1. The saving is 2 * 100 / 3 = 66.67, cut
  // to 66 and not rounded.
  header.savingPercent = 66;
  header.time = {0x11223344, 0x01D0AABB};
  header.entryBlockSize = 2 * kArchiveEntrySize;
  // The last five numbers are sizes, and they do not follow the order of the data: block A 6,
  // block C 40, text B 2, comment 17, block E 0. In the file itself text B comes before block C.
  const ZifBlockTable table{1, 1, 1, 2, 5, 6, 40, 2, 17, 0};
  // The texts are stored with their closing null, so "b" takes 2 bytes and the 16 characters of
  // the comment take 17. Block A is raw data and gets none. The explicit lengths keep the nulls,
  // which a plain literal would lose.
  const std::string expected = Image("Harrowgleam ZIF3.00", header, table) + Bytes(*listing->entryBlock) + "list\r\n" +
                               std::string("b\0", 2) + std::string(40, '0') + std::string("weekly documents\0", 17);
  EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(path)), expected);
}

TEST(ZifCatalog, RoundTripsPackedAndUnpacked) {
  for (const bool pack : {true, false}) {
    SCOPED_TRACE(pack ? "packed" : "unpacked");
    auto listing = MakeListing(300);
    AttachBlocks(*listing);
    const std::string path = WindowsPathIn("zif", "a.zif");
    ASSERT_EQ(WriteZif(path, *listing, 0, pack, nullptr), 1);
    const auto fileSize = hgtest::ReadFile(platform::ToPosixPath(path)).size();
    if (pack) {
      // The bound is a tenth of the unpacked entries, wide enough not to depend on the exact
      // output of the packer.
      EXPECT_LT(fileSize, 300 * kArchiveEntrySize / 10);
    }

    ArchiveListing read;
    // On success ReadZif returns the address of the listing it was given, and on failure null.
    ASSERT_EQ(ReadZif(path, read, false, true, true), &read);
    EXPECT_EQ(read.catalogPath, path);
    EXPECT_EQ(read.catalogVersion, 3);
    EXPECT_EQ(read.entryCount, 300);
    EXPECT_EQ(read.entriesPresent, 1);
    EXPECT_EQ(read.totalUncompressedSize, listing->totalUncompressedSize);
    EXPECT_EQ(read.totalCompressedSize, listing->totalCompressedSize);
    EXPECT_EQ(read.listingTime.dwHighDateTime, 0x01D0AABBu);
    ASSERT_NE(read.entryBlock, nullptr);
    EXPECT_EQ(*read.entryBlock, *listing->entryBlock);
    EXPECT_STREQ(EntryAt(*read.entryBlock, 299).name.data(), "docs\\file299.txt");
    EXPECT_EQ(Bytes(*read.blockA), "list\r\n");
    EXPECT_EQ(read.textB, "b");
    EXPECT_EQ(read.blockCSize, 40u);
    EXPECT_EQ(read.comment, "weekly documents");
    EXPECT_EQ(read.blockE, nullptr);
    EXPECT_EQ(read.plainCopy, 1);
    EXPECT_EQ(read.runCounter2, 5);

    // This listing already holds entries from ReadZif. Reading them again must leave it with the
    // same 300 entries.
    int entriesRead = ReadZifEntries(path, read);
    EXPECT_EQ(entriesRead, 1);
    EXPECT_EQ(*read.entryBlock, *listing->entryBlock);
    // A listing on the stack does not free its blocks, so the test does. Where
    // DeleteArchiveListing is the deleter, no such lines are needed.
    delete read.entryBlock;
    delete read.blockA;
    delete read.blockC;
  }
}

TEST(ZifCatalog, CompactEntriesWriteTheCatalogTheirBlockWrites) {
  for (const bool pack : {true, false}) {
    SCOPED_TRACE(pack ? "packed" : "unpacked");
    auto fromBlock = MakeListing(300);
    auto compact = std::make_shared<CompactEntryList>();
    for (std::size_t i = 0; i < 300; ++i) compact->Add(EntryAt(*fromBlock->entryBlock, i));
    // A run's listing holds compact entries; a stale block read meanwhile does not win over them.
    auto fromCompact = MakeListing(2);
    fromCompact->compactEntries = compact;
    // Setting the compact list does not bring the count and the totals along. They go into the
    // header, so without these lines the two files would differ there even with equal entries.
    fromCompact->entryCount = 300;
    fromCompact->totalUncompressedSize = fromBlock->totalUncompressedSize;
    fromCompact->totalCompressedSize = fromBlock->totalCompressedSize;
    fromCompact->savingPercent = fromBlock->savingPercent;

    const std::string blockPath = WindowsPathIn("zif", "block.zif");
    const std::string compactPath = WindowsPathIn("zif", "compact.zif");
    ASSERT_EQ(WriteZif(blockPath, *fromBlock, 0, pack, nullptr), 1);
    ASSERT_EQ(WriteZif(compactPath, *fromCompact, 0, pack, nullptr), 1);
    // The bytes are compared for unpacked files only. For packed ones the test asks for less: that
    // they unpack to the same entries, which is checked below.
    if (!pack) {
      EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(compactPath)), hgtest::ReadFile(platform::ToPosixPath(blockPath)));
    }
    ArchiveListing read;
    ASSERT_EQ(ReadZif(compactPath, read, false, false, true), &read);
    EXPECT_EQ(read.entryCount, 300);
    ASSERT_NE(read.entryBlock, nullptr);
    EXPECT_EQ(*read.entryBlock, *fromBlock->entryBlock);
    delete read.entryBlock;
  }
}

TEST(ZifCatalog, EntriesPackedAheadAreTakenOnlyWhileTheListingHoldsThem) {
  const auto compactOf = [](const ListingBlock& block, std::size_t count) {
    auto compact = std::make_shared<CompactEntryList>();
    for (std::size_t i = 0; i < count; ++i) compact->Add(EntryAt(block, i));
    return compact;
  };
  const auto before = MakeListing(300);
  const auto after = MakeListing(120, "C:\\Backup\\b.hgz");
  const std::shared_ptr<const CompactEntryList> packedEntries = compactOf(*before->entryBlock, 300);
  const std::shared_ptr<const CompactEntryList> laterEntries = compactOf(*after->entryBlock, 120);
  struct Case {
    const char* what;
    std::shared_ptr<const CompactEntryList> entriesWhenWritten;
    std::int32_t countWhenWritten;
    // Borrowed from the two listings above, which live until the test ends. Null stands for a
    // catalog that must come out without entries.
    const ListingBlock* expected;
  };
  const Case cases[] = {
      {"the entries packed", packedEntries, 300, before->entryBlock},
      {"other entries since", laterEntries, 120, after->entryBlock},
      {"another count since", packedEntries, 299, nullptr},  // fewer than the list holds: no entries
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto listing = MakeListing(0);
    listing->compactEntries = packedEntries;
    listing->entryCount = 300;
    listing->entriesPresent = 1;
    // Packing begins with the 300 entries the listing holds at this moment. The lines that follow
    // change the listing before WriteZif gets the result, as a run might do in between.
    std::future<PackedZifEntries> ahead = PackZifEntriesAhead(*listing);
    ASSERT_TRUE(ahead.valid());
    listing->compactEntries = c.entriesWhenWritten;
    listing->entryCount = c.countWhenWritten;
    const std::string path = WindowsPathIn("zif", "ahead.zif");
    CLog log(WindowsPathIn("zif", "ahead.log"), 0, 0);
    // WriteZif may use the packed result only if it still fits the listing. In the second case it
    // must drop it and write the 120 later entries. In the third the list is the same one, but 299
    // does not match its 300 entries.
    ASSERT_EQ(WriteZif(path, *listing, 0, true, &log, &ahead), 1);
    ArchiveListing read;
    ASSERT_EQ(ReadZif(path, read, false, false, true), &read);
    // The header keeps the listing's count even when no entries were written, so a reader has to
    // look at entriesPresent and not at the count.
    EXPECT_EQ(read.entryCount, c.countWhenWritten);
    if (c.expected == nullptr) {
      EXPECT_EQ(read.entriesPresent, 0);
      EXPECT_EQ(read.entryBlock, nullptr);
      continue;
    }
    ASSERT_NE(read.entryBlock, nullptr);
    EXPECT_EQ(*read.entryBlock, *c.expected);
    delete read.entryBlock;
  }
}

TEST(ZifCatalog, EmptyListingWritesNoEntryBlockAndATimeOfNow) {
  auto listing = MakeListing(0);
  listing->listingTime = {};
  const std::string path = WindowsPathIn("zif", "empty.zif");
  ASSERT_EQ(WriteZif(path, *listing, 0, true, nullptr), 1);
  // A zero time is filled in on the caller's own listing, not just in the file.
  EXPECT_NE(platform::FileTimeToU64(listing->listingTime), 0u);
  // The file ends where an entry block would begin: magic, header and block table are written even
  // for an empty listing.
  EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(path)).size(), kZifEntryBlockOffset);
  // The loaded listing belongs to the caller, and DeleteArchiveListing releases it together with
  // its blocks.
  std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)> read(LoadZifListing(path, false, true),
                                                                 DeleteArchiveListing);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->entriesPresent, 0);
  EXPECT_EQ(read->entryBlock, nullptr);
}

// A version 2 catalog as its writers left it, made here byte by byte.
std::string VersionTwoCatalog(const ListingBlock& entries, int count) {
  // Numbers are stored low byte first, and each char conversion keeps just the lowest eight bits
  // of the shifted value.
  auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u64 = [&](std::uint64_t v) {
    return u32(static_cast<std::uint32_t>(v)) + u32(static_cast<std::uint32_t>(v >> 32));
  };
  // The length counts the closing null: 14 characters and one more. It is also written in front of
  // the text, so a changed path needs both numbers changed, and the patch offsets of the damaged
  // catalogs as well.
  const std::string archive = std::string("C:\\Old\\set.zip\0", 15);
  const std::string script = std::string("C:\\Scripts\\Old.hgs\0", 19);
  // After the path, the count lies 4 bytes on and the script length 52 bytes on, which is where
  // the damaged catalogs are patched. The long hexadecimal number is the bit pattern of the double
  // 1.0, read back as carriedValue. The entries have no length of their own, so their size follows
  // from the count.
  return "Harrowgleam ZIF2.00" + u32(15) + archive + u32(1) + u32(static_cast<std::uint32_t>(count)) + u32(0) +
         u64(1000) + u64(250) + u32(75) + u64(0x01D0000012345678ull) + u64(0x3FF0000000000000ull) + u32(0) + u32(19) +
         script + Bytes(entries);
}

TEST(ZifCatalog, VersionTwoReadsWithUnpackedEntriesAndNoBlocks) {
  auto source = MakeListing(3);
  const std::string path = WindowsPathIn("zif", "old.zif");
  hgtest::WriteFile(platform::ToPosixPath(path), VersionTwoCatalog(*source->entryBlock, 3));

  ArchiveListing read;
  read.comment = "untouched";
  ASSERT_EQ(ReadZif(path, read, false, true, true), &read);
  EXPECT_EQ(read.catalogVersion, 2);
  EXPECT_EQ(read.archivePath, "C:\\Old\\set.zip");
  EXPECT_EQ(read.taskScriptPath, "C:\\Scripts\\Old.hgs");
  EXPECT_EQ(read.entryCount, 3);
  EXPECT_EQ(read.totalUncompressedSize, 1000);
  EXPECT_EQ(read.totalCompressedSize, 250);
  EXPECT_EQ(read.savingPercent, 75);
  EXPECT_EQ(read.carriedValue, 1.0);
  EXPECT_EQ(read.blockA, nullptr);
  ASSERT_NE(read.entryBlock, nullptr);
  EXPECT_EQ(*read.entryBlock, *source->entryBlock);
  delete read.entryBlock;
  read.entryBlock = nullptr;

  ArchiveListing entriesOnly;
  // The entries can be read into an empty listing without a ReadZif before, and the version is
  // filled in on the way.
  ASSERT_EQ(ReadZifEntries(path, entriesOnly), 1);
  EXPECT_EQ(entriesOnly.catalogVersion, 2);
  EXPECT_EQ(*entriesOnly.entryBlock, *source->entryBlock);
  delete entriesOnly.entryBlock;
  EXPECT_EQ(ReadZifHeader(path, ZifBlock::kA, nullptr, nullptr), 0) << "version 3 only";
}

// Lengths a damaged catalog claims are never believed beyond the file's end.
TEST(ZifCatalog, DamagedCatalogsReadAsNull) {
  auto listing = MakeListing(20);
  AttachBlocks(*listing);
  const std::string good = WindowsPathIn("zif", "good.zif");
  ASSERT_EQ(WriteZif(good, *listing, 0, true, nullptr), 1);
  const std::string v3 = hgtest::ReadFile(platform::ToPosixPath(good));
  const std::string v2 = VersionTwoCatalog(*listing->entryBlock, 20);
  // The bytes are taken by value, so each case gets its own damaged copy and the good images stay
  // whole for the next one. The offset must leave four bytes before the end.
  auto patched = [](std::string bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
  };
  // Several claimed lengths are chosen to be close to the 32-bit limit: 0xFFFFFFF0 added to an
  // offset of 16 or more wraps round to a small number, so a bounds check done in 32 bits would
  // let it pass. The cut of 20 bytes takes the 17 of the comment and the last 3 of block C.
  struct Case {
    const char* what;
    std::string bytes;
    bool seenOnlyWhenUnpacked = false;  // a packed block copied as stored is not looked into
  } const cases[] = {
      {"empty file", ""},
      {"other magic", "Harrowgleam ZIF4.00" + v3.substr(19)},
      {"cut in the header", v3.substr(0, 1000)},
      {"cut in the entries", v3.substr(0, kZifEntryBlockOffset + 10)},
      {"cut in block C", v3.substr(0, v3.size() - 20)},
      {"entry block beyond the end", patched(v3, 19 + 2104, 0x7FFFFFFF)},
      {"count far beyond what the block unpacks to", patched(v3, 19 + 2048, 0x7FFFFFF0), true},
      {"count below what the block holds", patched(v3, 19 + 2048, 5), true},
      {"negative count with entries", patched(v3, 19 + 2048, 0xFFFFFFFF)},
      {"text B beyond the end", patched(v3, 2147 + 28, 0xFFFFFFF0)},
      {"version 2 path beyond the end", patched(v2, 19, 0xFFFFFFF0)},
      {"version 2 count beyond the end", patched(v2, 19 + 4 + 15 + 4, 21)},
      {"version 2 script text beyond the end", patched(v2, 19 + 4 + 15 + 52, 0x10000000)},
      {"version 2 cut in the entries", v2.substr(0, v2.size() - 1)},
  };
  const std::string path = WindowsPathIn("zif", "bad.zif");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hgtest::WriteFile(platform::ToPosixPath(path), c.bytes);
    ArchiveListing read;
    EXPECT_EQ(ReadZif(path, read, false, true, true), nullptr);
    // A failed read leaves no blocks behind in the listing, so there is nothing to free after it.
    EXPECT_EQ(read.entryBlock, nullptr);
    EXPECT_EQ(read.blockA, nullptr);
    if (!c.seenOnlyWhenUnpacked) {
      EXPECT_EQ(LoadZifListing(path, false, true), nullptr);
    }
    ArchiveListing entries;
    // Reading just the entries also fails when the damage lies elsewhere, as in block C or text B,
    // where the entry block itself is whole.
    EXPECT_EQ(ReadZifEntries(path, entries), 0);
  }
  EXPECT_EQ(ReadZif(WindowsPathIn("zif", "missing.zif"), *listing, true, false, false), nullptr);
}

TEST(ZifCatalog, OlderCatalogWithoutUncompressedTotalGetsItsEntriesSum) {
  auto listing = MakeListing(10);
  const std::string path = WindowsPathIn("zif", "older.zif");
  listing->totalUncompressedSize = 0;  // as older writers stored it
  ASSERT_EQ(WriteZif(path, *listing, 0, true, nullptr), 1);

  ArchiveListing read;
  ASSERT_NE(ReadZif(path, read, false, false, true), nullptr);
  // The entries have the sizes 1 to 10, and 10 * 11 / 2 = 55. A stored total of 0 is replaced by
  // this sum once the entries are read.
  EXPECT_EQ(read.totalUncompressedSize, 55);
  delete read.entryBlock;
  ArchiveListing headerOnly;
  ASSERT_NE(ReadZif(path, headerOnly, true, false, false), nullptr);
  EXPECT_EQ(headerOnly.totalUncompressedSize, -1) << "not counted until the entries are read";
}

TEST(ZifCatalog, PackFailureWritesNoEntriesAndSaysSo) {
  auto listing = MakeListing(1);
  // The fixed seed gives the same bytes on every run, so whether they can be packed does not vary.
  std::mt19937 random(7);
  for (auto& byte : *listing->entryBlock) byte = static_cast<std::uint8_t>(random());  // packs to more than it is
  const std::string logPath = WindowsPathIn("zif", "task.log");
  CLog log(logPath, 0, 0);
  const std::string path = WindowsPathIn("zif", "a.zif");
  // The write still counts as done. The loss of the entries shows in entriesPresent, which is
  // cleared on the caller's listing and in the file, while the count of 1 stays.
  ASSERT_EQ(WriteZif(path, *listing, 0, true, &log), 1);
  EXPECT_EQ(listing->entriesPresent, 0);
  // The message is matched letter by letter, with the path in its POSIX form, so any change to its
  // wording has to be made here too.
  EXPECT_NE(hgtest::ReadFile(platform::ToPosixPath(logPath))
                .find("An compression error occurred while attempting to write to the catalog file '" +
                      platform::ToPosixPath(path) + "'."),
            std::string::npos);
  ArchiveListing read;
  ASSERT_NE(ReadZif(path, read, false, false, true), nullptr);
  EXPECT_EQ(read.entriesPresent, 0);
  EXPECT_EQ(read.entryCount, 1);
  EXPECT_EQ(read.entryBlock, nullptr);
}

TEST(ZifCatalog, FailingDeviceKeepsTheOldCatalogAndSaysSo) {
  const std::string path = WindowsPathIn("zif", "a.zif");
  ASSERT_EQ(WriteZif(path, *MakeListing(5), 0, true, nullptr), 1);
  const std::string old = hgtest::ReadFile(platform::ToPosixPath(path));
  const std::string logPath = WindowsPathIn("zif", "task.log");
  CLog log(logPath, 0, 0);

  // Makes the catalog write fail as on a full disk. The listing is larger than the old one and
  // points to another archive, so any trace of it in the file would show.
  platform::SetWriteFailureForTests(3000, ENOSPC);
  const int result = WriteZif(path, *MakeListing(50, "C:\\Other\\b.hgz"), 0, false, &log);
  // Cleared before the first expectation, so that the failure does not reach later writes in this
  // test or the next ones. The result is kept in a variable for that reason.
  platform::ClearWriteFailureForTests();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(path)), old);
  EXPECT_NE(hgtest::ReadFile(platform::ToPosixPath(logPath))
                .find("An error occurred while attempting to write to the file '" + platform::ToPosixPath(path) + "'"),
            std::string::npos);
}

TEST(ZifCatalog, RewritesKeepWhatTheyDoNotChangeAndLeaveNoStaleTail) {
  auto listing = MakeListing(30);
  AttachBlocks(*listing);
  const std::string path = WindowsPathIn("zif", "a.zif");
  ASSERT_EQ(WriteZif(path, *listing, 1, true, nullptr), 1);
  const std::string posix = platform::ToPosixPath(path);
  const std::size_t size = hgtest::ReadFile(posix).size();
  hgtest::WriteFile(posix, hgtest::ReadFile(posix) + std::string(5000, 'T'));  // an older writer's leftovers

  ASSERT_EQ(SetZifText(path, "monthly"), 1);
  // The archive path sits in the fixed-size header, so a longer or shorter path does not move what
  // follows. The comment does change the file's length.
  ASSERT_EQ(SetZifArchivePath(path, "D:\\Moved\\a.hgz"), 1);
  std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)> read(new ArchiveListing, DeleteArchiveListing);
  ASSERT_NE(ReadZif(path, *read, false, true, true), nullptr);
  EXPECT_EQ(read->comment, "monthly");
  EXPECT_EQ(read->archivePath, "D:\\Moved\\a.hgz");
  EXPECT_EQ(read->addOn, 1);
  EXPECT_EQ(Bytes(*read->blockA), "list\r\n");
  EXPECT_EQ(*read->entryBlock, *listing->entryBlock);
  // "monthly" has 7 characters and the old comment 16, so the file is 9 bytes shorter than before
  // the leftovers were added. All 5000 of those are gone.
  EXPECT_EQ(hgtest::ReadFile(posix).size(), size + std::strlen("monthly") - std::strlen("weekly documents"));

  auto replacement = MakeListing(3, "E:\\New\\c.hgz");
  replacement->listingTime = {};
  const ListingBlock* callersBlock = replacement->entryBlock;
  ASSERT_EQ(ReplaceZifEntries(path, *replacement), 1);
  // The replacement stays the caller's: its block is neither swapped nor taken over, and it is
  // compared with the stored entries below.
  EXPECT_EQ(replacement->entryBlock, callersBlock);
  ArchiveListing replaced;
  ASSERT_NE(ReadZif(path, replaced, false, true, true), nullptr);
  EXPECT_EQ(replaced.archivePath, "E:\\New\\c.hgz");
  EXPECT_EQ(replaced.entryCount, 3);
  // The replacement had a zero time, and the rewrite stores a real one in its place, as WriteZif
  // does for an empty listing.
  EXPECT_NE(platform::FileTimeToU64(replaced.listingTime), 0u);
  EXPECT_EQ(*replaced.entryBlock, *replacement->entryBlock);
  EXPECT_EQ(replaced.comment, "monthly");
  EXPECT_EQ(Bytes(*replaced.blockA), "list\r\n");
  delete replaced.entryBlock;
  delete replaced.blockA;
  delete replaced.blockC;

  EXPECT_EQ(SetZifText(WindowsPathIn("zif", "missing.zif"), "x"), 0);
}

TEST(ZifCatalog, HeaderReaderGivesCountersAndOneAskedBlock) {
  auto listing = MakeListing(4);
  AttachBlocks(*listing);
  const std::string path = WindowsPathIn("zif", "a.zif");
  ASSERT_EQ(WriteZif(path, *listing, 0, true, nullptr), 1);

  ZifStoredBlock block;
  ZifRunCounters counters;
  ASSERT_EQ(ReadZifHeader(path, ZifBlock::kC, &block, &counters), 1);
  EXPECT_EQ(block.size, 40u);
  EXPECT_EQ(Bytes(*block.data), std::string(40, '0'));
  EXPECT_EQ(counters.first, 2);
  EXPECT_EQ(counters.last, 5);
  // The same variable still holds block C from the call before. Asking for an absent block
  // succeeds and must reset both the size and the data, or old bytes would pass for block E.
  ASSERT_EQ(ReadZifHeader(path, ZifBlock::kE, &block, nullptr), 1);
  EXPECT_EQ(block.size, 0u);
  EXPECT_EQ(block.data, nullptr);
  EXPECT_EQ(ReadZifAttachedText(path), "list\r\n");
  EXPECT_EQ(ZifHasAttachedFile(path), 1);

  auto plain = MakeListing(1);
  const std::string other = WindowsPathIn("zif", "b.zif");
  ASSERT_EQ(WriteZif(other, *plain, 0, true, nullptr), 1);
  // A catalog without block A is still readable, so the answers are a plain 0 and an empty text.
  EXPECT_EQ(ZifHasAttachedFile(other), 0);
  EXPECT_EQ(ReadZifAttachedText(other), "");
}

}  // namespace
}  // namespace harrowg9
