// Tar archives are made at test time: GNU tar in its gnu, ustar and pax forms over one source
// tree (folders, an empty file, a long path, a symbolic and a hard link), and headers written
// here for what tar does not make on demand (base-256 sizes, unknown types, hostile names).
// Extracted members are compared with `tar -xO`.
#include "archivers/tar/tar_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "archivers/shared/foreign_entry.h"
#include "archivers/tar/tar_header_walk.h"
#include "archivers/testing/archiver_test_support.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using test::FilesBelow;
using test::RunShell;

constexpr std::int64_t kTime = 1614834367;  // 2021-03-04 05:06:07 UTC
const std::string kLongFolder = "deep/" + std::string(90, 'f');
// 95 characters of folder, a separator and a 64-character file name make 160, more than the
// 100-byte name field of a tar header holds. Ustar can still store it by splitting at the last
// separator, since its prefix field takes up to 155 bytes; the other two forms use an extra
// header.
const std::string kLongPath = kLongFolder + "/" + std::string(60, 'n') + ".txt";

class TarReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected time text is written in UTC, so the zone is fixed here; tzset makes the C
    // library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    dir_ = hgtest::MakeTempDir("tar");
  }

  // The source tree every GNU tar fixture is made from.
  std::string MakeSourceTree() {
    const std::string src = dir_ + "/src";
    fs::create_directories(src + "/docs");
    fs::create_directories(src + "/" + kLongFolder);
    hgtest::WriteFile(src + "/a.txt", "alpha\n");
    std::string readme;
    for (int i = 0; i < 200; ++i) readme += "line " + std::to_string(i) + " of the readme\n";
    hgtest::WriteFile(src + "/docs/readme.txt", readme);
    hgtest::WriteFile(src + "/empty.txt", "");
    hgtest::WriteFile(src + "/" + kLongPath, "deep content\n");
    hgtest::WriteFile(src + "/zlast.txt", "after the links\n");
    fs::create_symlink("a.txt", src + "/link");
    fs::create_hard_link(src + "/a.txt", src + "/hard");
    // Runs last, since creating files would change the folders' times again. With -h the symbolic
    // link itself is stamped, not the file it points to.
    RunShell("find '" + src + "' -exec touch -h -d @" + std::to_string(kTime) + " {} +");
    return src;
  }

  std::string dir_;
};

// The count sizes the buffer and the listing's return value trims it, so a listing that yields
// fewer members than were counted shows up as a shorter vector.
std::vector<ArchiveEntry> ListAll(const std::string& archive) {
  std::vector<ArchiveEntry> entries(static_cast<std::size_t>(CountTarEntries(archive)));
  entries.resize(static_cast<std::size_t>(ListTarEntries(archive, entries)));
  return entries;
}

TEST_F(TarReaderTest, GnuTarFormsListTheirDataMembersAndExtractAsTarDoes) {
  if (!hgtest::HaveProgram("tar")) GTEST_SKIP() << "tar is not installed";
  const std::string src = MakeSourceTree();
  // The folder, the empty file and both links are absent because they carry no data. The hard link
  // is one only because a.txt comes before it on the tar command line: tar stores the data under
  // the first name it meets and a link under the next.
  const std::vector<std::string> stored = {"a.txt", "docs/readme.txt", kLongPath, "zlast.txt"};
  for (const char* format : {"gnu", "ustar", "pax"}) {
    SCOPED_TRACE(format);
    const std::string archive = dir_ + "/" + format + ".tar";
    RunShell("tar --format=" + std::string(format) + " -cf '" + archive + "' -C '" + src +
        "' a.txt docs empty.txt link hard " + kLongPath + " zlast.txt");
    const std::vector<ArchiveEntry> entries = ListAll(archive);
    ASSERT_EQ(entries.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      const ArchiveEntry& entry = entries[i];
      const std::string expected = hgtest::ShellOutput("tar -xOf '" + archive + "' '" + stored[i] + "'");
      std::string listedName = stored[i];
      std::replace(listedName.begin(), listedName.end(), '/', '\\');
      EXPECT_STREQ(entry.name.data(), listedName.c_str());
      EXPECT_EQ(entry.builderWord, i);
      EXPECT_EQ(entry.uncompressedSize, expected.size());
      EXPECT_EQ(entry.compressedSize, expected.size());
      EXPECT_EQ(entry.attributes, 0u);
      EXPECT_EQ(entry.crc, 0u);
      EXPECT_EQ(entry.method, kEntryMethodForeign);
      // The length up to the last separator, without it: 4 for "docs\readme.txt" and 0 for
      // "a.txt", which has no folder.
      EXPECT_EQ(entry.folderPartLength, listedName.find('\\') == std::string::npos
                                            ? 0
                                            : listedName.rfind('\\'));
      EXPECT_STREQ(entry.timeText.data(), " 3/04/2021  5:06:07");

      const std::string out = dir_ + "/out-" + format;
      std::string name;  // empty: the reader fills it with the listed name
      std::string written;
      ASSERT_EQ(ExtractTarEntry(archive, name, static_cast<int>(i), true, out, written), 1);
      EXPECT_EQ(name, listedName);
      // The returned path joins target and member with '\', while the file on disk is found under
      // '/' separators, so the next check opens it by the stored name.
      EXPECT_EQ(written, out + "\\" + listedName);
      EXPECT_EQ(hgtest::ReadFile(out + "/" + stored[i]), expected);
    }
  }
}

