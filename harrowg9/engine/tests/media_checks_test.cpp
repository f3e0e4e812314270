// Space on target media and the run's media questions, on virtual drives: the reserve of a CD
// drive, questions only when allowed, a disc that does not answer formatted only when the user
// says so, the answers nobody is there to give, and a choice made for all media that still
// respects the set's own archives.
#include "harrowg9/engine/media_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backup_fixture.h"
#include "harrowg9/engine/zip_volume_callback.h"
#include "hgtest/disk_service_mock.h"
#include "platform/base/drive_table.h"
#include "platform/ui/headless_prompter.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {
namespace {

// Each test declares virtual drives backed by folders of the fixture, lines up the answers its
// questions will need, and then calls the space checks, the prompts or the volume callback.
// Answers have to be queued before the call, because the question is asked and answered inside it.
// Results are read from return values, the files left in the folders, the job's fields and the
// log. The job and the prompter are shared through the fixture, so within a test earlier steps
// affect later ones.
constexpr std::uint64_t kMiB = 1024 * 1024;

class MediaChecksTest : public BackupTest {
 protected:
  // The folder stands for the medium's contents, while its free space is just the declared number:
  // files made in the folder do not lower it, and deleting them does not raise it.
  char Drive(const std::string& folder, platform::UINT type, std::uint64_t freeBytes) {
    std::filesystem::create_directories(Posix(folder));
    const char letter = platform::DeclareVirtualDrive({.folder = Posix(folder), .type = type, .freeBytes = freeBytes});
    EXPECT_NE(letter, 0);
    return letter;
  }
  static std::string Target(char drive) { return std::string(1, drive) + ":\\set\\backup.zip"; }
  static void SetFree(char drive, std::uint64_t freeBytes) {
    platform::UpdateDrive(drive, [freeBytes](platform::DriveEntry& entry) { entry.freeBytes = freeBytes; });
  }
  // The disk and last arguments choose the request: (-1, 0) asks for the first disk, (2, 0) for
  // disk 2 and (3, -1) for the last one. In these tests 1 means the run goes on and 2 that it
  // stops.
  int NewDisk(std::int32_t disk, std::int32_t last) {
    char name[zipengine::kMessageTextSize] = {};
    char caption[zipengine::kMessageTextSize] = {};
    return ZipVolumeCallback(zipengine::kMessageInsertDisk, 0, disk, last, name, caption, &job_);
  }
};

TEST_F(MediaChecksTest, CdDriveKeepsItsReserveAndAsksOnlyWhenAllowed) {
  const char cd = Drive("cd", platform::DRIVE_CDROM, 0);
  // The expected space is what exceeds kDiscReserve: 4096 bytes above it give 4096, and exactly
  // the reserve gives 0 without a question. 10 MiB lies below the reserve, so it gives 0 as well,
  // with a question only if ask is 1.
  const struct {
    std::uint64_t freeBytes;
    int ask;
    int answer;  // 0: no question expected
    std::uint64_t expected;
  } cases[] = {
      {kDiscReserve, 1, 0, 0},
      {kDiscReserve + 4096, 1, 0, 4096},
      {10 * kMiB, 0, 0, 0},
      {10 * kMiB, 1, platform::IDCANCEL, 0},
  };
  for (const auto& c : cases) {
    SetFree(cd, c.freeBytes);
    if (c.answer != 0) prompter_->AnswerMessageBox(c.answer, "There is not enough space on the disc.");
    // The list of asked questions grows over the rows, so each row compares against the count
    // taken just before its call.
    const std::size_t asked = prompter_->Asked().size();
    EXPECT_EQ(CheckTargetFreeSpace(1, 0, Target(cd), c.ask), c.expected) << c.freeBytes;
    EXPECT_EQ(prompter_->Asked().size() - asked, c.answer != 0 ? 1u : 0u) << c.freeBytes;
  }
}

TEST_F(MediaChecksTest, FullOrMissingMediaAskToRetry) {
  const char stick = Drive("stick", platform::DRIVE_REMOVABLE, 0);
  EXPECT_EQ(CheckTargetFreeSpace(0, 0, Target(stick), 0), 0u);
  prompter_->AnswerMessageBox(platform::IDCANCEL, "There is not any free space on the removable disc");
  EXPECT_EQ(CheckTargetFreeSpace(0, 0, Target(stick), 1), 0u);
  prompter_->AnswerMessageBox(platform::IDCANCEL, "Drive Q: is not available. Do you want to retry?");
  EXPECT_EQ(CheckTargetFreeSpace(0, 0, "Q:\\x.zip", 1), 0u);
  SetFree(stick, 4096);
  EXPECT_EQ(GetRemovableFreeSpace(job_, 0, Target(stick), 1), 4096u);
  // The limit is inclusive: 4096 bytes fit into 4096 free, while 4097 brings up the question and
  // fails even when it is answered with OK.
  EXPECT_EQ(CheckTargetFolderSpace(0, Target(stick), 4096, 1), 1);
  prompter_->AnswerMessageBox(platform::IDOK, "There is not enough space on the disc.");
  EXPECT_EQ(CheckTargetFolderSpace(0, Target(stick), 4097, 1), 0);

  // A full medium holding files may be erased: its contents go, and the space is read again.
  SetFree(stick, 0);
  MakeFile("stick/old.txt");
  job_.m_run.targetDrive = stick;
  // Link 101 erases the files, but the declared free space stays 0, so the question comes up a
  // second time and needs the cancel queued below to end the retries.
  prompter_->AnswerTaskDialog({101, 0, false}, "erase the disc");
  prompter_->AnswerTaskDialog({platform::IDCANCEL, 0, false});
  EXPECT_EQ(GetRemovableFreeSpace(job_, 0, Target(stick), 1), 0u);
  EXPECT_FALSE(std::filesystem::exists(Posix("stick/old.txt")));
}

TEST_F(MediaChecksTest, ADiscThatDoesNotAnswerIsFormattedOnlyWhenTheUserSaysYes) {
  hgtest::DiskServiceMock service;
  if (!service.Ready()) GTEST_SKIP() << "the emulated disk service did not start";
  const char cd = Drive("cd", platform::DRIVE_CDROM, 100 * kMiB);
  service.AddMedium("sr0", Posix("cd"));
  // Removing the folder after the drive is declared leaves a letter with 100 MiB on record but
  // nothing behind it, which is how the disc stops answering.
  std::filesystem::remove_all(Posix("cd"));
  const std::string question = std::string("Drive ") + cd + ": is not ready. Do you want to format the disc and retry?";

  prompter_->AnswerMessageBox(platform::IDNO, question);
  EXPECT_EQ(CheckTargetFreeSpace(1, 0, Target(cd), 1), 0u);
  EXPECT_TRUE(service.TakeCalls().empty());

  prompter_->AnswerMessageBox(platform::IDYES, question);
  EXPECT_EQ(CheckTargetFreeSpace(1, 0, Target(cd), 1), 100 * kMiB - kDiscReserve);
  // The order matters: the medium is unmounted before formatting and mounted again before its
  // space is read.
  EXPECT_EQ(service.TakeCalls(), (std::vector<std::string>{"Unmount sr0", "Format sr0 vfat label= erase= interactive=True",
                                                          "Mount sr0"}));
}

TEST_F(MediaChecksTest, NobodyToAnswerNeverErasesAndGivesUpRetrying) {
  std::vector<std::string> logged;
  // Takes the place of the fixture's prompter until the test ends. The lambda holds a reference to
  // logged, which is declared first and so outlives it.
  platform::ScopedPrompter headless(
      std::make_shared<platform::HeadlessPrompter>([&logged](const std::string& line) { logged.push_back(line); }));
  const char cd = Drive("cd", platform::DRIVE_CDROM, 10 * kMiB);
  const char stick = Drive("stick", platform::DRIVE_REMOVABLE, 0);
  MakeFile("stick/keep.txt");
  job_.m_run.targetDrive = stick;

  EXPECT_EQ(CheckTargetFreeSpace(1, 0, Target(cd), 1), 0u);
  EXPECT_EQ(CheckTargetFreeSpace(0, 0, "Q:\\x.zip", 1), 0u);
  EXPECT_EQ(GetRemovableFreeSpace(job_, 0, Target(stick), 1), 0u);
  EXPECT_EQ(PromptMediaOptions(job_, "content"), 0);
  // "insert disk 2" cannot be answered by changing a medium: it is not asked, the run fails
  // saying nobody is there to put the disc in.
  EXPECT_EQ(NewDisk(2, 0), 2);
  EXPECT_EQ(AskEraseRemovableMedia(job_, "content"), -1);
  EXPECT_TRUE(std::filesystem::exists(Posix("stick/keep.txt")));
  // Six calls are made above, but NewDisk asks nothing, which leaves five.
  EXPECT_EQ(logged.size(), 5u) << "each question asked is logged";
}

TEST_F(MediaChecksTest, EraseForAllMediaHoldsForTheRunButNotOverTheSetsArchives) {
  const char stick = Drive("stick", platform::DRIVE_REMOVABLE, 10 * kMiB);
  job_.m_run.targetDrive = stick;
  job_.m_strVolumeLabel = "HGM";
  job_.m_pRemovableMedia->m_nMediaPrepare = 0;
  MakeFile("stick/first.txt");

  prompter_->AnswerMessageBox(platform::IDOK, "Please insert first disk");
  // The last field is the "for all" tick; with it set, the erase choice is kept in m_nMediaPrepare
  // as 2 instead of applying to this medium alone.
  prompter_->AnswerTaskDialog({101, 0, true}, "create a disc-spanning backup on drive");
  EXPECT_EQ(NewDisk(-1, 0), 1);
  EXPECT_FALSE(std::filesystem::exists(Posix("stick/first.txt")));
  EXPECT_EQ(job_.m_pRemovableMedia->m_nMediaPrepare, 2);
  EXPECT_EQ(job_.m_run.volumeLabelText, "HGM 001");

  // The next medium is erased without a question.
  MakeFile("stick/second.txt");
  prompter_->AnswerMessageBox(platform::IDOK, "Please insert disk 2.");
  EXPECT_EQ(NewDisk(2, 0), 1);
  EXPECT_FALSE(std::filesystem::exists(Posix("stick/second.txt")));

  // A medium holding an archive of the set is not erased, whatever was chosen.
  MakeFile("stick/set/old.zip");
  job_.m_nVersions = 1;
  // The entry's path, \set\old.zip, is the file just made on the stick, which marks the medium as
  // part of the set.
  job_.m_strArchiveList = "Z:\\set\\old.zip|";
  prompter_->AnswerMessageBox(platform::IDOK, "Please insert last disk");
  // Answers are used in order: OK confirms the inserted disk, then No declines to continue without
  // erasing. That gives 2, sets runError and leaves the archive in place.
  prompter_->AnswerMessageBox(platform::IDNO, "The current disc is in-use.");
  EXPECT_EQ(NewDisk(3, -1), 2);
  EXPECT_EQ(context_.runError.load(), 1);
  EXPECT_TRUE(std::filesystem::exists(Posix("stick/set/old.zip")));
  EXPECT_EQ(LogLines().back(), "The current disc is in-use.  Erase function is canceled.  Do you still want to continue?");
}

TEST_F(MediaChecksTest, VerificationAndTaskNameQuestions) {
  // Cancel has no common result: here link 101 gives 1 and cancel 2, while for the task name link
  // 100 gives 0 and cancel -1.
  prompter_->AnswerTaskDialog({101, 0, false}, "Verification Fail");
  EXPECT_EQ(PromptVerificationFailed("D:\\a.txt"), 1);
  prompter_->AnswerTaskDialog({platform::IDCANCEL, 0, false});
  EXPECT_EQ(PromptVerificationFailed("D:\\a.txt"), 2);
  prompter_->AnswerTaskDialog({100, 0, false}, "New Task Name");
  EXPECT_EQ(CheckTaskNameWithDialog(), 0);
  prompter_->AnswerTaskDialog({platform::IDCANCEL, 0, false});
  EXPECT_EQ(CheckTaskNameWithDialog(), -1);
}

}  // namespace
}  // namespace harrowg9
