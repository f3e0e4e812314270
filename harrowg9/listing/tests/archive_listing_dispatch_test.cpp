// The listing dispatch over archives made at test time by each format's own tool, with Info-ZIP's
// listing as the oracle for ZIP archives.
#include "harrowg9/listing/archive_listing_dispatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <regex>

#include "archivers/tests/format_fixtures.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "listing_test_support.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using test::EntriesOf;
using test::Fixture;
using test::Member;

std::string Windows(const std::string& posix) { return platform::ToWindowsPath(posix); }

// Gives each test a new folder, an empty listing and a prompter that answers from a script.
// prompter_ stands before scope_ because members are initialised in order of declaration and the
// scope takes it.
class Listing : public testing::Test {
 protected:
  std::string dir_ = hgtest::MakeTempDir("listing");
  std::shared_ptr<platform::ScriptedPrompter> prompter_ = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope_{prompter_};
  ArchiveListing listing_;

  // The block is a raw pointer, and the tests that open an archive leave it in listing_, so it is
  // freed here.
  void TearDown() override {
    delete listing_.entryBlock;
    listing_.entryBlock = nullptr;
  }

  // Opens without a verify pass, progress window or task log, and silently unless the test asks
  // otherwise.
  int Open(const std::string& posix, bool silent = true, platform::HWND owner = 0) {
    return OpenArchiveListing(Windows(posix), listing_, owner, silent, nullptr, 0, false, nullptr, false);
  }
};

// Checks every builder shares: method, counts, totals, saving, separator words and 8.3 flags.
void ExpectCommonListing(const ArchiveListing& listing, std::int32_t type) {
  const auto entries = EntriesOf(listing);
  EXPECT_EQ(listing.archiveType, type);
  EXPECT_EQ(listing.entriesPresent, 1);
  // A failure here leaves only this helper; the calling test goes on.
  ASSERT_EQ(listing.entryCount, static_cast<std::int32_t>(entries.size()));
  std::int64_t size = 0;
  std::int64_t stored = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ArchiveEntry& entry = entries[i];
    const std::string name = entry.name.data();
    SCOPED_TRACE(name);
    size += static_cast<std::int64_t>(entry.uncompressedSize);
    stored += static_cast<std::int64_t>(entry.compressedSize);
    EXPECT_EQ(name.find('/'), std::string::npos);
    const std::size_t separator = name.rfind('\\');
    // Folders are left out, as their word follows other rules; for docs\readme.text the word is 4,
    // the index of the last separator.
    if ((entry.attributes & 0x10) == 0 && name.back() != '\\') {
      EXPECT_EQ(entry.folderPartLength, separator == std::string::npos ? 0 : separator);
    }
    EXPECT_EQ(entry.volume, 0);
    if (type != 0) {
      EXPECT_EQ(entry.method, 99);
      // Only the part after the last separator is judged: docs\readme.text gives readme.text,
      // whose four-letter extension does not fit 8.3.
      const std::string file = name.substr(separator == std::string::npos ? 0 : separator + 1);
      const bool not83 = file == "LONGFILENAME" || file == "a.b.c" || file == "readme.text";
      EXPECT_EQ((entry.attributes & kEntryNameNot83) != 0, not83);
      if (type == kArchiveTypeTar || type == kArchiveTypeMail) {
        EXPECT_EQ(entry.builderWord, i);
      }
    }
  }
  EXPECT_EQ(listing.totalUncompressedSize, size);
  // A cabinet's compressed total is not checked as the sum of its entries; the format test
  // compares it with the size of the file.
  if (type != kArchiveTypeCabinet) {
    EXPECT_EQ(listing.totalCompressedSize, stored);
  }
  EXPECT_EQ(listing.savingPercent, ComputeSavingPercent(listing.totalUncompressedSize, listing.totalCompressedSize));
}

class ForeignListing : public Listing, public testing::WithParamInterface<Fixture> {};

TEST_P(ForeignListing, EachFormatGoesToItsBuilder) {
  const Fixture& fixture = GetParam();
  if (!hgtest::HaveProgram(fixture.tool)) GTEST_SKIP() << fixture.tool << " is not installed";
  // Each member serves a check: one lies in a folder, and the three file names break 8.3 by a long
  // extension, a long base and a second dot.
  const std::vector<Member> members = {
      {"docs/readme.text", test::Pattern(3000)}, {"LONGFILENAME", test::Pattern(500)}, {"a.b.c", test::Pattern(200)}};
  const std::string archive = fixture.make(dir_, members);
  ASSERT_EQ(Open(archive), 1);
  ExpectCommonListing(listing_, fixture.type);
  EXPECT_EQ(listing_.carriedValue, static_cast<double>(hgtest::ReadFile(archive).size()));
  const auto entries = EntriesOf(listing_);
  ASSERT_FALSE(entries.empty());
  // entries[0] is the first member given, so the order has to be kept as well as the folder.
  if (fixture.keepsFolders) {
    EXPECT_STREQ(entries[0].name.data(), "docs\\readme.text");
    EXPECT_EQ(entries[0].folderPartLength, 4);
  }
  if (fixture.type == kArchiveTypeCabinet) {
    EXPECT_EQ(listing_.totalCompressedSize, static_cast<std::int64_t>(hgtest::ReadFile(archive).size()));
  }
  EXPECT_TRUE(prompter_->Asked().empty());
}

