// Uuencoded files are made at test time with sharutils' `uuencode` and checked against
// `uudecode -o`; hostile and cut-off blocks are written here.
#include "archivers/mail/uue_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "archivers/testing/archiver_test_support.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using test::FilesBelow;
using test::RunShell;

std::vector<ArchiveEntry> ListAll(const std::string& archive) {
  std::vector<ArchiveEntry> entries(static_cast<std::size_t>(CountUueEntries(archive)));
  entries.resize(static_cast<std::size_t>(ListUueEntries(archive, entries)));
  return entries;
}

std::string Binary(std::size_t size) {
  std::string data;
  for (std::size_t i = 0; i < size; ++i) data += static_cast<char>((i * 7 + i / 13) & 0xFF);
  return data;
}

TEST(UueReader, NameTest) {
  EXPECT_TRUE(IsUueFileName("a.uue"));
  EXPECT_TRUE(IsUueFileName("C:\\x\\POST.UUE"));
  EXPECT_FALSE(IsUueFileName("uue"));
  EXPECT_FALSE(IsUueFileName("a.uu"));
  EXPECT_FALSE(IsUueFileName("a_uue"));
}

TEST(UueReader, BlocksListAndExtractAsUudecodeDoes) {
  if (!hgtest::HaveProgram("uuencode")) GTEST_SKIP() << "sharutils is not installed";
  const std::string dir = hgtest::MakeTempDir("uue");
  // 45 bytes fill exactly one line; 46 and 1 leave partial lines; 0 is an empty block.
  const std::vector<std::pair<std::string, std::size_t>> files = {
      {"full.bin", 45}, {"odd.bin", 1000}, {"one.bin", 1}, {"empty.bin", 0}};
  std::string commands = "cd '" + dir + "' && : > all.uue";
  for (const auto& [name, size] : files) {
    hgtest::WriteFile(dir + "/" + name, Binary(size));
    commands += " && uuencode " + name + " " + name + " >> all.uue && echo 'text between' >> all.uue";
  }
  RunShell(commands);
  const std::string archive = dir + "/all.uue";
  const std::vector<ArchiveEntry> entries = ListAll(archive);
  ASSERT_EQ(entries.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].first);
    EXPECT_STREQ(entries[i].name.data(), files[i].first.c_str());
    EXPECT_EQ(entries[i].method, kEntryMethodForeign);
    const std::string target = dir + "/out" + std::to_string(i);
    std::string written;
    ASSERT_EQ(ExtractUueEntry(archive, target, static_cast<int>(i), written), 1);
    EXPECT_EQ(written, target + "\\" + files[i].first);
    EXPECT_EQ(hgtest::ReadFile(target + "/" + files[i].first), Binary(files[i].second));
    EXPECT_EQ(FilesBelow(target).size(), 1u);  // no temporary file left
  }
  std::string written;
  EXPECT_EQ(ExtractUueEntry(archive, dir + "/none", 4, written), 0);
  EXPECT_TRUE(written.empty());
}

// Extracting in order goes on from the block reached last; any other order, and a file
// rewritten between calls, still give each position its own block.
TEST(UueReader, EveryOrderAndARewrittenFileGiveThePositionsBlock) {
  const std::string dir = hgtest::MakeTempDir("uue-order");
  const std::string archive = dir + "/all.uue";
  // "#86)C" decodes to "abc", "#9&5F" to "def", "!>```" to "x".
  hgtest::WriteFile(archive, "begin 644 a\n#86)C\nend\nbegin 644 b\n#9&5F\n`\nend\ntext\nbegin 644 c\n!>```\nend\n");
  const auto extract = [&](int position) {
    const std::string target = dir + "/out" + std::to_string(position);
    std::string written;
    if (ExtractUueEntry(archive, target, position, written) != 1) return std::string("(failed)");
    return hgtest::ReadFile(target + "/" + written.substr(written.rfind('\\') + 1));
  };
  const std::vector<std::string> contents = {"abc", "def", "x"};
  for (const std::vector<int>& order : {std::vector<int>{0, 1, 2}, std::vector<int>{2, 1, 0, 2, 0, 1}})
    for (const int position : order) EXPECT_EQ(extract(position), contents[static_cast<std::size_t>(position)]) << position;
  // Where the walk stopped in the old file (after b's "begin" line) lies inside f's "begin"
  // line in the new one: going on from there would give g.
  hgtest::WriteFile(archive, "begin 6 d\nend\nbegin 6 e\nend\nbegin 6 f\n!>```\nend\nbegin 6 g\n#86)C\nend\n");
  EXPECT_EQ(extract(2), "x");
}

TEST(UueReader, HostileAndIncompleteBlocks) {
  const std::string dir = hgtest::MakeTempDir("uue-bad");
  const std::string archive = dir + "/bad.uue";
  // "#86)C\n" is "abc"; the second name climbs out, the third has a blank, the last has no end.
  hgtest::WriteFile(archive,
                    "begin 644 ../../evil.txt\r\n#86)C\r\n`\r\nend\r\n"
                    "begin 600 two words.txt\n#86)C\nend\n"
                    "begin 644 cut.txt\n#86)C\n");
  const std::vector<ArchiveEntry> entries = ListAll(archive);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries[0].name.data(), "..\\..\\evil.txt");
  EXPECT_STREQ(entries[1].name.data(), "two");
  const std::string target = dir + "/out";
  std::string written;
  ASSERT_EQ(ExtractUueEntry(archive, target, 0, written), 1);
  ASSERT_EQ(ExtractUueEntry(archive, target, 1, written), 1);
  EXPECT_EQ(FilesBelow(dir + "/out"), (std::set<std::string>{"evil.txt", "two"}));
  EXPECT_EQ(hgtest::ReadFile(target + "/evil.txt"), "abc");
  EXPECT_EQ(hgtest::ReadFile(target + "/two"), "abc");  // the "end" line is not data
  EXPECT_EQ(ExtractUueEntry(archive, target, 2, written), 0);
  EXPECT_EQ(CountUueEntries(dir + "/missing.uue"), 0);
}

}  // namespace
}  // namespace harrowg9
