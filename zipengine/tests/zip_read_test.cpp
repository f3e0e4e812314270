// Archives made by Info-ZIP zip (`zip -r`, `zip -r -P <code>`) list and extract byte-exactly.
#include <gtest/gtest.h>

#include <cstring>

#include "records/archive_entry.h"
#include "zipengine/result_codes.h"
#include "zipengine/tests/zip_test_support.h"

namespace zipengine::test {
namespace {

class InfoZipArchives : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
    root_ = hgtest::MakeTempDir("izip");
    tree_ = MakeSampleTree(root_);
    plain_ = root_ + "/plain.zip";
    coded_ = root_ + "/coded.zip";
    ASSERT_EQ(Shell("cd " + Quote(tree_) + " && zip -qr " + Quote(plain_) + " ."), 0);
    ASSERT_EQ(Shell("cd " + Quote(tree_) + " && zip -qr -P 's3cret' " + Quote(coded_) + " ."), 0);
  }
  std::string root_, tree_, plain_, coded_;
};

TEST_F(InfoZipArchives, PlainAndEncryptedExtractByteExactly) {
  const std::string out1 = root_ + "/out1";
  ASSERT_EQ(ExtractAll(plain_, out1), kUnzipOk);
  EXPECT_TRUE(SameTree(tree_, out1));
  const std::string out2 = root_ + "/out2";
  ASSERT_EQ(ExtractAll(coded_, out2, "s3cret"), kUnzipOk);
  EXPECT_TRUE(SameTree(tree_, out2));
}

TEST_F(InfoZipArchives, ListsEveryMemberWithItsEntryRecord) {
  const std::string a = Win(coded_);
  UnzipCommand c;
  InitUnzipCommand(c);
  c.action = kUnzipTest;
  c.archivePath = a.c_str();
  ASSERT_EQ(dunzip(&c), kUnzipOk);
  ASSERT_EQ(c.memberCount, 8u);  // 4 files and 4 folders

  ArchiveEntry entry;
  c.action = kUnzipEntryInfo;
  c.entry = &entry;
  bool sawSmall = false, sawEmptyFolder = false;
  for (std::uint32_t i = 0; i < c.memberCount; ++i) {
    c.entryIndex = static_cast<std::int32_t>(i);
    ASSERT_EQ(dunzip(&c), kUnzipOk);
    const std::string name = entry.name.data();
    ASSERT_EQ(name.find('/'), std::string::npos) << name;
    const std::size_t last = name.rfind('\\');
    EXPECT_EQ(entry.folderPartLength, last == std::string::npos ? 0 : last) << name;
    if (name == "docs\\deep\\deeper\\small.txt") {
      sawSmall = true;
      EXPECT_EQ(entry.uncompressedSize, 3u);
      EXPECT_NE(entry.attributes & kEntryEncrypted, 0u);
      EXPECT_EQ(entry.engineWord, i);
      // "%2u/%02u/%02u %2u:%02u:%02u"
      const std::string time = entry.timeText.data();
      ASSERT_EQ(time.size(), 19u) << time;
      EXPECT_EQ(time[2], '/');
      EXPECT_EQ(time[5], '/');
      EXPECT_EQ(time[13], ':');
    }
    if (name == "empty\\") {
      sawEmptyFolder = true;
      EXPECT_NE(entry.attributes & kEntryFolderAttribute, 0u);
      EXPECT_EQ(entry.folderPartLength, name.size() - 1);
    }
  }
  EXPECT_TRUE(sawSmall);
  EXPECT_TRUE(sawEmptyFolder);

  // The encryption probe leaves the index at -1: the first file answers, as folders are never
  // encrypted.
  c.entryIndex = -1;
  ASSERT_EQ(dunzip(&c), kUnzipOk);
  EXPECT_EQ(entry.attributes & kEntryFolderAttribute, 0u) << entry.name.data();
  EXPECT_NE(entry.attributes & kEntryEncrypted, 0u) << entry.name.data();
}

TEST_F(InfoZipArchives, WrongOrMissingCodeIsReportedAndNothingIsLeft) {
  const std::string out = root_ + "/wrong";
  EXPECT_EQ(ExtractAll(coded_, out, "nope"), kUnzipWrongCode);
  EXPECT_EQ(Shell("test -z \"$(find " + Quote(out) + " -type f)\""), 0);
  EXPECT_EQ(ExtractAll(coded_, root_ + "/none"), kUnzipEncryptedSkipped);
}

struct CodeAsker {
  int asked = 0;
  int answer = kAnswerNo;  // "use for all"
};

int AnswerCode(std::uint32_t type, std::uint32_t, std::int32_t, std::int32_t, char*, char* caption,
               void* context) {
  auto* asker = static_cast<CodeAsker*>(context);
  if (type != kMessageDecryptionCode) return 1;
  ++asker->asked;
  std::strcpy(caption, "s3cret");
  return asker->answer;
}

TEST_F(InfoZipArchives, CodeGivenForAllThroughTheMessageCallbackIsAskedOnce) {
  const std::string a = Win(coded_);
  const std::string d = Win(root_ + "/asked");
  CodeAsker asker;
  UnzipCommand c;
  InitUnzipCommand(c);
  c.action = kUnzipExtract;
  c.archivePath = a.c_str();
  c.destination = d.c_str();
  c.items = "*.*";
  c.flatten = 0;
  c.noPrompts = 0;
  c.messageCallback = AnswerCode;
  c.messageContext = &asker;
  ASSERT_EQ(dunzip(&c), kUnzipOk);
  EXPECT_EQ(asker.asked, 1);
  EXPECT_TRUE(SameTree(tree_, root_ + "/asked"));

  // "For this member only" asks again for each encrypted member.
  CodeAsker each{0, kAnswerYes};
  c.messageContext = &each;
  c.overwrite = 1;
  ASSERT_EQ(dunzip(&c), kUnzipOk);
  EXPECT_EQ(each.asked, 4);
}

TEST_F(InfoZipArchives, ExtractsOneEntryByQuotedNameOrIndexFlattened) {
  const std::string a = Win(plain_);
  const std::string d = Win(root_ + "/one");
  UnzipCommand c;
  InitUnzipCommand(c);
  c.action = kUnzipExtract;
  c.archivePath = a.c_str();
  c.destination = d.c_str();
  c.items = "\"DOCS\\deep\\deeper\\small.txt\"";
  c.overwrite = 1;
  ASSERT_EQ(dunzip(&c), kUnzipOk);
  EXPECT_EQ(hgtest::ReadFile(root_ + "/one/small.txt"), "hi\n");

  c.items = "\"no such member\"";
  EXPECT_EQ(dunzip(&c), kUnzipNothingToExtract);

  // Verify pass of the listing: one member by index, checked but not written.
  c.items = nullptr;
  c.testOnly = 1;
  c.destination = nullptr;
  for (int i = 0; i < 8; ++i) {
    c.entryIndex = i;
    EXPECT_EQ(dunzip(&c), kUnzipOk) << i;
  }
}

}  // namespace
}  // namespace zipengine::test