TEST_F(TarReaderTest, DotSlashNamesListWithALeadingSeparatorAndLandInsideTheTarget) {
  if (!hgtest::HaveProgram("tar")) GTEST_SKIP() << "tar is not installed";
  const std::string src = MakeSourceTree();
  const std::string archive = dir_ + "/dot.tar";
  RunShell("tar -cf '" + archive + "' -C '" + src + "' ./docs ./empty.txt");
  const std::vector<ArchiveEntry> entries = ListAll(archive);
  // Only docs/readme.txt counts: the ./docs folder and ./empty.txt hold no data.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_STREQ(entries[0].name.data(), "\\docs\\readme.txt");

  // The listed name is passed back with its leading separator, which must neither make the path
  // absolute nor leave a doubled separator in the result.
  std::string name = entries[0].name.data();
  std::string written;
  ASSERT_EQ(ExtractTarEntry(archive, name, 0, true, dir_ + "/out", written), 1);
  EXPECT_EQ(written, dir_ + "/out\\docs\\readme.txt");
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/docs/readme.txt"),
            hgtest::ShellOutput("tar -xOf '" + archive + "' ./docs/readme.txt"));

  // Without keep-folders the member lands in the target itself, where the returned path says.
  ASSERT_EQ(ExtractTarEntry(archive, name, 0, false, dir_ + "/flat", written), 1);
  EXPECT_EQ(written, dir_ + "/flat\\readme.txt");
  EXPECT_EQ(FilesBelow(dir_ + "/flat"), std::set<std::string>{"readme.txt"});
}

// Eleven octal digits and a NUL, as tar's 12-byte number fields hold them.
void PutOctalField(std::string& block, std::size_t offset, std::uint64_t value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%011llo", static_cast<unsigned long long>(value));
  std::memcpy(block.data() + offset, digits, 12);
}

// A header written by hand, with a valid checksum.
std::string Header(const std::string& name, char type, std::uint64_t size, bool base256 = false) {
  std::string block(512, '\0');
  // A name of 100 bytes or more fills the field with no NUL behind it, and the rest of it is
  // dropped.
  std::memcpy(block.data(), name.data(), std::min<std::size_t>(name.size(), 100));
  std::snprintf(block.data() + 100, 8, "%07o", 0644);
  if (base256) {
    // The top bit of the first byte marks a binary number. The size then goes in with its lowest
    // byte last, at 135, the end of the field; for 2^33 + 5, byte 135 holds 5 and byte 131 holds
    // 2.
    block[124] = static_cast<char>(0x80);
    for (int i = 0; i < 8; ++i) block[135 - i] = static_cast<char>(size >> (8 * i));
  } else {
    PutOctalField(block, 124, size);
  }
  PutOctalField(block, 136, kTime);
  block[156] = type;
  // The literal is in two parts because "\000" would be read as a single octal escape; split, it
  // gives a NUL followed by two '0' characters.
  std::memcpy(block.data() + 257, "ustar\0" "00", 8);
  // The checksum counts its own field as eight blanks, so the field is blanked before summing.
  // Every other field must be set by then, as a later change would make the header fail its check.
  // The sum is at most 512 * 255, octal 377000, so six digits are enough.
  std::memset(block.data() + 148, ' ', 8);
  unsigned sum = 0;
  for (const char c : block) sum += static_cast<unsigned char>(c);
  std::snprintf(block.data() + 148, 8, "%06o", sum);
  return block;
}

// 700 bytes get 324 zeros to reach 1024. The outer remainder keeps empty data, or data that
// already fills its blocks, from gaining a whole extra block.
std::string Padded(const std::string& data) {
  return data + std::string((512 - data.size() % 512) % 512, '\0');
}

