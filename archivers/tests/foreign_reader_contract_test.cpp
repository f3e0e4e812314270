// One contract for every format of the table: each case runs over every format, with archives
// made at test time by the formats' own tools (format_fixtures.h). Damage is done to the made
// archives: cut in half, one byte of a checked member flipped, a stored name patched to climb
// out of the target (with the header check fixed where the format has one).
#include "archivers/foreign_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <vector>

#include <sys/stat.h>

#include "archivers/testing/archiver_test_support.h"
#include "archivers/tests/format_fixtures.h"
#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using namespace test;

class ForeignReaderContract : public ::testing::TestWithParam<Fixture> {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram(GetParam().tool)) GTEST_SKIP() << GetParam().tool << " is not installed";
    format_ = FindForeignFormat(GetParam().type);
    ASSERT_NE(format_, nullptr);
    dir_ = hgtest::MakeTempDir(format_->name);
  }
  void TearDown() override { platform::ClearWriteFailureForTests(); }

  std::string Make(const std::vector<Member>& members, const std::string& sub = "made") {
    const std::string dir = dir_ + "/" + sub;
    fs::create_directories(dir);
    return GetParam().make(dir, members);
  }

  const ForeignFormat* format_ = nullptr;
  std::string dir_;
};

TEST_P(ForeignReaderContract, ProbeCountListAndExtractAgree) {
  const std::string content = Pattern(20000);
  const std::string archive = Make({{"data.txt", content}});
  EXPECT_EQ(ProbeForeignFormat(archive), format_);
  const Listed listed = ListArchive(*format_, archive);
  ASSERT_EQ(listed.entries.size(), 1u);
  EXPECT_STREQ(listed.entries[0].name.data(), "data.txt");
  EXPECT_EQ(listed.entries[0].method, kEntryMethodForeign);
  std::string written;
  ASSERT_EQ(Extract(*format_, archive, listed, 0, dir_ + "/out", written), 1);
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/data.txt"), content);
}

TEST_P(ForeignReaderContract, EmptyArchiveListsNothing) {
  const std::string archive = Make({{"data.txt", "x"}});
  hgtest::WriteFile(archive, "");
  const Listed listed = ListArchive(*format_, archive);
  EXPECT_TRUE(listed.entries.empty());
  std::string written;
  if (GetParam().type != kArchiveTypeWindowsCompressed) {  // an unpacked file expands as itself
    EXPECT_EQ(Extract(*format_, archive, listed, 0, dir_ + "/out", written), 0);
  }
  EXPECT_TRUE(!fs::exists(dir_ + "/out") || FilesBelow(dir_ + "/out").empty());
}

// A pipe under an archive's name would block its reader until someone writes to it: it is
// refused at once, as a file that cannot be read.
TEST_P(ForeignReaderContract, APipeInTheArchivesPlaceIsRefusedAtOnce) {
  const std::string archive = Make({{"data.txt", "x"}});
  fs::remove(archive);
  ASSERT_EQ(mkfifo(archive.c_str(), 0600), 0);
  ProbeForeignFormat(archive);  // probing by content reads the file too
  EXPECT_TRUE(ListArchive(*format_, archive).entries.empty());
}

TEST_P(ForeignReaderContract, ZeroLengthMemberExtractsEmpty) {
  if (GetParam().type == kArchiveTypeBinHex) GTEST_SKIP() << "binhex makes nothing of an empty file";
  const std::string archive = Make({{"empty.txt", ""}});
  const Listed listed = ListArchive(*format_, archive);
  if (!GetParam().listsEmptyMember) {
    EXPECT_TRUE(listed.entries.empty());
    return;
  }
  ASSERT_EQ(listed.entries.size(), 1u);
  std::string written;
  ASSERT_EQ(Extract(*format_, archive, listed, 0, dir_ + "/out", written), 1);
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/empty.txt"), "");
}

// A cut archive, or a changed byte where the format checks its data, never gives a file.
TEST_P(ForeignReaderContract, DamagedArchiveLeavesNoFile) {
  const std::string content = Pattern(20000);
  const std::string archive = Make({{"data.txt", content}});
  const std::string whole = hgtest::ReadFile(archive);
  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::vector<Damage> damages = {{"cut", whole.substr(0, whole.size() / 2)}};
  if (GetParam().checksData) {
    std::string flipped = whole;
    // Past the headers and, for text forms, on a data character; gzip's trailer holds its CRC.
    const std::size_t at = GetParam().type == kArchiveTypeGzipFamily ? whole.size() - 6 : whole.size() * 2 / 3;
    flipped[at] = flipped[at] == 'A' ? 'B' : 'A';
    damages.push_back({"flipped", flipped});
  }
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    hgtest::WriteFile(archive, damage.bytes);
    const Listed listed = ListArchive(*format_, archive);
    const std::string target = dir_ + "/out-" + damage.what;
    for (int position = 0; position < static_cast<int>(listed.entries.size()); ++position) {
      std::string written;
      const int result = Extract(*format_, archive, listed, position, target, written);
      // Mail bodies carry no length or check: a cut part is all the format can tell.
      if (GetParam().type == kArchiveTypeMail && std::string(damage.what) == "cut") continue;
      EXPECT_EQ(result, 0);
      // Bad data, or the end of a cut archive: never what a failing disk reports.
      const platform::DWORD error = platform::GetLastError();
      if (std::string(damage.what) == "cut") {
        EXPECT_TRUE(error == platform::ERROR_INVALID_DATA || error == platform::ERROR_HANDLE_EOF) << error;
      } else {
        EXPECT_EQ(error, platform::ERROR_INVALID_DATA);
      }
      EXPECT_TRUE(written.empty());
    }
    if (GetParam().type != kArchiveTypeMail || std::string(damage.what) != "cut") {
      EXPECT_TRUE(!fs::exists(target) || FilesBelow(target).empty());
    }
  }
}

