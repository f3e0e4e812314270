// Archives made by Info-ZIP zip (`zip -r`, `zip -r -P <code>`) list and extract byte-exactly.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "records/archive_entry.h"
#include "zipengine/byte_source.h"
#include "zipengine/central_directory.h"
#include "zipengine/entry_info.h"
#include "zipengine/member_data.h"
#include "zipengine/result_codes.h"
#include "zipengine/zip_format.h"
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

// Bytes read ahead that a member handed to a worker keeps are never read over by the next read;
// once let go, their block takes the next read instead of new memory.
TEST(SharedBuffer, AKeptBlockIsNeverReadOverAndALetGoOneIsUsedAgain) {
  SharedBuffer buffer;
  std::memset(buffer.Room(64), 'a', 64);
  std::shared_ptr<const std::uint8_t[]> kept = buffer.Share();
  std::uint8_t* next = buffer.Room(64);
  ASSERT_NE(next, kept.get());
  std::memset(next, 'b', 64);
  EXPECT_EQ(kept[0], 'a');
  EXPECT_EQ(kept[63], 'a');
  kept.reset();
  buffer.Room(64);
  buffer.Room(32);
  EXPECT_EQ(buffer.Made(), 128u);
}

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
  const std::string wrong = WrongCode(coded_, "s3cret", WrongCodeCheck::FailsEveryMember);
  ASSERT_FALSE(wrong.empty());
  EXPECT_EQ(ExtractAll(coded_, out, wrong.c_str()), kUnzipWrongCode);
  EXPECT_EQ(Shell("test -z \"$(find " + Quote(out) + " -type f)\""), 0);
  EXPECT_EQ(ExtractAll(coded_, root_ + "/none"), kUnzipEncryptedSkipped);
}

struct CodeAsker {
  int asked = 0;
  int answer = kAnswerNo;  // "use for all"
  std::string code = "s3cret";
};

int AnswerCode(std::uint32_t type, std::uint32_t, std::int32_t, std::int32_t, char*, char* caption,
               void* context) {
  auto* asker = static_cast<CodeAsker*>(context);
  if (type != kMessageDecryptionCode) return 1;
  ++asker->asked;
  std::strcpy(caption, asker->code.c_str());
  return asker->answer;
}

TEST_F(InfoZipArchives, CodeGivenForAllThroughTheMessageCallbackIsAskedOnce) {
  const std::string a = Win(coded_);
  const std::string d = Win(root_ + "/asked");
  CodeAsker asker;
  UnzipCommand c = ExtractCommand(a, d);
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
  UnzipCommand c = ExtractCommand(a, d);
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

TEST(ZipDirectory, AnEndRecordThatCountsFewerMembersHidesNone) {
  const std::string root = hgtest::MakeTempDir("liar");
  const std::string archive = root + "/five.zip";
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(AddMember(archive, "m" + std::to_string(i), "member " + std::to_string(i)), kZipOk);
  }
  const std::string sound = hgtest::ReadFile(archive);
  const std::size_t end = sound.rfind(std::string("PK\5\6", 4));
  ASSERT_NE(end, std::string::npos);
  // The end record claims three members, or a directory that holds only three headers.
  const std::size_t first = sound.find(std::string("PK\1\2", 4));
  std::size_t fourth = first;
  for (int i = 0; i < 3; ++i) fourth = sound.find(std::string("PK\1\2", 4), fourth + 4);
  const auto threeHeaders = static_cast<std::uint32_t>(fourth - first);
  for (const bool lyingSize : {false, true}) {
    std::string bytes = sound;
    if (lyingSize) {
      for (int b = 0; b < 4; ++b) bytes[end + 12 + b] = static_cast<char>(threeHeaders >> (8 * b));
    } else {
      bytes[end + 8] = bytes[end + 10] = 3;
    }
    hgtest::WriteFile(archive, bytes);
    const std::string a = Win(archive);
    UnzipCommand c;
    InitUnzipCommand(c);
    c.action = kUnzipTest;
    c.archivePath = a.c_str();
    EXPECT_EQ(dunzip(&c), kUnzipBadStructure) << lyingSize;
    EXPECT_EQ(c.memberCount, 5u) << lyingSize;
    // Every member is extracted, and the damage is still reported.
    const std::string out = root + (lyingSize ? "/size" : "/count");
    EXPECT_EQ(ExtractAll(archive, out), kUnzipBadStructure) << lyingSize;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(hgtest::ReadFile(out + "/m" + std::to_string(i)), "member " + std::to_string(i)) << lyingSize;
    }
  }
}