// GoogleTest wants each suffix unique and made of letters, digits and underscores, so the tool
// names in kFixtures have to be that too.
INSTANTIATE_TEST_SUITE_P(Formats, ForeignListing, testing::ValuesIn(test::kFixtures),
                         [](const testing::TestParamInfo<Fixture>& info) { return std::string(info.param.tool); });

TEST_F(Listing, CompressUtilityFileIsOfTheGzipFamily) {
  if (!hgtest::HaveProgram("compress")) GTEST_SKIP() << "compress is not installed";
  hgtest::WriteFile(dir_ + "/notes.txt", test::Pattern(5000));
  // compress replaces notes.txt by notes.txt.Z; -f makes it do so without asking and even when
  // nothing is gained.
  test::RunShell("compress -f " + hgtest::ShellQuote(dir_ + "/notes.txt"));
  ASSERT_EQ(Open(dir_ + "/notes.txt.Z"), 1);
  ExpectCommonListing(listing_, kArchiveTypeGzipFamily);
  EXPECT_EQ(listing_.entryCount, 1);
}

TEST_F(Listing, ZipArchiveAgreesWithInfoZip) {
  if (!hgtest::HaveProgram("zip") || !hgtest::HaveProgram("unzip")) GTEST_SKIP() << "zip or unzip is not installed";
  test::Source(dir_, {{"docs/readme.txt", test::Pattern(30000)}, {"LONGFILENAME", test::Pattern(100)}});
  // -r also stores an entry for the folder docs itself, so two files make three entries, and unzip
  // counts the folder among its files.
  test::RunShell("cd " + hgtest::ShellQuote(dir_ + "/src") + " && zip -qr ../a.zip docs LONGFILENAME");
  ASSERT_EQ(Open(dir_ + "/a.zip"), 1);
  ExpectCommonListing(listing_, 0);

  const auto entries = EntriesOf(listing_);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_STREQ(entries[0].name.data(), "docs\\");
  EXPECT_EQ(entries[0].folderPartLength, 4) << "a folder's last character";
  EXPECT_EQ(listing_.folderCount, 1);
  EXPECT_EQ(entries[1].folderPartLength, 4);
  EXPECT_EQ(entries[1].method, 8);

  // "3 files, 30100 bytes uncompressed, 1234 bytes compressed:  95.9%"
  const std::string totals = hgtest::ShellOutput("unzip -Zt " + hgtest::ShellQuote(dir_ + "/a.zip"));
  std::smatch match;
  ASSERT_TRUE(std::regex_search(totals, match, std::regex(R"((\d+) files, (\d+) bytes uncompressed, (\d+) bytes)")));
  EXPECT_EQ(listing_.entryCount, std::stoi(match[1]));
  EXPECT_EQ(listing_.totalUncompressedSize, std::stoll(match[2]));
  EXPECT_EQ(listing_.totalCompressedSize, std::stoll(match[3]));
  EXPECT_GT(listing_.savingPercent, 90);
}

TEST_F(Listing, StoredTotalAboveTheUncompressedOneSavesNothing) {
  if (!hgtest::HaveProgram("zip")) GTEST_SKIP() << "zip is not installed";
  test::Source(dir_, {{"a.txt", test::Pattern(1000)}});
  // Stored and encrypted: each member grows by its 12-byte encryption header.
  test::RunShell("cd " + hgtest::ShellQuote(dir_ + "/src") + " && zip -q -0 -P secret ../a.zip a.txt");
  // With one 1000-byte member stored as 1012 bytes the saving would be negative, and it is
  // expected as 0.
  ASSERT_EQ(Open(dir_ + "/a.zip"), 1);
  EXPECT_GT(listing_.totalCompressedSize, listing_.totalUncompressedSize);
  EXPECT_EQ(listing_.savingPercent, 0);
}