TEST_P(ForeignReaderContract, FullDiskIsReportedAndLeavesNoFile) {
  const std::string archive = Make({{"data.txt", Pattern(20000)}});
  const Listed listed = ListArchive(*format_, archive);
  ASSERT_EQ(listed.entries.size(), 1u);
  hgtest::WriteFile(dir_ + "/out/data.txt", "kept");
  platform::SetWriteFailureForTests(1000, ENOSPC);
  std::string written;
  EXPECT_EQ(Extract(*format_, archive, listed, 0, dir_ + "/out", written), 0);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_DISK_FULL);
  platform::ClearWriteFailureForTests();
  EXPECT_EQ(FilesBelow(dir_ + "/out"), std::set<std::string>{"data.txt"});
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/data.txt"), "kept");
}

// Whatever a stored name says, and whatever links the target already holds, nothing is written
// outside the target.
TEST_P(ForeignReaderContract, NothingLandsOutsideTheTarget) {
  const std::string outside = dir_ + "/outside";
  const std::string target = dir_ + "/deep/target";
  fs::create_directories(outside);
  fs::create_directories(target);
  fs::create_directory_symlink(outside, target + "/lnk");
  fs::create_directory_symlink("../..", target + "/up");
  std::vector<std::string> archives;
  if (GetParam().climbOut != nullptr) {
    std::string climbing = Make({{GetParam().keepsFolders ? "zz/evil.txt" : "zz_evil.txt", "evil"}}, "climb");
    GetParam().climbOut(climbing);
    archives.push_back(climbing);
  }
  if (GetParam().keepsFolders) {
    archives.push_back(Make({{"lnk/x.txt", "x"}, {"up/y.txt", "y"}}, "linked"));
  } else {
    // A member named like a link in the target replaces the link, never what it points to.
    hgtest::WriteFile(outside + "/victim.txt", "old");
    fs::remove(target + "/lnk");
    fs::create_symlink(outside + "/victim.txt", target + "/lnk");
    archives.push_back(Make({{"lnk", Pattern(100)}}, "linked"));
  }
  for (const std::string& archive : archives) {
    SCOPED_TRACE(archive);
    const Listed listed = ListArchive(*format_, archive);
    ASSERT_FALSE(listed.entries.empty());
    for (int position = 0; position < static_cast<int>(listed.entries.size()); ++position) {
      std::string written;
      const int result = Extract(*format_, archive, listed, position, target, written);
      if (GetParam().keepsFolders) {
        EXPECT_EQ(result, 0) << listed.entries[static_cast<std::size_t>(position)].name.data();
      }
    }
  }
  EXPECT_FALSE(fs::exists(dir_ + "/deep/evil.txt"));
  EXPECT_FALSE(fs::exists(dir_ + "/evil.txt"));
  EXPECT_FALSE(fs::exists(dir_ + "/y.txt"));
  if (GetParam().keepsFolders) {
    EXPECT_TRUE(fs::is_empty(outside));
  } else {
    EXPECT_EQ(hgtest::ReadFile(outside + "/victim.txt"), "old");
    EXPECT_FALSE(fs::is_symlink(target + "/lnk"));
    EXPECT_EQ(hgtest::ReadFile(target + "/lnk"), Pattern(100));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ForeignReaderContract, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                           return std::string(FindForeignFormat(info.param.type)->name);
                         });

TEST(ForeignFormats, EveryTypeOnceInTheDispatchOrder) {
  std::vector<std::int32_t> types;
  for (const ForeignFormat& format : ForeignFormats()) types.push_back(format.type);
  EXPECT_EQ(types, (std::vector<std::int32_t>{1, 2, 3, 4, 6, 7, 8, 9, 5}));
  EXPECT_EQ(FindForeignFormat(0), nullptr);
  EXPECT_EQ(ProbeForeignFormat("C:\\x\\a.TGZ")->type, kArchiveTypeGzipFamily);
  EXPECT_EQ(ProbeForeignFormat("C:\\x\\a.uue")->type, kArchiveTypeUuencoded);
}

}  // namespace
}  // namespace harrowg9