struct RawMember {
  std::string name;
  std::string comment;
  std::string extra = {};  // central extra fields
};

// An archive of empty stored members; `trailer` follows their central headers inside the
// directory (a digital signature record), `lastCommentGrowth` is added to the comment length the
// last central header gives.
std::vector<std::uint8_t> RawArchive(const std::vector<RawMember>& members, const std::string& trailer,
                                     std::uint16_t lastCommentGrowth) {
  using format::Put16;
  using format::Put32;
  std::string bytes;
  std::string directory;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const RawMember& m = members[i];
    const std::size_t offset = bytes.size();
    Put32(bytes, format::kLocalHeaderSignature);
    Put16(bytes, 20);
    Put16(bytes, 0x0800);  // UTF-8 name
    for (int field = 0; field < 5; ++field) Put16(bytes, 0);  // method, time, date, CRC
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put16(bytes, static_cast<std::uint16_t>(m.name.size()));
    Put16(bytes, 0);
    bytes += m.name;

    Put32(directory, format::kCentralHeaderSignature);
    Put16(directory, 20);
    Put16(directory, 20);
    Put16(directory, 0x0800);
    for (int field = 0; field < 5; ++field) Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, 0);
    Put16(directory, static_cast<std::uint16_t>(m.name.size()));
    Put16(directory, static_cast<std::uint16_t>(m.extra.size()));
    Put16(directory, static_cast<std::uint16_t>(m.comment.size() + (i + 1 == members.size() ? lastCommentGrowth : 0)));
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, static_cast<std::uint32_t>(offset));
    directory += m.name + m.extra + m.comment;
  }
  directory += trailer;
  const std::size_t directoryOffset = bytes.size();
  bytes += directory;
  Put32(bytes, format::kEndOfDirectorySignature);
  Put16(bytes, 0);
  Put16(bytes, 0);
  Put16(bytes, static_cast<std::uint16_t>(members.size()));
  Put16(bytes, static_cast<std::uint16_t>(members.size()));
  Put32(bytes, static_cast<std::uint32_t>(directory.size()));
  Put32(bytes, static_cast<std::uint32_t>(directoryOffset));
  Put16(bytes, 0);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// An extra field: its id, its size and its data.
std::string ExtraField(std::uint16_t id, const std::string& data) {
  std::string field;
  format::Put16(field, id);
  format::Put16(field, static_cast<std::uint16_t>(data.size()));
  return field + data;
}