TEST_F(Listing, FilesThatAreNotWhatTheirNameSays) {
  if (!hgtest::HaveProgram("zip")) GTEST_SKIP() << "zip is not installed";
  test::Source(dir_, {{"a.txt", test::Pattern(1000)}});
  test::RunShell("cd " + hgtest::ShellQuote(dir_ + "/src") + " && zip -q ../zip.tgz a.txt");
  EXPECT_EQ(Open(dir_ + "/zip.tgz"), 0) << "the extension decides: the gzip builder";
  EXPECT_EQ(listing_.archiveType, kArchiveTypeGzipFamily);
  EXPECT_EQ(listing_.entriesPresent, 0);

  // The text starts with a local file header's signature and nothing usable follows. The space
  // after \x04 ends the escape, which a hex digit would continue.
  hgtest::WriteFile(dir_ + "/damaged.zip", "PK\x03\x04 not much of an archive");
  EXPECT_EQ(Open(dir_ + "/damaged.zip", false), 0);
  EXPECT_TRUE(prompter_->Asked().empty()) << "a damaged non-empty file says nothing";
  // silent is false here too, and the next check of the prompter covers this call as well: a
  // missing file raises no message.
  EXPECT_EQ(Open(dir_ + "/missing.zip", false), 0);

  hgtest::WriteFile(dir_ + "/empty.zip", "");
  EXPECT_EQ(Open(dir_ + "/empty.zip", true), 0);
  EXPECT_TRUE(prompter_->Asked().empty());
  // The answer is scripted before the call that shows the box.
  prompter_->AnswerMessageBox(platform::IDOK);
  EXPECT_EQ(Open(dir_ + "/empty.zip", false), 0);
  EXPECT_EQ(prompter_->Asked().size(), 1u) << "an empty file reaches the engine, which says why";
}

TEST_F(Listing, SizeOfAFileBeyondFourGigabytes) {
  const std::string big = dir_ + "/big.zip";
  // The comma expression creates the file and then yields its path; truncate stretches it to 5 *
  // 2^30 bytes. A size cut to 32 bits would read 1073741824.
  ASSERT_EQ(truncate((hgtest::WriteFile(big, ""), big).c_str(), 5368709120LL), 0);
  EXPECT_EQ(Open(big), 0);
  // The size is recorded although the listing fails.
  EXPECT_EQ(listing_.carriedValue, 5368709120.0);
}

TEST_F(Listing, CatalogShowsItsEntriesWithTheCatalogFilesTimeAndSize) {
  // On the heap because DeleteArchiveListing frees it once the catalog is written.
  auto* source = new ArchiveListing;
  source->archivePath = "C:\\Backup\\a.hgz";
  source->entryCount = 1;
  source->entriesPresent = 1;
  source->entryBlock = new ListingBlock(kArchiveEntrySize);
  ArchiveEntry entry;
  SetEntryName(entry, "docs\\a.txt");
  SerializeArchiveEntry(entry,
                        std::span<std::uint8_t, kArchiveEntrySize>(source->entryBlock->data(), kArchiveEntrySize));
  const std::string catalog = dir_ + "/a.zif";
  ASSERT_EQ(WriteZif(Windows(catalog), *source, 0, true, nullptr), 1);
  // Copied before the source goes; the last check needs it.
  const platform::FILETIME recorded = source->listingTime;
  DeleteArchiveListing(source);

  ASSERT_EQ(Open(catalog), 1);
  // The path is that of the archive the catalog describes, while size and time are those of the
  // .zif file.
  EXPECT_EQ(listing_.archivePath, "C:\\Backup\\a.hgz");
  ASSERT_EQ(EntriesOf(listing_).size(), 1u);
  EXPECT_STREQ(EntriesOf(listing_)[0].name.data(), "docs\\a.txt");
  EXPECT_EQ(listing_.carriedValue, static_cast<double>(hgtest::ReadFile(catalog).size()));
  EXPECT_NE(platform::FileTimeToU64(listing_.listingTime), platform::FileTimeToU64(recorded));
}

TEST_F(Listing, LoadingTitleOnlyFrom2001Entries) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  for (const int count : {2000, 2001}) {
    SCOPED_TRACE(count);
    // A new window for each count, so no message carries over from the round before.
    test::RecordingWindow owner;
    const std::string archive = test::MakeZipOfMembers(dir_, count);
    ASSERT_EQ(Open(archive, true, owner.Handle()), 1);
    EXPECT_EQ(listing_.entryCount, count);
    std::vector<std::string> titles;
    for (const auto& message : owner.messages)
      if (message.number == platform::WM_SETTEXT) titles.push_back(message.text);
    if (count == 2000) {
      EXPECT_TRUE(titles.empty());
    } else {
      // The first text is the loading title; the second puts the window's own one back when the
      // listing ends.
      EXPECT_EQ(titles,
                (std::vector<std::string>{"Harrowgleam - Loading '" + archive + "'", "Harrowgleam 9"}));
    }
    EXPECT_EQ(owner.title, "Harrowgleam 9");
  }
}

}  // namespace
}  // namespace harrowg9
