// LHA archives are made at test time with `lha a<level>[o<method>|z]` (jlha-utils: -lh0-,
// -lh5-, -lh6-, -lh7-; header levels 0, 1 and 2) and compared with what `lha x` extracts. The
// older methods (-lzs-, -lz5-, -lh1- to -lh3-) and program stubs come from tools/make_lha.py,
// whose output `lha x` decodes as well; damaged and hostile archives are derived here.
#include "archivers/lha/clha.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <tuple>
#include <vector>

#include "archivers/lha/lha_header.h"
#include "archivers/testing/archiver_test_support.h"
#include "platform/base/file_attributes.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using test::FilesBelow;
using test::RunShell;

constexpr std::int64_t kSourceTime = 1614834368;  // 2021-03-04 05:06:08 UTC

class ClhaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("lha")) GTEST_SKIP() << "lha is not installed";
    setenv("TZ", "UTC", 1);
    tzset();
    dir_ = hgtest::MakeTempDir("lha");
    fs::create_directories(dir_ + "/src/docs");
    std::mt19937 random(11);
    const char* words[] = {"alpha ", "beta ", "gamma\n", "delta ", "epsilon "};
    std::string text, binary;
    for (int i = 0; i < 12000; ++i) text += words[random() % 5];
    for (int i = 0; i < 4000; ++i) binary += static_cast<char>(random());
    hgtest::WriteFile(dir_ + "/src/docs/text.txt", text);
    hgtest::WriteFile(dir_ + "/src/bin.dat", binary);
    RunShell("touch -d @" + std::to_string(kSourceTime) + " '" + dir_ + "/src/docs/text.txt' '" + dir_ +
             "/src/bin.dat'");
  }

  // `options` as lha takes them after the command letter, e.g. "2o7" or "0z".
  std::string MakeArchive(const std::string& options, const std::string& members = "docs bin.dat") {
    const std::string archive = dir_ + "/a" + options + ".lzh";
    RunShell("cd '" + dir_ + "/src' && lha a" + options + " '" + archive + "' " + members + " > /dev/null 2>&1");
    return archive;
  }

  std::string MakeOldArchive(const std::string& name, const std::string& arguments) {
    const std::string archive = dir_ + "/" + name;
    RunShell("cd '" + dir_ + "/src' && python3 '" HG_TOOLS_DIR "/make_lha.py' '" + archive + "' " + arguments);
    return archive;
  }

  std::vector<ArchiveEntry> ListAll(const std::string& archive) {
    std::vector<ArchiveEntry> entries(static_cast<std::size_t>(CLHA().CountEntries(archive)));
    entries.resize(static_cast<std::size_t>(CLHA().ListEntries(archive, entries)));
    return entries;
  }

  // Extracts every listed member into `target` and compares it with `lha x` of the archive.
  void ExpectExtractsAsLha(const std::string& archive, const std::string& target) {
    const std::vector<ArchiveEntry> entries = ListAll(archive);
    ASSERT_FALSE(entries.empty());
    for (std::size_t position = 0; position < entries.size(); ++position) {
      std::string written;
      ASSERT_EQ(CLHA().ExtractEntry(archive, entries[position].name.data(), static_cast<int>(position), true,
                                    target, written),
                1)
          << entries[position].name.data();
      EXPECT_TRUE(fs::exists(platform::ToPosixPath(written)));
    }
    const std::string oracle = target + ".oracle";
    RunShell("mkdir -p '" + oracle + "' && cd '" + oracle + "' && lha x '" + archive + "' > /dev/null 2>&1");
    EXPECT_EQ(FilesBelow(target), FilesBelow(oracle));
    for (const std::string& file : FilesBelow(oracle))
      EXPECT_EQ(hgtest::ReadFile(target + "/" + file), hgtest::ReadFile(oracle + "/" + file)) << file;
  }

  std::string dir_;
};

