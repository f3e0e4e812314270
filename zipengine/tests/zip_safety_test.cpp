// Unsafe or damaged archives: names that leave the destination, overlapping members, cut or
// corrupted archives. Each is reported by its code; nothing is written outside the destination
// and nothing crashes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "zipengine/archive_writer.h"
#include "zipengine/result_codes.h"
#include "zipengine/tests/zip_test_support.h"

namespace zipengine::test {
namespace {

// An archive whose members carry the given names (the writer stores names as given).
void WriteArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
  ArchiveWriter writer;
  ASSERT_TRUE(writer.OpenFile(path));
  for (const auto& [name, data] : members) {
    NewMember described;
    described.name = name;
    described.modifiedTime = 1700000000;
    ASSERT_EQ(writer.AddFromMemory(described, reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), kZipOk);
  }
  ASSERT_EQ(writer.Finish(""), kZipOk);
}

std::size_t FindSignature(const std::string& bytes, const char* signature, std::size_t from = 0) {
  return bytes.find(std::string(signature, 4), from);
}

TEST(ZipSafety, NamesLeavingTheDestinationAreRefusedAndTheRestExtracts) {
  const std::string root = hgtest::MakeTempDir("slip");
  const std::string archive = root + "/slip.zip";
  WriteArchive(archive, {{"../escaped.txt", "x"},
                         {"sub/../../escaped2.txt", "x"},
                         {"/tmp/absolute-hg.txt", "x"},
                         {"C:\\drive.txt", "x"},
                         {"..\\back.txt", "x"},
                         {"good/ok.txt", "fine"}});
  const std::string destination = root + "/dest/inner";
  EXPECT_EQ(ExtractAll(archive, destination), kUnzipCannotCreate);
  EXPECT_EQ(hgtest::ReadFile(destination + "/good/ok.txt"), "fine");
  // Only the sound member was written, and nothing landed beside or above the destination.
  EXPECT_EQ(Shell("test \"$(find " + Quote(root) + " -type f | wc -l)\" = 2"), 0);
  struct stat info {};
  EXPECT_NE(::stat("/tmp/absolute-hg.txt", &info), 0);
}

TEST(ZipSafety, DamagedArchivesGiveTheirCodes) {
  const std::string root = hgtest::MakeTempDir("damaged");
  const std::string good = root + "/good.zip";
  std::string text;
  for (int i = 0; i < 5000; ++i) text += std::to_string(i * 31) + ",";
  WriteArchive(good, {{"a.txt", text}, {"b.txt", "second member"}});
  const std::string bytes = hgtest::ReadFile(good);

  hgtest::WriteFile(root + "/cut.zip", bytes.substr(0, bytes.size() / 2));
  hgtest::WriteFile(root + "/text.zip", "this is no archive at all, only some text");
  hgtest::WriteFile(root + "/empty.zip", "");

  // One flipped bit in a stored member's data: only its CRC can tell.
  const std::string stored = root + "/stored.zip";
  WriteArchive(stored, {{"s.txt", "short, so stored"}, {"t.txt", text}});
  std::string corrupt = hgtest::ReadFile(stored);
  corrupt[30 + 5 + 9 + 3] ^= 0x01;  // header, "s.txt", extended time, then data
  hgtest::WriteFile(root + "/corrupt.zip", corrupt);

  // Two directory records naming the same bytes: the second member's offset points at the first.
  std::string overlap = bytes;
  const std::size_t second = FindSignature(overlap, "PK\1\2", FindSignature(overlap, "PK\1\2") + 4);
  std::memset(&overlap[second + 42], 0, 4);
  hgtest::WriteFile(root + "/overlap.zip", overlap);

  // A declared size far beyond what the stored bytes can hold.
  std::string liar = bytes;
  const std::size_t first = FindSignature(liar, "PK\1\2");
  liar[first + 24 + 3] = 0x7F;  // uncompressed size of a.txt
  hgtest::WriteFile(root + "/liar.zip", liar);

  const struct {
    const char* file;
    int test;     // action 1
    int extract;  // action 8
  } cases[] = {
      {"missing.zip", kUnzipArchiveMissing, kUnzipArchiveMissing},
      {"cut.zip", kUnzipUnexpectedEnd, kUnzipUnexpectedEnd},
      {"text.zip", kUnzipBadStructure, kUnzipBadStructure},
      {"empty.zip", kUnzipBadStructure, kUnzipBadStructure},
      {"corrupt.zip", kUnzipOk, kUnzipBadCrc},
      {"overlap.zip", kUnzipBadStructure, kUnzipBadStructure},
      {"liar.zip", kUnzipOk, kUnzipBadStructure},
  };
  for (const auto& c : cases) {
    const std::string a = Win(root + "/" + c.file);
    UnzipCommand t;
    InitUnzipCommand(t);
    t.action = kUnzipTest;
    t.archivePath = a.c_str();
    EXPECT_EQ(dunzip(&t), c.test) << c.file;
    EXPECT_EQ(ExtractAll(root + "/" + c.file, root + "/out-" + c.file), c.extract) << c.file;
  }
  // The corrupt member is not left behind; the sound one is extracted.
  EXPECT_EQ(hgtest::ReadFile(root + "/out-corrupt.zip/t.txt"), text);
  struct stat info {};
  EXPECT_NE(::stat((root + "/out-corrupt.zip/s.txt").c_str(), &info), 0);
}

TEST(ZipSafety, RandomDamageNeverCrashes) {
  const std::string root = hgtest::MakeTempDir("fuzzish");
  const std::string good = root + "/good.zip";
  WriteArchive(good, {{"dir/a.txt", std::string(3000, 'a')}, {"b.bin", "0123456789"}});
  const std::string bytes = hgtest::ReadFile(good);
  unsigned state = 7;
  for (int round = 0; round < 300; ++round) {
    std::string damaged = bytes;
    for (int k = 0; k < 4; ++k) {
      state = state * 1103515245u + 12345u;
      damaged[(state >> 8) % damaged.size()] = static_cast<char>(state >> 20);
    }
    const std::string path = root + "/d.zip";
    hgtest::WriteFile(path, damaged);
    ExtractAll(path, root + "/out");
  }
  SUCCEED();
}

struct RenameContext {
  int calls = 0;
};

int RenameTarget(UnzipItem* item, void* context) {
  ++static_cast<RenameContext*>(context)->calls;
  std::strcat(item->targetPath, ".renamed");
  return 0;
}

int AnswerKeep(std::uint32_t type, std::uint32_t, std::int32_t, std::int32_t, char* name, char*, void* context) {
  if (type == kMessageFileExists) *static_cast<std::string*>(context) = name;
  return kAnswerNo;
}

TEST(ZipOverwrite, RulesOfTheCommandAreFollowed) {
  const std::string root = hgtest::MakeTempDir("overwrite");
  const std::string archive = root + "/a.zip";
  WriteArchive(archive, {{"f.txt", "from archive"}});  // member time 2023-11-14
  const std::string dest = root + "/dest";
  ASSERT_EQ(ExtractAll(archive, dest), kUnzipOk);
  const std::string target = dest + "/f.txt";
  const std::string a = Win(archive);
  const std::string d = Win(dest);
  auto command = [&] {
    UnzipCommand c;
    InitUnzipCommand(c);
    c.action = kUnzipExtract;
    c.archivePath = a.c_str();
    c.destination = d.c_str();
    c.items = "*.*";
    return c;
  };

  hgtest::WriteFile(target, "local");
  UnzipCommand keep = command();  // +36 = 0, no prompts
  EXPECT_EQ(dunzip(&keep), kUnzipSkipped);
  EXPECT_EQ(hgtest::ReadFile(target), "local");

  UnzipCommand older = command();  // the local file is newer than the member
  older.overwriteOlder = 1;
  older.overwrite = 1;  // as a restore sets it under the older-files rule
  EXPECT_EQ(dunzip(&older), kUnzipSkipped);
  EXPECT_EQ(hgtest::ReadFile(target), "local");
  ASSERT_EQ(Shell("touch -d 2001-01-01 " + Quote(target)), 0);
  EXPECT_EQ(dunzip(&older), kUnzipOk);
  EXPECT_EQ(hgtest::ReadFile(target), "from archive");

  hgtest::WriteFile(target, "local");
  std::string asked;
  UnzipCommand prompt = command();
  prompt.noPrompts = 0;
  prompt.messageCallback = AnswerKeep;
  prompt.messageContext = &asked;
  EXPECT_EQ(dunzip(&prompt), kUnzipSkipped);
  EXPECT_EQ(asked, d + "\\f.txt exists");
  EXPECT_EQ(hgtest::ReadFile(target), "local");

  RenameContext renames;
  UnzipCommand rename = command();
  rename.overwrite = 1;
  rename.perItemCallback = RenameTarget;
  rename.perItemContext = &renames;
  EXPECT_EQ(dunzip(&rename), kUnzipOk);
  EXPECT_EQ(renames.calls, 1);
  EXPECT_EQ(hgtest::ReadFile(target), "local");
  EXPECT_EQ(hgtest::ReadFile(target + ".renamed"), "from archive");
}

}  // namespace
}  // namespace zipengine::test