TEST(ZipDirectory, MembersKeepTheirNamesAndExtraFieldsWithoutZip64AndCopiesOutliveTheirDirectory) {
  const std::string time = ExtraField(format::kExtraExtendedTime, std::string("\1\0\0\0\x40", 5));
  const std::string unknown = ExtraField(0x7A7A, "zz");
  const std::string zip64 = ExtraField(format::kExtraZip64, "");  // no value marked all-ones
  const std::string cutOff = ExtraField(0x7B7B, "abc").substr(0, 5);
  struct Case {
    const char* name;
    std::string extra;
    std::string kept;
  } const cases[] = {
      {"none", "", ""},
      {"side by side", time + unknown, time + unknown},
      {"zip64 first", zip64 + time + unknown, time + unknown},
      {"zip64 between", time + zip64 + unknown, time + unknown},
      {"zip64 last", unknown + zip64, unknown},
      {"cut-off field", unknown + cutOff, unknown},
  };
  std::vector<RawMember> raw;
  for (const Case& c : cases) raw.push_back({c.name, "", c.extra});
  const std::vector<std::uint8_t> bytes = RawArchive(raw, "", 0);
  CentralDirectory read;
  ASSERT_EQ(ReadCentralDirectory(MemorySource(std::vector<std::uint8_t>(bytes)), read), kUnzipOk);
  ASSERT_EQ(read.members.size(), std::size(cases));
  auto moved = std::make_unique<CentralDirectory>(std::move(read));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(moved->members[i].Name(), cases[i].name);
    EXPECT_EQ(moved->members[i].extraWithoutZip64.View(), cases[i].kept) << cases[i].name;
  }
  EXPECT_EQ(moved->members[1].timeSource, TimeSource::kExtended) << "the kept fields are read";
  EXPECT_EQ(moved->members[1].modifiedTime, 0x40000000);

  const auto copies = moved->members;
  moved.reset();
  // The directory's memory handed out again and written over.
  std::vector<std::unique_ptr<char[]>> reused;
  for (int i = 0; i < 64; ++i) reused.push_back(std::make_unique<char[]>(bytes.size()));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(copies[i].storedName.View(), cases[i].name);
    EXPECT_EQ(copies[i].extraWithoutZip64.View(), cases[i].kept) << cases[i].name;
  }
}

TEST(ZipDirectory, DirectoriesOfSeveralMegabytesReadWhole) {
  // Headers of every length, one of them as long as a header can be, so that some of them
  // straddle any boundary a reader may split the directory at.
  constexpr std::size_t kAll = 1500;
  std::vector<RawMember> members;
  for (std::size_t i = 0; i < kAll; ++i) {
    members.push_back({"m" + std::to_string(i) + "/" + std::string(i * 37 % 900, 'n'),
                       std::string(i * 101 % 3000, 'c')});
  }
  members[700] = {std::string(0xFFFF, 'L'), std::string(0xFFFF, 'C')};
  const std::string signature = std::string("PK\5\5", 4) + std::string(2, '\0');
  struct Case {
    const char* what;
    std::string trailer;
    std::uint16_t lastCommentGrowth;
    std::size_t firstNotAHeader;  // the central header whose signature is broken, or kAll
    int result;
  };
  const Case cases[] = {
      {"sound", "", 0, kAll, kUnzipOk},
      {"signed", signature, 0, kAll, kUnzipOk},
      {"last header cut off", "", 1, kAll, kUnzipBadStructure},
      // The directory ends at a record that is no central header, long before its end: a
      // damaged record, behind which members the directory no longer names lie whole.
      {"no header after ten members", "", 0, 10, kUnzipBadStructure},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = RawArchive(members, c.trailer, c.lastCommentGrowth);
    if (c.firstNotAHeader < kAll) {
      const std::string text(bytes.begin(), bytes.end());
      std::size_t at = text.find(std::string("PK\1\2", 4));
      for (std::size_t i = 0; i < c.firstNotAHeader; ++i) at = text.find(std::string("PK\1\2", 4), at + 4);
      bytes[at + 2] = 'X';
    }
    const MemorySource source(std::move(bytes));
    CentralDirectory directory;
    ASSERT_EQ(ReadCentralDirectory(source, directory), c.result) << c.what;
    if (c.result != kUnzipOk) continue;
    EXPECT_EQ(directory.endRecordDisagrees, c.firstNotAHeader < kAll) << c.what;
    ASSERT_EQ(directory.members.size(), std::min(c.firstNotAHeader, members.size())) << c.what;
    for (std::size_t i = 0; i < directory.members.size(); ++i) {
      ASSERT_EQ(directory.members[i].Name(), members[i].name) << c.what << " " << i;
      ASSERT_EQ(directory.members[i].comment.Get(), members[i].comment) << c.what << " " << i;
    }
  }
}

