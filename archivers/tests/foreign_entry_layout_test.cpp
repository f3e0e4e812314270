// The entries every format lists, field by field, against the entry layout the file list and
// restores read, and the review's findings on them, as one table: which index, sizes, CRC and
// method each format writes, and that the formats whose members have no size or date of their
// own show the archive file's.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <regex>

#include "archivers/cab/cab_reader.h"
#include "archivers/foreign_reader.h"
#include "archivers/mail/cmme.h"
#include "archivers/tests/format_fixtures.h"

namespace harrowg9 {
namespace {

using namespace test;

enum class Index { kZero, kPosition };
enum class Sizes { kMember, kArchiveFile };
enum class Crc { kNone, kCrc32, kPresent };

// The time text's form: month and hour padded with blanks, or with zeros and seconds
// (cabinets), or with zeros and no seconds (ARJ, LHA).
const char* const kBlankPadded = R"([ 1]\d/\d\d/\d{4} [ \d]\d:\d\d:\d\d)";
const char* const kZeroPadded = R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)";
const char* const kZeroPaddedToMinutes = R"(\d\d/\d\d/\d{4} \d\d:\d\d)";

struct Layout {
  ForeignArchiveType type;
  Index index;
  Sizes sizes;
  Crc crc;
  const char* timeText;
  bool secondMember;  // the format holds more than one member
};

const Layout kLayouts[] = {
    {kArchiveTypeUuencoded, Index::kZero, Sizes::kArchiveFile, Crc::kNone, kBlankPadded, true},
    {kArchiveTypeMail, Index::kZero, Sizes::kArchiveFile, Crc::kNone, kBlankPadded, false},
    {kArchiveTypeGzipFamily, Index::kZero, Sizes::kMember, Crc::kCrc32, kBlankPadded, false},
    {kArchiveTypeTar, Index::kPosition, Sizes::kMember, Crc::kNone, kBlankPadded, true},
    {kArchiveTypeBinHex, Index::kZero, Sizes::kArchiveFile, Crc::kNone, kBlankPadded, false},
    {kArchiveTypeArj, Index::kZero, Sizes::kMember, Crc::kCrc32, kZeroPaddedToMinutes, true},  // not the position
    {kArchiveTypeLha, Index::kPosition, Sizes::kMember, Crc::kPresent, kZeroPaddedToMinutes, true},
    {kArchiveTypeCabinet, Index::kPosition, Sizes::kMember, Crc::kNone, kZeroPadded, true},
    {kArchiveTypeWindowsCompressed, Index::kZero, Sizes::kArchiveFile, Crc::kNone, kBlankPadded, false},
};

TEST(ForeignEntryLayout, EveryFormatFillsTheFieldsOfItsRow) {
  const std::string dir = hgtest::MakeTempDir("layout");
  const std::vector<Member> members = {{"first.txt", Pattern(5000)}, {"second.txt", Pattern(300)}};
  for (const Layout& row : kLayouts) {
    const ForeignFormat& format = *FindForeignFormat(row.type);
    SCOPED_TRACE(format.name);
    const auto fixture = std::find_if(std::begin(kFixtures), std::end(kFixtures),
                                      [&](const Fixture& f) { return f.type == row.type; });
    if (!hgtest::HaveProgram(fixture->tool)) {
      ADD_FAILURE() << fixture->tool << " is not installed";
      continue;
    }
    fs::create_directories(dir + "/" + format.name);
    const std::string archive = fixture->make(dir + "/" + format.name, members);
    const Listed listed = ListArchive(format, archive);
    ASSERT_EQ(listed.entries.size(), row.secondMember ? 2u : 1u);
    for (std::size_t n = 0; n < listed.entries.size(); ++n) {
      const ArchiveEntry& entry = listed.entries[n];
      const std::string& content = members[n].content;
      SCOPED_TRACE(entry.name.data());
      EXPECT_STREQ(entry.name.data(), members[n].name.c_str());
      EXPECT_EQ(entry.method, kEntryMethodForeign);
      EXPECT_EQ(entry.builderWord, row.index == Index::kPosition ? n : 0u);
      const std::uint64_t size = row.sizes == Sizes::kMember ? content.size() : fs::file_size(archive);
      EXPECT_EQ(entry.uncompressedSize, size);
      if (row.sizes == Sizes::kArchiveFile) {
        EXPECT_EQ(entry.compressedSize, size);
      }
      const auto crc32Of = static_cast<std::uint32_t>(
          crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
      if (row.crc == Crc::kNone) {
        EXPECT_EQ(entry.crc, 0u);
      }
      if (row.crc == Crc::kCrc32) {
        EXPECT_EQ(entry.crc, crc32Of);
      }
      if (row.crc == Crc::kPresent) {
        EXPECT_NE(entry.crc, 0u);
      }
      EXPECT_TRUE(std::regex_match(entry.timeText.data(), std::regex(row.timeText))) << entry.timeText.data();
    }
  }
}

// The mail listing names the entries the dispatch filled from the archive file; it does not
// clear them.
TEST(ForeignEntryLayout, MailListingOnlyNamesItsEntries) {
  const std::string dir = hgtest::MakeTempDir("mail-names");
  const std::string archive = MakeMail(dir, {{"note.txt", Pattern(700)}});
  std::vector<ArchiveEntry> entries(1);
  entries[0].uncompressedSize = 1234;
  SetEntryTimeText(entries[0], " 1/02/2003  4:05:06");
  ASSERT_EQ(CMME().ListParts(archive, entries), 1);
  EXPECT_STREQ(entries[0].name.data(), "note.txt");
  EXPECT_EQ(entries[0].uncompressedSize, 1234u);
  EXPECT_STREQ(entries[0].timeText.data(), " 1/02/2003  4:05:06");
}

// The second cabinet of a set that holds only the end of a member that began in the first
// still lists that member.
TEST(ForeignEntryLayout, CabinetOfContinuedMembersOnlyListsThem) {
  const std::string dir = hgtest::MakeTempDir("cab-tail");
  RunShell("python3 '" HG_TOOLS_DIR "/make_cab_set.py' '" + dir + "' --tail-only > /dev/null");
  ArchiveListing listing;
  const std::unique_ptr<ListingBlock> block = ListCabEntries(dir + "/set2.cab", listing);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(listing.entryCount, 1);
  const ArchiveEntry entry = ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(block->data(), kArchiveEntrySize));
  EXPECT_STREQ(entry.name.data(), "big.bin");
  EXPECT_EQ(entry.uncompressedSize, 20000u);
}

}  // namespace
}  // namespace harrowg9
