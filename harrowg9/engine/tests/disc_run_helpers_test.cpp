// The run's disc helpers against a fake set of disc writers.
#include "harrowg9/engine/disc_run_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backup_fixture.h"
#include "emulated_disc_writer.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/engine/backup_target_selection.h"
#include "hgtest/test_root.h"
#include "platform/disc/emulated_recorders.h"
#include "records/burn_request.h"

namespace harrowg9 {
namespace {

// Stands in for the recorders by plain data. A recorder's index is its position in letters, so
// "EF" means recorder 0 is E and recorder 1 is F, and changing the string changes the count as
// well.
class FakeDiscs : public DiscQueries {
 public:
  int CountDiscRecorders() override { return static_cast<int>(letters.size()); }
  char GetRecorderDriveLetter(int recorder) override {
    // An index outside the list answers a blank instead of reading past the string.
    return recorder >= 0 && recorder < CountDiscRecorders() ? letters[static_cast<std::size_t>(recorder)] : ' ';
  }
  // The recorder index is ignored, so one mediaClass holds for both drives.
  int GetDiscMediaClass(int) override { return mediaClass; }
  std::uint64_t GetDiscFreeSpace(int, int, int) override {
    // Counts the calls so that a test can tell whether free space was asked for; the answer is 0
    // bytes whatever the arguments.
    ++freeSpaceQueries;
    return 0;
  }
  std::string letters = "EF";
  int mediaClass = kMediumDvd;
  int freeSpaceQueries = 0;
};

class DiscRunHelpersTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    // The fixture keeps its own pointer to the installed object, so a test that changes
    // discs_->mediaClass alters what the helpers see on their next call.
    previous_ = SetCurrentDiscQueries(discs_);
    // The cancelled run below reads its status from this record, so it has to exist before a
    // helper runs.
    job_.m_run.history = std::make_unique<HistoryRecord>();
  }
  void TearDown() override {
    // Puts back what SetUp replaced, which also covers a test that installed null or other queries
    // itself.
    SetCurrentDiscQueries(previous_);
    BackupTest::TearDown();
  }
  std::shared_ptr<FakeDiscs> discs_ = std::make_shared<FakeDiscs>();
  std::shared_ptr<DiscQueries> previous_;
};

TEST_F(DiscRunHelpersTest, RecordersAreFoundByTheirDriveLetter) {
  // The lookup ignores case: 'f' matches the F at position 1. A letter that no recorder has gives
  // -1.
  EXPECT_EQ(FindRecorderByDriveLetter('f'), 1);
  EXPECT_EQ(FindRecorderByDriveLetter('E'), 0);
  EXPECT_EQ(FindRecorderByDriveLetter('G'), -1);
  // The answer is a flag and not a count: two recorders still give 1.
  EXPECT_EQ(HasDiscRecorder(), 1);
  // With no queries installed the helpers report no recorder rather than failing.
  SetCurrentDiscQueries(nullptr);
  EXPECT_EQ(HasDiscRecorder(), 0);
  EXPECT_EQ(FindRecorderByDriveLetter('E'), -1);
}

// A task naming no recorder, with two: the user's choice, the first when no window can ask,
// and a silent run stops.
TEST_F(DiscRunHelpersTest, ARecorderIsChosenWhenTheTaskNamesNone) {
  struct Case {
    const char* what;
    bool silent;
    bool withWindow;
    int answer;
    bool goesOn;
    int recorder;
  };
  // The handler picks list entry 1, drive F, so going on with recorder 1 shows the choice was
  // taken, while 0 is the fallback without a window. Where the run stops, the index stays -1.
  for (const Case c : {Case{"chosen", false, true, platform::IDOK, true, 1},
                       Case{"cancelled", false, true, platform::IDCANCEL, false, -1},
                       Case{"no window", false, false, 0, true, 0},
                       Case{"silent", true, true, platform::IDOK, false, -1}}) {
    SCOPED_TRACE(c.what);
    job_.m_run.logClosed = false;  // each case a run of its own
    job_.m_bDiscTarget = 1;
    job_.m_nRecorderIndex = -1;
    job_.m_bNoMessages = c.silent;
    std::string asked;
    DiscCommandDialogs dialogs;
    if (c.withWindow) {
      dialogs.format = [&](platform::HWND, int index, const std::string& caption, const std::string& okText,
                           FormatDriveChoice& choice) {
        // Records what the dialog was given. The trailing -1 is the recorder index as the task
        // left it, and an empty string afterwards means the dialog never opened, as the silent
        // case expects.
        asked = caption + "|" + okText + "|" + std::to_string(index);
        choice = {.listIndex = 1, .driveNumber = 'f' - 'a'};
        return c.answer;
      };
    }
    SetDiscCommandDialogs(dialogs);
    EXPECT_EQ(SelectBackupTarget(job_), c.goesOn);
    // The handler holds references to asked and c, which end with this pass of the loop, so it is
    // removed before they go.
    SetDiscCommandDialogs({});
    EXPECT_EQ(job_.m_nRecorderIndex, c.recorder);
    EXPECT_EQ(asked, c.withWindow && !c.silent ? "Select CD/DVD Drive|OK|-1" : "");
  }
  // Read once after the loop, so the lines of all four cases are searched together.
  const std::vector<std::string> lines = LogLines();
  const auto logged = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(logged("Operation canceled"));
  EXPECT_TRUE(logged("Failed to locate backup disc"));
}