TEST(ZipDirectory, EndRecordIsFoundBeforeCommentsOfAnyLength) {
  // Comments around 4 KiB put the end record just inside and just outside the archive's last
  // 4 KiB; a comment holding what looks like an end record whose comment would run past the end
  // of the file must not hide the real one.
  std::string lookalike;
  format::Put32(lookalike, format::kEndOfDirectorySignature);
  lookalike += std::string(16, '\0') + "\xFF\xFF";
  const std::vector<std::uint8_t> plain = RawArchive({{"a", ""}, {"b", ""}}, "", 0);
  for (const std::string& comment :
       {std::string(), std::string(4000, 'c'), std::string(4074, 'c'), std::string(4075, 'c'),
        std::string(65535, 'c'), std::string(5000, 'c') + lookalike + std::string(50, 'c'), lookalike}) {
    std::vector<std::uint8_t> bytes = plain;
    bytes[bytes.size() - 2] = static_cast<std::uint8_t>(comment.size() & 0xFF);
    bytes[bytes.size() - 1] = static_cast<std::uint8_t>(comment.size() >> 8);
    bytes.insert(bytes.end(), comment.begin(), comment.end());
    CentralDirectory directory;
    ASSERT_EQ(ReadCentralDirectory(MemorySource(std::move(bytes)), directory), kUnzipOk) << comment.size();
    EXPECT_EQ(directory.members.size(), 2u) << comment.size();
    EXPECT_EQ(directory.comment, comment) << comment.size();
  }
}

TEST(ZipDirectory, ManySmallHeadersReadWholeWhereverTheyEnd) {
  // A directory of 1.5 MB in headers of 47 bytes, moved by each length up to a header's by the
  // first member's comment: wherever a reader splits the directory, some run has a header ending
  // at each byte before the split.
  constexpr std::size_t kHeaderLength = 47;
  std::vector<RawMember> members(32000, RawMember{"x", ""});
  for (std::size_t shift = 0; shift < kHeaderLength; ++shift) {
    members.front().comment.assign(shift, 'c');
    const MemorySource source(RawArchive(members, "", 0));
    CentralDirectory directory;
    ASSERT_EQ(ReadCentralDirectory(source, directory), kUnzipOk) << shift;
    ASSERT_EQ(directory.members.size(), members.size()) << shift;
    ASSERT_FALSE(directory.endRecordDisagrees) << shift;
  }
}

TEST(ZipDirectory, MembersListedInAnyOrderAreCheckedByTheirPlaces) {
  // Members "a", "b" and "c" lie one after the other, each a 31-byte local header and no data;
  // their 47-byte central headers are listed in the row's order. Member "b" claiming one byte of
  // data runs into "c" whatever the listing order, and "c" claiming one runs into the directory.
  constexpr std::size_t kLocal = 31;
  constexpr std::size_t kCentral = 47;
  const std::vector<std::uint8_t> sound = RawArchive({{"a", ""}, {"b", ""}, {"c", ""}}, "", 0);
  const std::size_t directoryOffset = 3 * kLocal;
  for (const std::string listed : {"abc", "cba", "bca", "acb"}) {
    for (const char tooLong : {'-', 'b', 'c'}) {
      std::vector<std::uint8_t> bytes = sound;
      for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t from = directoryOffset + static_cast<std::size_t>(listed[i] - 'a') * kCentral;
        std::copy_n(sound.begin() + static_cast<std::ptrdiff_t>(from), kCentral,
                    bytes.begin() + static_cast<std::ptrdiff_t>(directoryOffset + i * kCentral));
        if (listed[i] == tooLong) bytes[directoryOffset + i * kCentral + 20] = 1;
      }
      const MemorySource source(std::move(bytes));
      CentralDirectory directory;
      const std::string what = listed + " too long: " + tooLong;
      ASSERT_EQ(ReadCentralDirectory(source, directory), tooLong != '-' ? kUnzipBadStructure : kUnzipOk) << what;
      if (tooLong != '-') continue;
      ASSERT_EQ(directory.members.size(), 3u) << what;
      for (std::size_t i = 0; i < 3; ++i) {
        const ZipMember& member = directory.members[i];
        const std::size_t place = static_cast<std::size_t>(listed[i] - 'a');
        EXPECT_EQ(member.Name(), std::string(1, listed[i])) << what;
        EXPECT_EQ(member.localOffset, place * kLocal) << what;
        EXPECT_EQ(member.nextBoundary, (place + 1) * kLocal) << what;
      }
    }
  }
}