TEST_F(ClhaTest, HeaderLevelsAndMethodsExtractAsLhaDoes) {
  for (const std::string options : {"0o5", "1o6", "2o7", "2z"}) {
    SCOPED_TRACE(options);
    const std::string archive = MakeArchive(options);
    const std::vector<ArchiveEntry> entries = ListAll(archive);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[0].name.data(), "docs\\");
    EXPECT_EQ(entries[0].method, kEntryMethodForeign);
    EXPECT_EQ(entries[1].builderWord, 1u);
    EXPECT_STREQ(entries[1].name.data(), "docs\\text.txt");
    EXPECT_EQ(entries[1].method, kEntryMethodForeign);
    EXPECT_EQ(entries[1].uncompressedSize, fs::file_size(dir_ + "/src/docs/text.txt"));
    EXPECT_STREQ(entries[1].timeText.data(), "03/04/2021 05:06");
    EXPECT_EQ(entries[1].attributes, 0x20u);
    EXPECT_NE(entries[1].crc, 0u);
    const std::string target = dir_ + "/out" + options;
    ExpectExtractsAsLha(archive, target);
    struct stat status {};
    ASSERT_EQ(stat((target + "/docs/text.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, kSourceTime);
    EXPECT_TRUE(fs::is_directory(target + "/docs"));
  }
}

TEST_F(ClhaTest, OlderMethodsAndAttributesFromTheGenerator) {
  RunShell("cd '" + dir_ + "/src' && for m in lzs lz5 lh1; do head -c 30000 docs/text.txt > $m.txt; done");
  // Over 0x8000 codes, so the adaptive tree is rebuilt on the way.
  std::mt19937 random(5);
  std::string noise;
  for (int i = 0; i < 33500; ++i) noise += static_cast<char>(random());
  hgtest::WriteFile(dir_ + "/src/noise.dat", noise);
  const std::string archive =
      MakeOldArchive("old.lzh", "lzs=lzs.txt lz5=lz5.txt lh1=lh1.txt lh1=noise.dat lh0=bin.dat");
  const std::vector<ArchiveEntry> entries = ListAll(archive);
  ASSERT_EQ(entries.size(), 5u);
  ExpectExtractsAsLha(archive, dir_ + "/out");
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/noise.dat"), noise);

  // A read-only, hidden member (attribute byte 0x23; the header checksum follows the change).
  std::string bytes = hgtest::ReadFile(MakeOldArchive("ro.lzh", "lh0=bin.dat"));
  bytes[2 + 17] = 0x23;
  std::uint8_t sum = 0;
  for (std::size_t i = 2; i < static_cast<std::uint8_t>(bytes[0]) + 2u; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  bytes[1] = static_cast<char>(sum);
  hgtest::WriteFile(dir_ + "/ro.lzh", bytes);
  std::string written;
  ASSERT_EQ(CLHA().ExtractEntry(dir_ + "/ro.lzh", "BIN.DAT", 0, true, dir_ + "/ro", written), 1);
  const platform::DWORD attributes = platform::GetFileAttributes(written);
  EXPECT_NE(attributes & platform::FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/ro/bin.dat"), hgtest::ReadFile(dir_ + "/src/bin.dat"));
}

TEST_F(ClhaTest, AdaptiveAndBlockHuffmanMethodsFromTheGenerator) {
  // Each file starts with bytes that repeat nothing: `lha x` counts the uses of the first
  // -lh2- position code before the code tree first splits, which the format's own coder does
  // not (see LhaDynamicHuffman), so the oracle only agrees when no match comes that early.
  std::mt19937 random(8);
  std::string noise, prefix, genes;
  for (int i = 0; i < 70000; ++i) noise += static_cast<char>(random());  // over 0x8000 literals, two -lh3- blocks
  for (int i = 0; i < 100; ++i) prefix += static_cast<char>(random());
  for (int i = 0; i < 190000; ++i) genes += "acgt"[random() % 4];  // over 0x8000 position codes
  hgtest::WriteFile(dir_ + "/src/noise.dat", noise);
  hgtest::WriteFile(dir_ + "/src/genes.txt", prefix + genes);
  hgtest::WriteFile(dir_ + "/src/words.txt", prefix + hgtest::ReadFile(dir_ + "/src/docs/text.txt").substr(0, 30000));
  const std::string archive = MakeOldArchive(
      "huffman.lzh", "lh2=words.txt lh2=genes.txt lh2=noise.dat lh3=words.txt=words3.txt lh3=noise.dat=noise3.dat");
  const std::vector<ArchiveEntry> entries = ListAll(archive);
  ASSERT_EQ(entries.size(), 5u);
  ExpectExtractsAsLha(archive, dir_ + "/out");

  // Hand-checked smallest members: "a" is code 00100101 of the starting -lh2- tree, and a
  // -lh3- block of one code (count 1, lengths 1 1 1 then 'a' in 9 bits, fixed positions); a
  // match at once (from the first position code, before any split) round-trips.
  hgtest::WriteFile(dir_ + "/src/a.txt", "a");
  std::string early;
  for (int i = 0; i < 200; ++i) early += "ab";
  hgtest::WriteFile(dir_ + "/src/early.txt", early);
  const std::string small = MakeOldArchive("small.lzh", "lh2=a.txt lh3=a.txt=a3.txt lh2=early.txt");
  const std::string bytes = hgtest::ReadFile(small);
  // A level-0 member's data follow its name and CRC-16.
  const auto packedAfter = [&bytes](const std::string& name, std::size_t size) {
    return bytes.substr(bytes.find(name) + name.size() + 2, size);
  };
  EXPECT_EQ(packedAfter("a.txt", 1), "\x25");
  EXPECT_EQ(packedAfter("a3.txt", 6), std::string("\x00\x01\x84\x20\x61\x00", 6));
  for (const auto& [position, name, content] :
       {std::tuple{0, "a.txt", std::string("a")}, {1, "a3.txt", std::string("a")}, {2, "early.txt", early}}) {
    std::string written;
    ASSERT_EQ(CLHA().ExtractEntry(small, name, position, true, dir_ + "/small", written), 1) << name;
    EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(written)), content) << name;
  }
}

TEST_F(ClhaTest, LongLevelTwoHeaderAndUnsupportedMembers) {
  const std::string deep(200, 'd');
  fs::create_directories(dir_ + "/src/" + deep);
  hgtest::WriteFile(dir_ + "/src/" + deep + "/" + std::string(60, 'n') + ".txt", "deep\n");
  const std::string archive = MakeArchive("2o5", deep + " bin.dat");
  const std::vector<ArchiveEntry> entries = ListAll(archive);
  ASSERT_EQ(entries.size(), 3u);  // the folder's header is over 256 bytes long
  EXPECT_EQ(std::string(entries[1].name.data()), deep + "\\" + std::string(60, 'n') + ".txt");
  ExpectExtractsAsLha(archive, dir_ + "/deep");

  // A listed name that no longer matches finds nothing; a bad position neither.
  std::string written;
  EXPECT_EQ(CLHA().ExtractEntry(archive, "other.dat", 2, true, dir_ + "/x", written), 0);
  EXPECT_EQ(CLHA().ExtractEntry(archive, "", 3, true, dir_ + "/x", written), 0);
  EXPECT_FALSE(fs::exists(dir_ + "/x"));
}

TEST_F(ClhaTest, SelfExtractorStubWithinTheSearchLimit) {
  const std::string setup = hgtest::ReadFile(MakeOldArchive("setup.exe", "--stub 3000 lh0=bin.dat"));
  hgtest::WriteFile(dir_ + "/far.exe", std::string(2000, 'M') + setup);
  hgtest::WriteFile(dir_ + "/plain.lzh", setup);
  EXPECT_EQ(ListAll(dir_ + "/setup.exe").size(), 1u);
  EXPECT_EQ(CLHA().CountEntries(dir_ + "/far.exe"), 0);
  EXPECT_EQ(CLHA().CountEntries(dir_ + "/plain.lzh"), 0);  // only program names are searched
  std::string written;
  ASSERT_EQ(CLHA().ExtractEntry(dir_ + "/setup.exe", "bin.dat", 0, true, dir_ + "/sfx", written), 1);
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/sfx/bin.dat"), hgtest::ReadFile(dir_ + "/src/bin.dat"));
  EXPECT_TRUE(IsSelfExtractorName("C:\\x\\SETUP.EXE"));
  EXPECT_TRUE(IsSelfExtractorName("a.x"));
  EXPECT_FALSE(IsSelfExtractorName("a.lzh"));
}

TEST_F(ClhaTest, HostileNamesStayBelowTheTarget) {
  const std::string archive = MakeOldArchive(
      "evil.lzh", "lh0=bin.dat=../../evil.dat lh0=bin.dat=/abs/root.dat lh0=bin.dat=C:\\\\win\\\\drive.dat");
  const std::vector<ArchiveEntry> entries = ListAll(archive);
  ASSERT_EQ(entries.size(), 3u);
  const std::string target = dir_ + "/t/target";
  std::string written;
  EXPECT_EQ(CLHA().ExtractEntry(archive, "", 0, true, target, written), 0);
  EXPECT_EQ(CLHA().ExtractEntry(archive, "", 1, true, target, written), 1);
  EXPECT_EQ(CLHA().ExtractEntry(archive, "", 2, true, target, written), 1);
  EXPECT_EQ(FilesBelow(dir_ + "/t"), (std::set<std::string>{"target/abs/root.dat", "target/win/drive.dat"}));
}

TEST_F(ClhaTest, DamagedDataFailsAndLeavesNothing) {
  const std::string good = MakeArchive("1o5", "docs/text.txt");
  std::string bytes = hgtest::ReadFile(good);
  const std::string damagedData = dir_ + "/data.lzh", cut = dir_ + "/cut.lzh";
  std::string flipped = bytes;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
  hgtest::WriteFile(damagedData, flipped);
  hgtest::WriteFile(cut, bytes.substr(0, bytes.size() * 3 / 4));
  for (const std::string& archive : {damagedData, cut}) {
    SCOPED_TRACE(archive);
    ASSERT_EQ(CLHA().CountEntries(archive), 1);
    const std::string target = dir_ + "/damaged";
    std::string written;
    EXPECT_EQ(CLHA().ExtractEntry(archive, "", 0, true, target, written), 0);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(!fs::exists(target) || FilesBelow(target).empty());
  }
  EXPECT_EQ(CLHA().CountEntries(dir_ + "/missing.lzh"), 0);
}

}  // namespace
}  // namespace harrowg9