TEST_F(DiscRunHelpersTest, DiscTargetSpansVolumesOfTheDiscsSize) {
  job_.m_bNoMessages = 1;
  const struct {
    int mediaClass;
    // A CD gives 650 MiB (650 * 1048576 = 681574400) even with the flag set. The DVD row with the
    // flag at 0 gives 2 GiB, and the Blu-ray row with it at 1 gives 4 GiB.
    int largeFiles;
    std::uint64_t volumeSize;
  } cases[] = {{kMediumCd, 1, 681574400}, {kMediumDvd, 0, 2147483648}, {kMediumBluRay, 1, 4294967296}};
  for (const auto& c : cases) {
    discs_->mediaClass = c.mediaClass;
    job_.m_pCD->m_b4GBLimit = c.largeFiles;
    ASSERT_EQ(PrepareDiscTarget(job_, 0), 1);
    EXPECT_EQ(job_.m_run.spanFlag, 1);
    EXPECT_EQ(job_.m_run.secondSpanFlag, 1);
    EXPECT_EQ(job_.m_run.volumeSettings.volumeSize, c.volumeSize);
  }
  discs_->mediaClass = kNoUsableMedium;
  EXPECT_EQ(PrepareDiscTarget(job_, 0), 0);
  EXPECT_TRUE(LogLines().back().starts_with("--- Harrowgleam Backup Completed - The disc type is not supported"));
}

TEST_F(DiscRunHelpersTest, AskedForADiscTheUserMayCancel) {
  MakeFile("src/a.txt", "12345");
  job_.m_run.filePaths = {Windows("src\\a.txt")};
  // One path and a total of 5 supply the "1 items and 5 bytes" in the first expected message.
  job_.m_run.totalSize = 5;
  discs_->mediaClass = kNoUsableMedium;
  prompter_->AnswerMessageBox(platform::IDOK, "There are 1 items and 5 bytes (before compression) to be backed up.");
  // The second prompt comes because the fake reports no usable medium; cancelling it makes the
  // helper return 0 and marks the history as failed.
  prompter_->AnswerMessageBox(platform::IDCANCEL, "Please enter a disc and press OK to continue.");
  EXPECT_EQ(PrepareDiscTarget(job_, 0), 0);
  EXPECT_EQ(job_.m_run.history->status, kHistoryStatusFailed);
  EXPECT_EQ(job_.m_run.spanFlag, 0);
  // Duplicate files ask for their discs themselves.
  job_.m_nArchiveFormat = 2;
  // The medium is still unusable and no scripted answer is left, yet this format goes on.
  EXPECT_EQ(PrepareDiscTarget(job_, 0), 1);
}

TEST_F(DiscRunHelpersTest, RecorderWithoutDiscStopsOnlySilentRuns) {
  EXPECT_EQ(PrepareDiscRecorder(job_, 0, 100), 1);
  EXPECT_EQ(discs_->freeSpaceQueries, 1);
  discs_->mediaClass = kNoUsableMedium;
  job_.m_pCD->m_bAutoBurn = 1;
  // Without a disc a run that may show messages goes on, but automatic burning is switched off.
  // The same state in a silent run gives 0.
  EXPECT_EQ(PrepareDiscRecorder(job_, 0, 100), 1);
  EXPECT_EQ(job_.m_pCD->m_bAutoBurn, 0);
  job_.m_bNoMessages = 1;
  EXPECT_EQ(PrepareDiscRecorder(job_, 0, 100), 0);
}