// Reads only below `readable`: a set whose later part is missing.
class CutSource final : public ByteSource {
 public:
  CutSource(const ByteSource& below, std::uint64_t readable) : below_(below), readable_(readable) {}
  std::uint64_t Size() const override { return below_.Size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    return offset + count <= readable_ && below_.ReadAt(offset, buffer, count);
  }

 private:
  const ByteSource& below_;
  std::uint64_t readable_;
};

TEST(ZipMemberData, SmallMembersReadAheadTogetherEachGiveTheirOwnBytes) {
  // Small members (read ahead together) around one too large for that, stored and deflated.
  ArchiveWriter writer;
  writer.OpenMemory();
  std::vector<std::string> contents;
  for (int i = 0; i < 300; ++i) {
    std::string data = i == 150 ? std::string(200000, 'L') + "end" : "member " + std::to_string(i);
    if (i % 3 == 0) data.clear();
    NewMember described;
    described.name = "d/m" + std::to_string(i);
    described.level = i % 2 == 0 ? 0 : 6;
    ASSERT_EQ(writer.AddFromMemory(described, reinterpret_cast<const std::uint8_t*>(data.data()), data.size()),
              kZipOk);
    contents.push_back(data);
  }
  ASSERT_EQ(writer.Finish(""), kZipOk);
  const MemorySource whole(std::vector<std::uint8_t>(writer.Bytes().begin(), writer.Bytes().end()));
  CentralDirectory directory;
  ASSERT_EQ(ReadCentralDirectory(whole, directory), kUnzipOk);
  ASSERT_EQ(directory.members.size(), contents.size());
  // In the archive's order, backwards, and from a source that cannot be read past member 200.
  const CutSource cut(whole, directory.members[200].localOffset);
  struct Case {
    const char* what;
    const ByteSource& source;
    bool backwards;
    std::size_t count;
  };
  for (const Case& c : {Case{"in order", whole, false, contents.size()}, Case{"backwards", whole, true, contents.size()},
                        Case{"cut", cut, false, 200}}) {
    ReadBuffers buffers;
    for (std::size_t n = 0; n < c.count; ++n) {
      const std::size_t i = c.backwards ? c.count - 1 - n : n;
      std::string read;
      const int result = ReadMemberData(c.source, directory.members[i], nullptr,
                                        [&](const std::uint8_t* data, std::size_t size) {
                                          read.append(reinterpret_cast<const char*>(data), size);
                                          return 0;
                                        },
                                        &buffers);
      ASSERT_EQ(result, kUnzipOk) << c.what << " " << i;
      ASSERT_EQ(read, contents[i]) << c.what << " " << i;
    }
  }
}

