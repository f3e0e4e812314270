// "Prepare Backup"'s estimate, drive state, erase and format, and the volume number question's rule.
#include <filesystem>

#include "common/number_formatting.h"
#include "harrowg9/backupsets/tests/catalog_command_fixture.h"
#include "harrowg9/backupsets/volume_dialog.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "hgtest/disk_service_mock.h"
#include "platform/base/drive_table.h"
#include "platform/kernel/window_target.h"
#include "platform/registry/app_profile.h"

namespace harrowg9::test {
namespace {

// Tests the logic behind the Prepare Backup dialog without showing the dialog. The estimate
// functions are called directly with made-up sizes; the rest builds a VolumeDlgLogic from a
// VolumeTask, refreshes the drive state where a button depends on it, calls the button's handler
// and reads back the logic's texts, rows and enabled controls. Virtual drives over folders of the
// test take the place of real ones, and the fixture removes them at the end. An emulated disk
// service records what a format asks for, and message targets receive what would go to a window.
constexpr std::uint64_t kGiB = 1ULL << 30;
// Decimal, unlike kGiB, so that disc sizes such as 4700 MB can be written as media are labelled.
constexpr std::uint64_t kMB = 1000ULL * 1000;

// Compares whole rows, so an expected row has to match to its last character.
bool HasRow(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows)
    if (row == text) return true;
  return false;
}

// Joins the rows for failure messages, one to a line.
std::string AllRows(const std::vector<std::string>& rows) {
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

TEST(VolumeEstimate, VolumesAreAnIntegerCeilingAndPercentagesDoNotOverflow) {
  // 10 over 4 is 2.5 and rounds up to 3, while an exact 8 over 4 stays 2 and one byte more makes
  // it 3.
  EXPECT_EQ(VolumesNeeded(10 * kGiB, 4 * kGiB), 3u);
  EXPECT_EQ(VolumesNeeded(8 * kGiB, 4 * kGiB), 2u);
  EXPECT_EQ(VolumesNeeded(8 * kGiB + 1, 4 * kGiB), 3u);
  // The common way to round up, adding the divisor less one before dividing, would wrap around in
  // 64 bits here. The right answer is 2, as one byte is left over.
  EXPECT_EQ(VolumesNeeded(~0ULL, ~0ULL - 1), 2u);
  // Multiplying 2^62 by 100 first would not fit in 64 bits, yet the result has to be 50.
  EXPECT_EQ(PercentOf(1ULL << 62, 1ULL << 63), 50u);
  // 500 of 700 is 71.4 percent, and the fraction is dropped.
  EXPECT_EQ(PercentOf(500 * kMB, 700 * kMB), 71u);
}

TEST(VolumeEstimate, RowsByTaskKind) {
  struct Case {
    const char* name;
    VolumeTask task;
    EstimateInput input;
    std::vector<std::string> expected;
    // Rows that must not appear; the default lets most cases leave this out.
    std::vector<std::string> absent = {};
  };
  VolumeTask removable;
  removable.removable = true;
  removable.format = 2;
  VolumeTask discZip;
  discZip.disc = true;
  // Builds an input in which 10 files are counted and 1 is skipped, the numbers the third group of
  // expected rows shows. The target is E and the temporary folder is on C.
  const auto input = [](std::uint64_t size, std::uint64_t free, std::uint64_t tempFree = 0, bool fourGb = false) {
    EstimateInput in;
    in.result = {10, size, 1};
    in.targetLetter = 'E';
    in.targetFree = free;
    in.tempLetter = 'C';
    in.tempFree = tempFree;
    in.fourGigabyteVolumes = fourGb;
    return in;
  };
  // In the 500 MB case the temporary space is weighed against the 700 MB to be backed up, which
  // gives 71. In the last case the free space is zero, and a notice takes the place of a number of
  // discs.
  const Case cases[] = {
      {"10 GB on 4 GB", removable, input(10 * kGiB, 4 * kGiB), {"Estimated number of Disc required: 3"}},
      {"8 GB on 4 GB", removable, input(8 * kGiB, 4 * kGiB), {"Estimated number of Disc required: 2"}},
      {"8 GB and a byte on 4 GB", removable, input(8 * kGiB + 1, 4 * kGiB), {"Estimated number of Disc required: 3"}},
      {"700 MB ZIP to a 4.7 GB disc, 500 MB temporary", discZip, input(700 * kMB, 4700 * kMB, 500 * kMB),
       {"Total backup files: 10", "Total skip files: 1",
        "***If compression ratio is more than 71%, you could run out of temporary space",
        "***You can assign temporary folder to different drive"}},
      // Over the 4 GiB limit, 4 GiB is what the temporary space must hold: 3 GiB is 75% of it.
      {"6 GB to a blank 8 GB disc, 4 GB on", discZip, input(6 * kGiB, 8 * kGiB, 3 * kGiB, true),
       {"***If compression ratio is more than 75%, you could run out of temporary space"}},
      // Without it the limit is 2 GiB, which 3 GiB of temporary space holds: no warning.
      {"6 GB to a blank 8 GB disc, 4 GB off", discZip, input(6 * kGiB, 8 * kGiB, 3 * kGiB, false),
       {"Estimated number of Disc required: 1"},
       {"***You can assign temporary folder to different drive"}},
      {"no space", removable, input(kGiB, 0), {"***No space on drive E: 0 bytes"},
       {"Estimated number of Disc required: 0"}},
  };
  for (const Case& c : cases) {
    // Adds the name of the case to a failure, since the cases share the same checks.
    SCOPED_TRACE(c.name);
    const std::vector<std::string> rows = EstimateRows(c.task, c.input);
    for (const std::string& row : c.expected) EXPECT_TRUE(HasRow(rows, row)) << row << " in\n" << AllRows(rows);
    for (const std::string& row : c.absent) EXPECT_FALSE(HasRow(rows, row)) << row << " in\n" << AllRows(rows);
  }
}

class VolumeDialogTest : public CatalogCommandTest {
 protected:
  void TearDown() override {
    // Virtual drives are registered with the platform and not with the fixture, so they have to be
    // removed one by one.
    for (const char letter : drives_) platform::RemoveVirtualDrive(letter);
    CatalogCommandTest::TearDown();
  }
  char Removable(const std::string& folder) { return Drive(folder, platform::DRIVE_REMOVABLE); }
  // Declares a drive over a folder of the test and returns the letter the platform chose; it is
  // noted for TearDown.
  char Drive(const std::string& folder, platform::UINT type) {
    std::filesystem::create_directories(Posix(folder));
    const char letter = platform::DeclareVirtualDrive({.folder = Posix(folder), .type = type});
    drives_.push_back(letter);
    return letter;
  }
  std::vector<char> drives_;
};

TEST_F(VolumeDialogTest, AFixedLetterForADiscTaskIsRefusedAndEmptied) {
  VolumeTask task;
  task.disc = true;
  task.target = "C:\\Backups\\x.zip";
  VolumeDlgLogic logic(task, {});
  // The constructor takes the drive from the task's target, and the refresh is what finds it
  // unfit.
  EXPECT_EQ(logic.driveText, "C:");
  prompter_->AnswerMessageBox(platform::IDOK, "Invalid drive for this task");
  logic.RefreshDriveState(0);
  // The letter is cleared but the box stays open for typing, so the user can enter another drive;
  // Erase is off meanwhile.
  EXPECT_EQ(logic.driveText, "");
  EXPECT_TRUE(logic.Enabled(kVolumeDriveEditId));
  EXPECT_FALSE(logic.Enabled(kVolumeEraseId));
}

TEST_F(VolumeDialogTest, FormatGivesTheDiscOfARemovableTaskTheVolumeNameAndShowsItEmpty) {
  hgtest::DiskServiceMock service;
  if (!service.Ready()) GTEST_SKIP() << "the emulated disk service did not start";
  // The task is a removable one, but its drive is declared as a CD-ROM, which is the combination
  // this test is about.
  const char cd = Drive("disc", platform::DRIVE_CDROM);
  hgtest::WriteFile(Posix("disc/old.txt"), "old");
  // Ties the service's device to the same folder that the drive shows, so that a format by the
  // service empties the drive.
  service.AddMedium("sr1", Posix("disc"));
  VolumeTask task;
  task.removable = true;
  task.target = std::string(1, cd) + ":\\Backup";
  task.volumeLabel = "HGM";
  VolumeDlgLogic logic(task, {});
  logic.RefreshDriveState(0);
  EXPECT_EQ(logic.driveStateText, "Drive: (not empty)");
  // Format has to be offered although the disc is not empty.
  ASSERT_TRUE(logic.Enabled(kVolumeFormatUdfId));
  logic.OnFormatUdf(0);
  // The order counts: the medium is unmounted before it is formatted and mounted again after. The
  // label HGM comes from the task.
  EXPECT_EQ(service.TakeCalls(), (std::vector<std::string>{"Unmount sr1", "Format sr1 vfat label=HGM erase=zero interactive=True",
                                                          "Mount sr1"}));
  // No refresh is called here, so OnFormatUdf must have read the drive state again itself.
  EXPECT_EQ(logic.driveStateText, "Drive: (empty)");
}

TEST_F(VolumeDialogTest, ASystemStateTaskIsNotAnalyzedAndStaysUsable) {
  VolumeTask task;
  task.kind = kSystemStateKind;
  bool started = false;
  // The first hook stands in for starting an analysis. The comma expression sets the flag and
  // returns 1, so a wrongly started analysis would be seen.
  VolumeDlgLogic logic(task, {[&](platform::HWND) { return started = true, 1; }, {}});
  prompter_->AnswerMessageBox(platform::IDOK, "Backup of System State can not be analyzed.");
  logic.OnAnalyze(0);
  EXPECT_FALSE(started);
  // The refusal must not leave the button disabled, as if an analysis were under way.
  EXPECT_TRUE(logic.Enabled(kVolumeAnalyzeId));
}

// The dialog's window as a run reaches it: the result is handed over during the send.
class AnalysisTarget : public platform::MessageTarget {
 public:
  // Keeps a reference, so the logic has to outlive this target; the test declares the logic first.
  explicit AnalysisTarget(VolumeDlgLogic& logic) : logic_(logic) {}

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM) override {
    // The WPARAM carries a pointer to the result, so it is read within the call and not stored
    // here.
    if (message == UM_ANALYSIS_DONE) logic_.OnAnalysisDone(0, reinterpret_cast<const AnalysisResult*>(wParam));
    return 0;
  }

 private:
  VolumeDlgLogic& logic_;
};

TEST_F(VolumeDialogTest, ARealAnalysisCountsTheSourcesFilesAndBytes) {
  // Adds a file two folders deep, so the count depends on the analysis going into subfolders.
  WriteSource("sub/deeper/c.dat", std::string(12345, 'c'));
  WriteTask("Docs");
  std::optional<VolumeTask> task = ReadVolumeTask(MakeTaskScriptPath("Docs"));
  ASSERT_TRUE(task);
  VolumeDlgLogic logic(*task, {});
  AnalysisTarget dialog(logic);
  // The window handle passed to the run is where it reports the analysis.
  Run("Docs", 0, 0, dialog.Handle());
  const std::string src = hgtest::ShellQuote(Posix("src"));
  // find counts the files and sums their sizes separately, so the expected figures do not come
  // from the program.
  std::string files = hgtest::ShellOutput("find " + src + " -type f | wc -l");
  std::string bytes = hgtest::ShellOutput("find " + src + " -type f -printf '%s\\n' | awk '{s+=$1} END {print s}'");
  // Removes the newline that ends the shell output, as the numbers become part of a row.
  files.pop_back();
  bytes.pop_back();
  EXPECT_TRUE(HasRow(logic.rows, "Total backup files: " + files)) << AllRows(logic.rows);
  // The sum goes through FormatByteSize, so that the test compares the amount and not a way of
  // writing it.
  EXPECT_TRUE(HasRow(logic.rows, "Total backup size (uncompressed): " + FormatByteSize(std::stoull(bytes))))
      << bytes << " bytes in\n" << AllRows(logic.rows);
}

TEST_F(VolumeDialogTest, EraseEmptiesARemovableRootButNeverAFixedRootOrTheProgramsFolders) {
  const char stick = Removable("stick");
  hgtest::WriteFile(Posix("stick/old/a.txt"), "old");
  VolumeTask removable;
  removable.removable = true;
  removable.target = std::string(1, stick) + ":\\Backup";
  VolumeDlgLogic logic(removable, {});
  logic.RefreshDriveState(0);
  ASSERT_TRUE(logic.Enabled(kVolumeEraseId));
  prompter_->AnswerMessageBox(platform::IDYES, "Are you sure you want to erase contents of");
  prompter_->AnswerMessageBox(platform::IDOK, "are erased");
  logic.OnErase(0);
  // The root itself has to remain, with the nested folder gone from it.
  EXPECT_TRUE(std::filesystem::is_empty(Posix("stick")));

  // A plain-copy folder target that holds the program's catalogs, and a fixed drive's root (a
  // drive over a folder of the test, so that nothing else is at stake).
  std::filesystem::create_directories(Posix("disk"));
  hgtest::WriteFile(Posix("disk/keep.txt"), "keep");
  const char disk = platform::DeclareVirtualDrive({.folder = Posix("disk"), .type = platform::DRIVE_FIXED});
  ASSERT_NE(disk, 0);
  drives_.push_back(disk);
  VolumeTask local;
  local.format = 2;
  // The first target holds the program's own folders. The other two name the root of the fixed
  // drive, once as a bare letter and once through a dot, so the refusal cannot rest on one
  // spelling.
  for (const std::string& target : {folder_, std::string(1, disk) + ":", std::string(1, disk) + ":\\.\\"}) {
    SCOPED_TRACE(target);
    local.target = target;
    VolumeDlgLogic folderLogic(local, {});
    folderLogic.RefreshDriveState(0);
    // The button is enabled, so the refusal has to come from OnErase.
    ASSERT_TRUE(folderLogic.Enabled(kVolumeEraseId));
    // The question is still asked and answered Yes, and the erase is refused only after that.
    prompter_->AnswerMessageBox(platform::IDYES, "Are you sure you want to erase contents of");
    prompter_->AnswerMessageBox(platform::IDOK, "Invalid drive for this task");
    folderLogic.OnErase(0);
    EXPECT_TRUE(std::filesystem::exists(Posix("Scripts")));
    EXPECT_TRUE(std::filesystem::exists(Posix("disk/keep.txt")));
  }
}

TEST_F(VolumeDialogTest, SetWritesTheRemovableDrivesLabel) {
  const char stick = Removable("stick");
  VolumeTask removable;
  removable.removable = true;
  removable.target = std::string(1, stick) + ":\\Backup";
  removable.volumeLabel = "WEEKLY";
  VolumeDlgLogic logic(removable, {});
  logic.RefreshDriveState(0);
  ASSERT_TRUE(logic.Enabled(kVolumeSetLabelId));
  const std::string root = std::string(1, stick) + ":\\";
  prompter_->AnswerMessageBox(platform::IDOK, "Successully set volume '" + root + "' name as 'WEEKLY'");
  logic.OnSetLabel(0);
  // Read back from the drive table, because the box alone would not prove that the label was
  // written.
  EXPECT_EQ(platform::FindDrive(stick)->label, "WEEKLY");
}

// Info shows what the task writes to: the disc drive's information, the server, or the disk space.
TEST_F(VolumeDialogTest, InfoAsksForTheViewOfTheTasksTarget) {
  // Stands in for the main window and notes the commands it receives.
  class Frame : public platform::MessageTarget {
   public:
    std::vector<platform::WPARAM> commands;

   protected:
    platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM) override {
      if (message == platform::WM_COMMAND) commands.push_back(wParam);
      return 0;
    }
  } frame;
  // The former handle is kept so it can be put back, as frame exists only within this test.
  const platform::HWND previous = MainWindowHandle.exchange(frame.Handle());
  int browsed = 0;
  VolumeTask disc;
  disc.disc = true;
  VolumeTask remote;
  remote.remote = 1;
  VolumeTask local;
  // Three tasks in turn: the disc one asks for the disc information, the remote one calls the
  // browse hook, and the plain one asks for the disk space.
  for (const VolumeTask& task : {disc, remote, local}) VolumeDlgLogic(task, {{}, [&] { ++browsed; }}).OnInfo(0);
  // Two commands are expected, not three, as the remote task uses its hook. The queue is served
  // while waiting so that they can arrive.
  ASSERT_TRUE(hgtest::WaitServingQueueUpTo([&] { return frame.commands.size() == 2; }, std::chrono::seconds(10)));
  MainWindowHandle = previous;
  EXPECT_EQ(frame.commands, (std::vector<platform::WPARAM>{ID_DISC_INFORMATION, ID_DISK_SPACE}));
  EXPECT_EQ(browsed, 1);
}