TEST_F(DiscRunHelpersTest, FilesPerVolumeAndRequestLists) {
  job_.m_run.fileSizes = {5, 5, 10};
  const struct {
    std::size_t first;
    std::uint64_t limit;
    std::size_t fit;
  } cases[] = {{0, 10, 2}, {0, 4, 0}, {2, 10, 1}, {0, 100, 3}};
  for (const auto& c : cases) {
    job_.m_run.firstFileOfVolume = c.first;
    CountFilesForVolume(job_, c.limit);
    EXPECT_EQ(job_.m_run.filesOfVolume, c.fit) << c.first << " " << c.limit;
  }

  job_.m_run.filePaths = {"C:\\a.txt", "C:\\d\\b.txt", "C:\\d\\c.txt"};
  // The empty destination is expected to come out as "\\", the disc's root; the other two pass
  // unchanged, with or without a closing backslash.
  job_.m_run.destinations = {"", "\\Backup\\d\\", "\\Backup"};
  job_.m_run.shadowNames = {"W:\\Vss\\C_\\a.txt", "W:\\Vss\\C_\\d\\b.txt", "W:\\Vss\\C_\\d\\c.txt"};
  job_.m_run.logWindow = 77;
  job_.m_pAdvanced->m_bOpenFileBackup = 1;
  BurnRequest request;
  // An entry left from before must vanish, since the lists are replaced and not appended to.
  request.sourcePaths = {"stale"};
  FillDiscRequestLists(job_, request);
  EXPECT_EQ(request.sourcePaths, job_.m_run.filePaths);
  EXPECT_EQ(request.shadowPaths, job_.m_run.shadowNames);
  EXPECT_EQ(request.discFolders, (std::vector<std::string>{"\\", "\\Backup\\d\\", "\\Backup"}));
  // The sizes are those set at the top of the test, carried over into signed 64-bit values.
  EXPECT_EQ(request.fileSizes, (std::vector<std::int64_t>{5, 5, 10}));
  EXPECT_EQ(request.progressWindow, 77u);
}


// The helpers on both real back ends, answering from emulated recorders.
TEST_F(DiscRunHelpersTest, HelpersAnswerFromEmulatedRecordersOnBothBackEnds) {
  test::RegisterDiscWriterServer();
  // Sized up front because each declaration writes its id through a pointer to an element.
  std::vector<std::string> ids(2);
  platform::EmulatedRecorder readOnly{.letter = 'E', .profiles = {0x08}};
  ASSERT_EQ(platform::DeclareEmulatedRecorder(readOnly, &ids[0]), platform::kDiscOk);
  ASSERT_EQ(platform::DeclareEmulatedRecorder({.letter = 'G'}, &ids[1]), platform::kDiscOk);
  const std::string medium = hgtest::MakeTempDir("media") + "/dvd.iso";
  ASSERT_EQ(platform::DeclareEmulatedMedium(medium, {.type = platform::kMediaDvdPlusR}), platform::kDiscOk);
  ASSERT_EQ(platform::InsertEmulatedMedium(ids[1], medium), platform::kDiscOk);
  SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
  WindowsMajorVersion = 6;
  for (const int useServer : {1, 0}) {
    UseDiscWriterServer = useServer;
    // E is declared first but is not found as a recorder, so G takes index 0 although it was
    // declared second.
    EXPECT_EQ(FindRecorderByDriveLetter('g'), 0) << useServer;
    EXPECT_EQ(FindRecorderByDriveLetter('E'), -1) << useServer;
    job_.m_bNoMessages = 1;
    job_.m_nRecorderIndex = 0;
    job_.m_pCD->m_b4GBLimit = 0;
    ASSERT_EQ(PrepareDiscTarget(job_, 0), 1) << useServer;
    // The inserted DVD+R with the flag at 0 gives the same 2 GiB as the DVD row tested with the
    // fake, on either back end.
    EXPECT_EQ(job_.m_run.volumeSettings.volumeSize, 2147483648u) << useServer;
  }
  // The switch and the emulated recorders live outside the fixture, so they are reset here for the
  // tests that follow.
  UseDiscWriterServer = 0;
  for (const std::string& id : ids) platform::RemoveEmulatedRecorder(id);
}

}  // namespace
}  // namespace harrowg9