TEST(ZipDirectory, NamesAndCommentsOfMembersOutliveARewrite) {
  // One member with a comment, one whose stored name (code page 437 from an MS-DOS host) decodes
  // to another UTF-8 name, and one plain; adding a member copies all three into the new archive.
  const std::string root = hgtest::MakeTempDir("rewrite");
  const std::string archive = root + "/kept.zip";
  const std::vector<std::uint8_t> raw = RawArchive({{"a", "first comment"}, {"\x81", ""}, {"c", ""}}, "", 0);
  // The second member from an MS-DOS host, without the UTF-8 flag, in its local and central header.
  std::string dosNamed(raw.begin(), raw.end());
  const std::size_t local = 31;                       // after the first member's local header
  dosNamed[local + 6] = 0;
  dosNamed[local + 7] = 0;
  const std::size_t central = 3 * 31 + 46 + 1 + 13;  // after the first central header
  dosNamed[central + 5] = 0;
  dosNamed[central + 8] = 0;
  dosNamed[central + 9] = 0;
  hgtest::WriteFile(archive, dosNamed);
  ASSERT_EQ(AddMember(archive, "d", "fourth"), kZipOk);

  int error = 0;
  const auto file = FileSource::Open(archive, error);
  ASSERT_TRUE(file);
  CentralDirectory directory;
  ASSERT_EQ(ReadCentralDirectory(*file, directory), kUnzipOk);
  ASSERT_EQ(directory.members.size(), 4u);
  EXPECT_EQ(directory.members[0].Name(), "a");
  EXPECT_EQ(directory.members[0].comment.Get(), "first comment");
  EXPECT_EQ(directory.members[1].storedName.View(), "\x81");
  EXPECT_EQ(directory.members[1].Name(), "\xC3\xBC");  // u with diaeresis
  EXPECT_EQ(directory.members[2].Name(), "c");
  EXPECT_EQ(directory.members[2].comment.Get(), "");
  EXPECT_EQ(directory.members[3].Name(), "d");
}

TEST(ZipDirectory, AWrongTraditionalCodeThatPassesTheHeaderCheckIsAWrongCode) {
  const std::string root = hgtest::MakeTempDir("wrongcode");
  const std::string archive = root + "/coded.zip";
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
  ASSERT_EQ(AddMember(archive, "secret.txt", text, "right", EncryptionMethod::kTraditional), kZipOk);
  const std::string guess = WrongCode(archive, "right", WrongCodeCheck::PassesTheFirstMember);
  ASSERT_FALSE(guess.empty());
  EXPECT_EQ(ExtractAll(archive, root + "/given", guess.c_str()), kUnzipWrongCode);
  EXPECT_FALSE(FileExists(root + "/given/secret.txt"));

  // The same code typed at the engine's question.
  CodeAsker typed{0, kAnswerYes, guess};
  const std::string a = Win(archive);
  const std::string d = Win(root + "/asked");
  UnzipCommand c = ExtractCommand(a, d);
  c.noPrompts = 0;
  c.messageContext = &typed;
  c.messageCallback = AnswerCode;
  EXPECT_EQ(dunzip(&c), kUnzipWrongCode);
  EXPECT_EQ(typed.asked, 1);
  EXPECT_FALSE(FileExists(root + "/asked/secret.txt"));
  EXPECT_EQ(ExtractAll(archive, root + "/right", "right"), kUnzipOk);
  EXPECT_EQ(hgtest::ReadFile(root + "/right/secret.txt"), text);
}

struct timespec ModifiedTime(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mtim;
}