TEST_F(TarReaderTest, UnknownTypesAreSkippedByTheirSizeAndBase256SizesAre64Bit) {
  const std::string archive = dir_ + "/crafted.tar";
  {
    std::ofstream out(archive, std::ios::binary);
    // The data is longer than one block, so the walk finds b.txt only if it skips the size rounded
    // up to 1024 bytes.
    out << Header("vendor-extension", 'Z', 700) << Padded(std::string(700, 'z'));
    out << Header("b.txt", '0', 3) << Padded("bee");
    // Cut to 32 bits this size would read as 5, and it is too large for eleven octal digits, hence
    // the base-256 form.
    const std::uint64_t hugeSize = (std::uint64_t{1} << 33) + 5;
    out << Header("huge.bin", '0', hugeSize, true);
    // The huge member's data stay a hole in a sparse file.
    out.seekp(out.tellp() + static_cast<std::streamoff>((hugeSize + 511) / 512 * 512));
    out << Header("after.txt", '0', 3) << Padded("abc") << std::string(1024, '\0');
  }
  const std::vector<ArchiveEntry> entries = ListAll(archive);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_STREQ(entries[0].name.data(), "b.txt");
  EXPECT_STREQ(entries[1].name.data(), "huge.bin");
  EXPECT_EQ(entries[1].uncompressedSize, (std::uint64_t{1} << 33) + 5);
  EXPECT_STREQ(entries[2].name.data(), "after.txt");

  std::string name, written;
  ASSERT_EQ(ExtractTarEntry(archive, name, 2, true, dir_ + "/out", written), 1);
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/after.txt"), "abc");
  // A name that is not empty is used as the output name, so without this the member at position 0
  // would be written as after.txt. Going from position 2 back to 0 also makes the reader walk from
  // the start instead of resuming.
  name.clear();
  ASSERT_EQ(ExtractTarEntry(archive, name, 0, true, dir_ + "/out", written), 1);
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/b.txt"), "bee");
  fs::remove(archive);
}

TEST_F(TarReaderTest, HostileNamesWriteNothingOutsideTheTarget) {
  const std::string archive = dir_ + "/traversal.tar";
  {
    std::ofstream out(archive, std::ios::binary);
    for (const char* name : {"../../evil", "/etc/x", "C:\\x", "ok.txt"})
      out << Header(name, '0', 4) << Padded("evil");
    out << std::string(1024, '\0');
  }
  // The target lies three folders deep so that "../../evil", if it were followed, would land at
  // a/evil, still below dir_, where the final listing would show it.
  const std::string target = dir_ + "/a/b/out";
  fs::create_directories(target);
  int written = 0;
  for (int position = 0; position < CountTarEntries(archive); ++position) {
    std::string name, path;
    written += ExtractTarEntry(archive, name, position, true, target, path);
  }
  EXPECT_EQ(written, 3);  // "../../evil" is refused
  EXPECT_EQ(FilesBelow(dir_), (std::set<std::string>{"traversal.tar", "a/b/out/etc/x",
                                                      "a/b/out/x", "a/b/out/ok.txt"}));
}

TEST_F(TarReaderTest, ATruncatedMemberLeavesNoPartialFileAndKeepsTheOldOne) {
  const std::string archive = dir_ + "/truncated.tar";
  // The header promises 5000 bytes but only 3000 follow, so the member cannot be read in full.
  hgtest::WriteFile(archive, Header("big.txt", '0', 5000) + std::string(3000, 'x'));
  const std::string target = dir_ + "/out";
  fs::create_directories(target);
  hgtest::WriteFile(target + "/big.txt", "previous");
  std::string name, written;
  EXPECT_EQ(ExtractTarEntry(archive, name, 0, true, target, written), 0);
  EXPECT_EQ(written, "");
  // Comparing the whole folder, not just the one file, also catches a temporary file left beside
  // the old one.
  EXPECT_EQ(FilesBelow(target), std::set<std::string>{"big.txt"});
  EXPECT_EQ(hgtest::ReadFile(target + "/big.txt"), "previous");
  EXPECT_EQ(ExtractTarEntry(archive, name, 1, true, target, written), 0);  // no such member
  EXPECT_EQ(CountTarEntries(dir_ + "/missing.tar"), 0);
}

