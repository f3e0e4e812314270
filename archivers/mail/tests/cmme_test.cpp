// Mail messages are made at test time with `mpack` (one attachment; whole, and split into
// message/partial pieces with -m) and with tools/make_mail.py (python3's email package: nested multiparts,
// message/rfc822, quoted-printable, base64, unnamed parts); what the reader extracts is compared
// with what `munpack` writes.
#include "archivers/mail/cmme.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "archivers/testing/archiver_test_support.h"
#include "mail_test_support.h"
#include "platform/base/path_map.h"
#include "platform/base/temp_names.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using test::FilesBelow;
using test::ListedNames;
using test::RunShell;

std::string Binary(std::size_t size) {
  std::string data;
  for (std::size_t i = 0; i < size; ++i) data += static_cast<char>((i * 7 + i / 13) & 0xFF);
  return data;
}

class CmmeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("mpack") || !hgtest::HaveProgram("munpack")) GTEST_SKIP() << "mpack is not installed";
    dir_ = hgtest::MakeTempDir("mail");
  }

  std::string Munpack(const std::string& files) {
    const std::string oracle = dir_ + "/oracle";
    RunShell("mkdir -p '" + oracle + "' && munpack -q -C '" + oracle + "' " + files + " > /dev/null 2>&1");
    return oracle;
  }

  std::string dir_;
};

TEST_F(CmmeTest, StructuredMessageExtractsAsMunpackDoes) {
  const std::string archive = dir_ + "/message.mme";
  RunShell("python3 '" HG_TOOLS_DIR "/make_mail.py' '" + archive + "'");
  const std::vector<std::string> names = ListedNames(archive);
  // The body text inside the multipart is a part of its own; munpack keeps it as the next
  // part's description instead, and so numbers the unnamed parts one lower.
  EXPECT_EQ(names, (std::vector<std::string>{"part1", "notes.txt", "data.bin", "part2", "part3", "inner.dat",
                                             "..\\XX\\evil.txt"}));
  const std::string target = dir_ + "/out";
  for (std::size_t position = 0; position < names.size(); ++position) {
    std::string written;
    ASSERT_EQ(CMME().ExtractPart(archive, static_cast<int>(position), target, written), 1) << names[position];
    EXPECT_TRUE(fs::exists(platform::ToPosixPath(written)));
  }
  EXPECT_EQ(FilesBelow(target), (std::set<std::string>{"part1", "notes.txt", "data.bin", "part2", "part3",
                                                         "inner.dat", "evil.txt"}));
  const std::string oracle = Munpack("'" + archive + "'");
  const std::pair<const char*, const char*> same[] = {{"part1", "notes.desc"}, {"notes.txt", "notes.txt"},
                                                      {"data.bin", "data.bin"},  {"part2", "part1"},
                                                      {"part3", "part2"},        {"inner.dat", "inner.dat"}};
  for (const auto& [ours, theirs] : same)
    EXPECT_EQ(hgtest::ReadFile(target + "/" + ours), hgtest::ReadFile(oracle + "/" + theirs)) << ours;
  EXPECT_EQ(hgtest::ReadFile(target + "/data.bin"), Binary(3000));
  std::string written;
  EXPECT_EQ(CMME().ExtractPart(archive, 7, target, written), 0);
  EXPECT_EQ(CMME().CountParts(dir_ + "/missing.mme"), 0);
}

// After the first extraction from a message, its parts are written from where they lie: in any
// order each part comes out as a walk of the whole message writes it, and a rewritten file is
// walked afresh.
TEST_F(CmmeTest, PartsComeOutAlikeInAnyOrderAndFromARewrittenFile) {
  const std::string archive = dir_ + "/message.mme";
  RunShell("python3 '" HG_TOOLS_DIR "/make_mail.py' '" + archive + "'");
  const int parts = CMME().CountParts(archive);
  ASSERT_EQ(parts, 7);
  const auto extract = [&](int position, const std::string& target) {
    std::string written;
    EXPECT_EQ(CMME().ExtractPart(archive, position, target, written), 1) << position;
    return written.empty() ? std::string() : hgtest::ReadFile(platform::ToPosixPath(written));
  };
  std::vector<std::string> walked;
  for (int position = 0; position < parts; ++position) {
    // A new modification time makes every extraction walk the whole message.
    fs::last_write_time(archive, fs::last_write_time(archive) + std::chrono::seconds(1));
    walked.push_back(extract(position, dir_ + "/walked" + std::to_string(position)));
  }
  int run = 0;
  for (const int position : {0, 1, 2, 3, 4, 5, 6, 5, 2, 6, 0, 3}) {
    EXPECT_EQ(extract(position, dir_ + "/placed" + std::to_string(run++)), walked[static_cast<std::size_t>(position)])
        << position;
  }
  hgtest::WriteFile(dir_ + "/other.bin", Binary(700));
  RunShell("cd '" + dir_ + "' && rm message.mme && mpack -s other -o message.mme other.bin > /dev/null");
  EXPECT_EQ(extract(0, dir_ + "/rewritten"), Binary(700));
  std::string written;
  EXPECT_EQ(CMME().ExtractPart(archive, 1, dir_ + "/none", written), 0);
}