TEST_F(VolumeDialogTest, TheVolumeNumberRule) {
  const char stick = Removable("stick");
  const std::string drive(1, stick);
  struct Case {
    std::string drive;
    int number;
    int lowest;
    int highest;
    const char* box;  // null: accepted
  };
  // Both ends of the range are allowed: 4 passes in 1 to 4, while 5 does not, and 0 and 101 fall
  // outside 1 to 100. The C: and empty drives come with a number in range, so their boxes are due
  // to the drive.
  const Case cases[] = {
      {drive, 0, 1, 100, "The volume number for this backup session shoule be in the range 1 - 100"},
      {drive, 101, 1, 100, "The volume number for this backup session shoule be in the range 1 - 100"},
      {drive, 5, 1, 4, "The volume number for this backup session shoule be in the range 1 - 4"},
      {"C:", 2, 1, 4, "Cannot recreate hard drive backup"},
      {"", 2, 1, 4, "Please select drive"},
      {drive, 4, 1, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drive + " " + std::to_string(c.number));
    // An answer is queued just for the refused cases, since an accepted number asks nothing.
    if (c.box != nullptr) prompter_->AnswerMessageBox(platform::IDOK, c.box);
    // A copy, because AcceptVolumeNumber may rewrite the drive text it is given.
    std::string typed = c.drive;
    EXPECT_EQ(AcceptVolumeNumber(0, typed, c.number, c.lowest, c.highest), c.box == nullptr);
    if (c.box == nullptr) {
      // On acceptance the bare letter typed by the user comes back with a colon added.
      EXPECT_EQ(typed, drive + ":");
    }
  }
}

}  // namespace
}  // namespace harrowg9::test
