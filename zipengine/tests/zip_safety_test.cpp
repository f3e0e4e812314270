// Unsafe or damaged archives: names that leave the destination, overlapping members, cut or
// corrupted archives. Each is reported by its code; nothing is written outside the destination
// and nothing crashes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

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

// Every link comes back with its stored text, also one that is absolute or leads out of the
// destination (as a user's own ~/.local/bin/tool -> /opt/tool/bin/tool does); what keeps the
// extraction safe is that nothing is written through a link, one made from the archive or one
// already there.
TEST(ZipSafety, LinksComeBackAsStoredAndNoLinkCarriesAMemberOut) {
  const std::string root = hgtest::MakeTempDir("links");
  const std::string archive = root + "/links.zip";
  constexpr std::uint32_t kLink = 0120777;
  WriteTestArchive(archive, {{"docs/real.txt", "real", 0100777},
                             {"inside", "docs/real.txt", kLink},
                             {"docs/sibling", "../inside", kLink},
                             {"escape", "../../outside", kLink},
                             {"absolute", "/etc", kLink},
                             {"inside/through.txt", "x"},
                             {"escape/evil.txt", "x"},
                             {"absolute/evil.txt", "x"},
                             {"up/evil.txt", "x"},
                             {"preset", "a file where the link is"}});
  const std::string dest = root + "/dest/inner";
  ASSERT_EQ(Shell("mkdir -p " + Quote(dest) + " " + Quote(root + "/outside") + " && ln -s ../.. " + Quote(dest + "/up") +
                  " && ln -s /etc " + Quote(dest + "/preset")),
            0);
  EXPECT_EQ(ExtractAll(archive, dest), kUnzipCannotCreate);

  for (const auto& [link, text] : {std::pair{"/inside", "docs/real.txt"}, std::pair{"/escape", "../../outside"}}) {
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(dest + link, error).string(), text) << link;
  }
  EXPECT_EQ(hgtest::ReadFile(dest + "/docs/sibling"), "real");
  // The last member took the name of the link that was there, not the file it points to.
  struct stat info {};
  ASSERT_EQ(::lstat((dest + "/preset").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(hgtest::ReadFile(dest + "/preset"), "a file where the link is");
  // Neither the links made from the archive nor the one already there led a member out.
  EXPECT_NE(::lstat((dest + "/docs/real.txt/through.txt").c_str(), &info), 0);
  EXPECT_NE(::lstat("/etc/evil.txt", &info), 0);
  EXPECT_EQ(Shell("test -z \"$(find " + Quote(root) + " -name evil.txt -o -name through.txt)\""), 0);
  // A file whose stored mode lets anyone write it does not keep that bit.
  ASSERT_EQ(::stat((dest + "/docs/real.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & S_IWOTH, 0u);
}

// A link is made while the files before it are still being written: one whose name a file
// before it takes waits for that file, which it never replaces (a run keeps what it wrote); one
// where a folder of an earlier file stands is refused, and the file stays in the folder.
TEST(ZipSafety, LinksComeAfterTheFilesBeforeThemOfTheirNames) {
  const std::string root = hgtest::MakeTempDir("link-order");
  const std::string archive = root + "/links.zip";
  constexpr std::uint32_t kLink = 0120777;
  std::vector<TestMember> members;
  // Files ahead, so that those after them are still being written when the links come.
  for (int i = 0; i < 64; ++i) members.push_back({"fill/" + std::to_string(i), std::string(4096, 'f')});
  members.push_back({"same", "a file first"});
  members.push_back({"same", "target", kLink});
  members.push_back({"d/x", "x"});
  members.push_back({"d", "elsewhere", kLink});
  WriteTestArchive(archive, members);
  const std::string dest = root + "/dest";
  EXPECT_EQ(ExtractAll(archive, dest), kUnzipCannotCreate);

  EXPECT_EQ(hgtest::ReadFile(dest + "/same"), "a file first");
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(dest + "/d")));
  EXPECT_EQ(hgtest::ReadFile(dest + "/d/x"), "x");
  EXPECT_EQ(hgtest::ReadFile(dest + "/fill/63"), std::string(4096, 'f'));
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
  corrupt[30 + 5 + 9 + 36 + 3] ^= 0x01;  // header, "s.txt", extended and NTFS times, then data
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

// Little-endian fields of hand-made records.
void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// The process's address space now, in bytes.
std::uint64_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

TEST(ZipSafety, SmallContentOverAHugeStretchIsNotReadWhole) {
  // One deflated member that claims 1000 bytes of content in 2.5 GiB of (sparse, zero) data.
  const std::string path = hgtest::MakeTempDir("stretch") + "/stretch.zip";
  const std::uint64_t packed = 0xA0000000ull;
  std::string local;
  Put(local, 0x04034b50, 4);
  Put(local, 20, 2);
  Put(local, 0, 2);
  Put(local, 8, 2);
  Put(local, 0, 2);
  Put(local, (40 << 9) | (1 << 5) | 1, 2);
  Put(local, 0, 4);
  Put(local, packed, 4);
  Put(local, 1000, 4);
  Put(local, 5, 2);
  Put(local, 0, 2);
  local += "a.txt";
  std::string central;
  Put(central, 0x02014b50, 4);
  Put(central, 20, 2);
  central += local.substr(4, 26);
  Put(central, 0, 2);  // comment length
  Put(central, 0, 2);  // disk
  Put(central, 0, 2);  // attributes
  Put(central, 0, 4);  // external attributes
  Put(central, 0, 4);  // offset
  central += "a.txt";
  std::string end;
  Put(end, 0x06054b50, 4);
  Put(end, 0, 4);
  Put(end, 1, 2);
  Put(end, 1, 2);
  Put(end, central.size(), 4);
  Put(end, local.size() + packed, 4);
  Put(end, 0, 2);
  const std::string tail = central + end;
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, local.data(), local.size(), 0), static_cast<ssize_t>(local.size()));
  ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(local.size() + packed)),
            static_cast<ssize_t>(tail.size()));
  ::close(fd);

  // With 1 GiB of address space to spare, reading the stretch whole would fail for memory.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = AddressSpaceInUse() + (1ull << 30);
  if (before.rlim_max != RLIM_INFINITY && limited.rlim_cur > before.rlim_max) GTEST_SKIP();
  const std::string a = Win(path);
  UnzipCommand c;
  InitUnzipCommand(c);
  c.action = kUnzipExtract;
  c.archivePath = a.c_str();
  c.testOnly = 1;
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
  const int result = dunzip(&c);
  ::setrlimit(RLIMIT_AS, &before);
  EXPECT_EQ(result, kUnzipBadStructure);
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
  auto command = [&] { return ExtractCommand(a, d); };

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