TEST_F(CmmeTest, SplitMessageListsOnceAllPiecesAreCollected) {
  fs::remove_all(test::PartsFolder());  // what earlier cases of this process left
  hgtest::WriteFile(dir_ + "/big.bin", Binary(6000));
  RunShell("cd '" + dir_ + "' && mpack -s split -m 1500 -o piece big.bin > /dev/null");
  std::vector<std::string> pieces;
  for (const auto& item : fs::directory_iterator(dir_))
    if (item.path().filename().string().starts_with("piece.")) pieces.push_back(item.path().string());
  std::sort(pieces.begin(), pieces.end());
  ASSERT_GE(pieces.size(), 3u);
  // Counting and listing leave the collected pieces alone, so listing any piece twice agrees.
  for (std::size_t n = 0; n + 1 < pieces.size(); ++n) {
    EXPECT_TRUE(ListedNames(pieces[n]).empty());
    EXPECT_TRUE(ListedNames(pieces[n]).empty());
  }
  const std::string last = pieces.back();
  EXPECT_EQ(ListedNames(last), std::vector<std::string>{"big.bin"});
  EXPECT_EQ(ListedNames(last), std::vector<std::string>{"big.bin"});
  std::string written;
  ASSERT_EQ(CMME().ExtractPart(last, 0, dir_ + "/out", written), 1);
  // Its only part written, the joined message is gone with its folder.
  EXPECT_EQ(test::CollectedFiles(), std::vector<std::string>{});
  EXPECT_EQ(CMME().ExtractPart(last, 0, dir_ + "/again", written), 0);
  // This munpack fails to collect split messages itself, so the oracle is the unsplit one.
  RunShell("cd '" + dir_ + "' && mpack -s whole -o whole.mme big.bin > /dev/null");
  const std::string oracle = Munpack("'" + dir_ + "/whole.mme'");
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/big.bin"), hgtest::ReadFile(oracle + "/big.bin"));
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/big.bin"), Binary(6000));
}

TEST_F(CmmeTest, HostileAndDamagedMessages) {
  const std::string archive = dir_ + "/bad.mme";
  hgtest::WriteFile(archive,
                    "Content-Type: multipart/mixed; boundary=\"b\"\n\n"
                    "--b\nContent-Type: application/octet-stream; name=\"/etc/passwd\"\n"
                    "Content-Transfer-Encoding: base64\n\naGVsbG8=\n"
                    "--b\nContent-Type: application/octet-stream; name=\"C:..\"\n\nx\n"
                    "--b\nContent-Type: multipart/mixed; boundary=\"inner\"\n\n"
                    "--inner\nContent-Type: application/octet-stream; name=\"cut.bin\"\n"
                    "Content-Transfer-Encoding: base64\n\naGVs\n"
                    "--b--\n");
  EXPECT_EQ(ListedNames(archive), (std::vector<std::string>{"passwd", "..", "cut.bin"}));
  const std::string target = dir_ + "/t/target";
  std::string written;
  ASSERT_EQ(CMME().ExtractPart(archive, 0, target, written), 1);
  EXPECT_EQ(hgtest::ReadFile(target + "/passwd"), "hello");
  EXPECT_EQ(CMME().ExtractPart(archive, 1, target, written), 0);  // ".." is refused
  ASSERT_EQ(CMME().ExtractPart(archive, 2, target, written), 1);  // the outer boundary ends it
  EXPECT_EQ(hgtest::ReadFile(target + "/cut.bin"), "hel");
  EXPECT_EQ(FilesBelow(dir_ + "/t"), (std::set<std::string>{"target/passwd", "target/cut.bin"}));
  // Nothing of a pass lands in the current folder.
  EXPECT_FALSE(fs::exists("tempdesc.txt"));
}

}  // namespace
}  // namespace harrowg9
