// A backup larger than the blank disc in the drive, on both disc back ends: the disc is smaller
// than its kind's nominal size, so the set takes volumes of what it holds and spans two discs the
// user swaps when asked. The run catalogs the whole set from the last disc and ends done.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "emulated_disc_writer.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/engine/tests/restore_run_fixture.h"
#include "platform/base/path_map.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"
#include "records/archive_listing.h"

namespace harrowg9::test {
namespace {

constexpr char kSetTarget[] = "\\Backups\\Set.zip";
// Blank discs of 52 MiB: the 50 MiB the writers keep free on a fresh disc, and 2 MiB for data.
constexpr platform::DWORD kSmallDiscSectors = (52u << 20) / 2048;

std::string Incompressible(std::size_t size) {
  std::mt19937 generator(11);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// The user at the drive: each request for a disc first puts that disc in; the answers are the
// script's.
class DiscUser : public platform::ScriptedPrompter {
 public:
  using ScriptedPrompter::ScriptedPrompter;
  std::function<void(const std::string& request)> onRequest;
  int MessageBox(const platform::MessageBoxRequest& request) override {
    onRequest(request.text);
    return ScriptedPrompter::MessageBox(request);
  }
};

class DiscSetTest : public RestoreRunTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    RestoreRunTest::SetUp();
    RegisterDiscWriterServer();
    ASSERT_EQ(platform::DeclareEmulatedRecorder({.letter = 'E'}, &recorder_), platform::kDiscOk);
    previousQueries_ = SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
    WindowsMajorVersion = 6;
    UseDiscWriterServer = GetParam();
  }
  void TearDown() override {
    UseDiscWriterServer = 0;
    SetCurrentDiscQueries(previousQueries_);
    platform::RemoveEmulatedRecorder(recorder_);
    RestoreRunTest::TearDown();
  }

  // A new blank disc, put into the drive.
  void InsertNewDisc() {
    discs_.push_back(posixFolder_ + "/disc" + std::to_string(discs_.size() + 1) + ".iso");
    ASSERT_EQ(platform::DeclareEmulatedMedium(discs_.back(),
                                              {.type = platform::kMediaDvdPlusR, .capacitySectors = kSmallDiscSectors}),
              platform::kDiscOk);
    Insert(discs_.size());
  }
  void Insert(std::size_t disc) {
    ASSERT_EQ(platform::InsertEmulatedMedium(recorder_, discs_[disc - 1]), platform::kDiscOk);
  }

  std::string recorder_;
  std::vector<std::string> discs_;
  std::shared_ptr<DiscQueries> previousQueries_;
};

TEST_P(DiscSetTest, ASetSpannedOverTwoSmallDiscsCatalogsWhole) {
  WriteSource("big.bin", Incompressible(3 << 20));
  InsertNewDisc();
  WriteTask("Set", Changed(
                       [](CTaskJob& job) {
                         job.m_bDiscTarget = 1;
                         job.m_pCD->m_nVerify = 2;
                         job.m_pCD->m_bEject = 0;
                       },
                       0, kSetTarget));
  auto user = std::make_shared<DiscUser>([](const std::string& failure) { ADD_FAILURE() << failure; });
  user->onRequest = [this](const std::string& request) {
    if (request.starts_with("Please insert disk 2.")) InsertNewDisc();
  };
  const platform::ScopedPrompter scoped(user);
  user->AnswerMessageBox(platform::IDOK, "to complete writing of backup file");
  user->AnswerMessageBox(platform::IDOK, "insert backup disc now");
  user->AnswerMessageBox(platform::IDOK, "Please insert disk 2.");
  user->AnswerMessageBox(platform::IDOK, "successfully finished backing up files");
  Run("Set");
  EXPECT_EQ(user->PendingAnswers(), 0u);
  ASSERT_EQ(discs_.size(), 2u) << TaskLog("Set");
  EXPECT_EQ(Journal().back().status, kHistoryStatusDone) << TaskLog("Set");
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  // The last disc holds the archive, the first its first volume under the name without extension.
  EXPECT_TRUE(std::filesystem::is_regular_file(platform::ToPosixPath(std::string("E:") + kSetTarget)));
  const std::shared_ptr<ArchiveListing> catalog = Catalog("Set");
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->entryCount - catalog->folderCount, 3) << "a.txt, sub/b.bin and big.bin";
}

INSTANTIATE_TEST_SUITE_P(BackEnds, DiscSetTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Server" : "Kit"; });

}  // namespace
}  // namespace harrowg9::test