// A header that fails its checksum is listed under the name it shows, so that a restore can name
// it, and is never extracted; the members after it are found behind its data, or by the next
// header that checks out when its size is damaged too. A damaged long-name header makes the
// member it names damaged (its short name may be another's); bytes after the end blocks are no
// member.
TEST_F(TarReaderTest, AHeaderFailingItsChecksumListsAsDamagedAndTheMembersAfterItStay) {
  const std::string longName = "folder/" + std::string(120, 'b') + ".txt";
  const struct {
    const char* what;
    std::size_t damagedAt;  // a byte of the second header to change (its block's offset)
    bool longNameFirst;
    const char* garbageAfterEnd;
  } cases[] = {
      {"checksum field", 148 + 3, false, ""},
      {"size field", 124 + 5, false, ""},
      {"long-name header", 148 + 3, true, ""},
      {"sound, bytes after the end", 0, false, "not a header at all"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The long name has 131 characters, and the stored size adds one for its NUL. The ordinary
    // header behind it shows just the first 100 characters. The block changed below is then the
    // long-name header, as it comes first in this string.
    std::string second = c.longNameFirst ? Header("././@LongLink", 'L', longName.size() + 1) +
                                               Padded(longName + '\0') + Header(longName.substr(0, 100), '0', 3)
                                         : Header("b.txt", '0', 3);
    // Flipping the lowest bit turns an octal digit into its neighbour, so the field still parses
    // and only the checksum gives the damage away. In the size field the sixth digit goes from 0
    // to 1, and a size of 3 reads as 32771, far beyond the end of this 4096-byte archive. A zero
    // offset leaves the header sound.
    if (c.damagedAt != 0) second[c.damagedAt] ^= 0x01;
    const std::string archive = dir_ + "/damaged.tar";
    hgtest::WriteFile(archive, Header("a.txt", '0', 3) + Padded("aaa") + second + Padded("bbb") +
                                   Header("c.txt", '0', 3) + Padded("ccc") + std::string(1024, '\0') +
                                   Padded(c.garbageAfterEnd));
    const std::vector<ArchiveEntry> entries = ListAll(archive);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[0].name.data(), "a.txt");
    EXPECT_STREQ(entries[2].name.data(), "c.txt");
    const std::string target = dir_ + "/out-" + std::to_string(&c - cases);
    // Each case rewrites the same archive path. Starting at position 0 never resumes, so a cursor
    // kept for the previous case's contents is not used.
    for (int position = 0; position < 3; ++position) {
      std::string name, written;
      const bool damaged = position == 1 && c.damagedAt != 0;
      // Cleared so that the error checked below must come from this extraction and not from an
      // earlier one.
      platform::SetLastError(0);
      EXPECT_EQ(ExtractTarEntry(archive, name, position, true, target, written), damaged ? 0 : 1) << position;
      if (damaged) {
        EXPECT_EQ(platform::GetLastError(), platform::ERROR_INVALID_DATA);
      }
    }
    EXPECT_EQ(hgtest::ReadFile(target + "/a.txt"), "aaa");
    EXPECT_EQ(hgtest::ReadFile(target + "/c.txt"), "ccc");
    // Neither the short nor the long name may appear on disk when the header was damaged; the
    // sound case must write b.txt.
    EXPECT_EQ(fs::exists(target + "/b.txt") || fs::exists(target + "/" + longName), c.damagedAt == 0);
  }
}

TEST(TarNumbers, OctalAndBase256Fields) {
  // Octal 144 is 64 + 32 + 4 = 100. A blank or a NUL may end the digits, and blanks may come
  // before them.
  EXPECT_EQ(ParseTarOctal("00000000144 ", 12), 100u);
  EXPECT_EQ(ParseTarOctal("  144\0", 6), 100u);
  EXPECT_EQ(ParseTarOctal("777777777777", 12), 68719476735u);  // the whole field, no terminator
  // A field of blanks alone has no digits and gives no value rather than 0; a stray character
  // among the digits is refused as well.
  EXPECT_FALSE(ParseTarOctal("            ", 12));
  EXPECT_FALSE(ParseTarOctal("0001x4", 6));
  // The last four bytes make up the low 32 bits, here 1, and the 2 just before them counts in
  // units of 2^32.
  const char base256[12] = {'\x80', 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1};
  EXPECT_EQ(ParseTarNumber(base256, 12), (std::uint64_t{2} << 32) + 1);
  // A first byte of 0xff marks a negative base-256 number, which gives no value.
  const char negative[12] = {'\xff', '\xff'};
  EXPECT_FALSE(ParseTarNumber(negative, 12));
}

}  // namespace
}  // namespace harrowg9