TEST(ZipEntryInfo, EntriesFilledInOneWalkEqualEntriesFilledAlone) {
  // Neighbours that share a stamp, a stamp that returns, and one number read as DOS words and as
  // seconds: each entry keeps its own time text. The walk fills one entry again and again, as a
  // listing does, from one that held other bytes everywhere: each fill leaves nothing of them.
  struct Row {
    TimeSource source;
    std::uint16_t dosDate, dosTime;
    std::int64_t seconds;
    const char* name;
  };
  const std::uint16_t date = (44 << 9) | (3 << 5) | 9;
  const std::uint16_t time = (14 << 11) | (30 << 5) | 5;
  const std::int64_t wordsAsSeconds = (std::int64_t{date} << 16) | time;
  const Row rows[] = {
      {TimeSource::kDos, date, time, 0, "a/one.txt"},
      {TimeSource::kDos, date, time, 0, "a/b/two.txt"},
      {TimeSource::kExtended, 0, 0, wordsAsSeconds, "three.txt"},
      {TimeSource::kNtfs, 0, 0, wordsAsSeconds, "c\\four/"},
      {TimeSource::kDos, date, static_cast<std::uint16_t>(time + 1), 0, "five"},
      {TimeSource::kDos, date, time, 0, "six"},
      {TimeSource::kExtended, 0, 0, 1700000000, "seven"},
  };
  EntryTimeMemo memo;
  ArchiveEntry walked;
  walked.builderWord = 7;
  walked.volume = 3;
  walked.timeText.fill('t');
  walked.name.fill('n');
  EntryTimeMemo toNulMemo;
  ArchiveEntry toNul = walked;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    ZipMember member;
    member.timeSource = rows[i].source;
    member.dosDate = rows[i].dosDate;
    member.dosTime = rows[i].dosTime;
    member.modifiedTime = rows[i].seconds;
    member.storedName = rows[i].name;
    ArchiveEntry alone;
    FillArchiveEntry(member, i, walked, memo);
    FillArchiveEntry(member, i, alone);
    std::array<std::uint8_t, kArchiveEntrySize> walkedRecord, aloneRecord;
    SerializeArchiveEntry(walked, walkedRecord);
    SerializeArchiveEntry(alone, aloneRecord);
    EXPECT_EQ(walkedRecord, aloneRecord) << rows[i].name << " " << walked.timeText.data();

    // A name filled up to its NUL: the same record once its tail is zeroed, the tail left.
    FillArchiveEntry(member, i, toNul, toNulMemo, EntryNameTail::kUntouched);
    EXPECT_EQ(toNul.name.back(), 'n') << rows[i].name;
    ArchiveEntry zeroedTail = toNul;
    const std::size_t nameLength = std::strlen(zeroedTail.name.data());
    std::fill(zeroedTail.name.begin() + static_cast<std::ptrdiff_t>(nameLength), zeroedTail.name.end(), '\0');
    std::array<std::uint8_t, kArchiveEntrySize> toNulRecord;
    SerializeArchiveEntry(zeroedTail, toNulRecord);
    EXPECT_EQ(toNulRecord, aloneRecord) << rows[i].name;
  }
}

TEST(ZipTimes, NtfsTimesAreExactAndFolderTimesOutliveTheirMembers) {
  if (!hgtest::HaveProgram("zip") || !hgtest::HaveProgram("python3")) GTEST_SKIP() << "zip or python3 missing";
  const std::string root = hgtest::MakeTempDir("times");
  // 2021-03-04 05:06:07.1234567 UTC as a FILETIME, in the NTFS field of a Windows tool.
  const std::string ntfs = root + "/ntfs.zip";
  ASSERT_EQ(Shell("python3 - " + Quote(ntfs) + R"( <<'PY'
import struct, sys, zipfile
ticks = (1614834367 + 11644473600) * 10000000 + 1234567
info = zipfile.ZipInfo('exact.txt', date_time=(1999, 1, 1, 0, 0, 0))
info.extra = struct.pack('<HHIHHQQQ', 0x000A, 32, 0, 1, 24, ticks, ticks, ticks)
with zipfile.ZipFile(sys.argv[1], 'w') as archive:
    archive.writestr(info, 'exact')
PY)"), 0);
  ASSERT_EQ(ExtractAll(ntfs, root + "/ntfs-out"), kUnzipOk);
  const struct timespec exact = ModifiedTime(root + "/ntfs-out/exact.txt");
  EXPECT_EQ(exact.tv_sec, 1614834367);
  EXPECT_EQ(exact.tv_nsec, 123456700);

  const std::string tree = root + "/tree";
  ASSERT_EQ(Shell("mkdir -p " + Quote(tree + "/old/inner") + " && echo x > " + Quote(tree + "/old/inner/f.txt") +
                  " && touch -d '2001-02-03 04:05:06' " + Quote(tree + "/old/inner") + " " + Quote(tree + "/old") +
                  " && cd " + Quote(tree) + " && zip -qr ../folders.zip ."),
            0);
  ASSERT_EQ(ExtractAll(root + "/folders.zip", root + "/folders-out"), kUnzipOk);
  for (const char* folder : {"/old", "/old/inner"}) {
    EXPECT_EQ(ModifiedTime(root + "/folders-out" + folder).tv_sec, ModifiedTime(tree + folder).tv_sec) << folder;
  }
}

}  // namespace
}  // namespace zipengine::test
