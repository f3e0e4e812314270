// Burns through our own kit without a window, onto emulated recorders read back through their
// drive letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/ini_file.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/kit_burn_window.h"
#include "harrowg9/disc/mc_burn_dialog.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/disc/disc_image.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"
#include "platform/disc/recorder.h"
#include "platform/ui/scripted_prompter.h"
#include "records/burn_request.h"

namespace harrowg9 {
namespace {

// Keys are paths relative to the drive's root with forward slashes, such as "Docs/inside.txt", and
// values are whole file contents. Folders are skipped, so a comparison with the result says
// nothing about empty ones.
std::map<std::string, std::string> DiscFiles(char letter) {
  std::map<std::string, std::string> files;
  const std::string root = platform::ToPosixPath(std::string(1, letter) + ":\\");
  // The directory iterator throws on a missing path, and a drive whose disc holds no session shows
  // no folder, so that case becomes an empty map.
  if (!std::filesystem::exists(root)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(root)] = hgtest::ReadFile(entry.path());
  }
  return files;
}

// A window whose user presses the given buttons in turn, then Close; it keeps what it was shown.
class ScriptedBurnWindow final : public KitBurnWindow {
 public:
  // Kept outside the window because the factory gives the window away as a unique_ptr, while the
  // test reads these after DoModal has returned. Statuses pile up; choices and tree hold only what
  // was shown last.
  struct Seen {
    std::vector<std::string> statuses;
    KitBurnChoices choices;
    KitBurnTreeFolder tree;
  };
  // `stopAtBusy`: the user confirms Close as the kit starts its n-th piece of work (0: never).
  ScriptedBurnWindow(Seen& seen, std::deque<KitBurnCommand> presses, int stopAtBusy = 0)
      : seen_(seen), presses_(std::move(presses)), stopAtBusy_(stopAtBusy) {}
  void ShowDisc(const KitBurnDiscView&) override {}
  void ShowStatus(const std::string& text) override { seen_.statuses.push_back(text); }
  void SetBusy(bool busy) override {
    // The count rises only on a change to busy and is at least 1 when compared, so a stopAtBusy_
    // of 0 never matches. With 2, the first busy call counts 1 and passes, the second counts 2 and
    // runs the stop action from inside SetBusy, before that piece of work goes on.
    if (busy && ++busyCount_ == stopAtBusy_ && stop_) stop_();
  }
  void SetStopAction(std::function<void()> stop) override { stop_ = std::move(stop); }
  void ShowChoices(const KitBurnChoices& choices) override { seen_.choices = choices; }
  void ShowTree(const KitBurnTreeFolder& root) override { seen_.tree = root; }
  void EnableControls(const KitBurnControlState&) override {}
  KitBurnAction NextAction() override {
    // Hands back the choices as they were last shown, like a user who changes none of them. Once
    // the presses are used up the command keeps its default, which is the Close.
    KitBurnAction action{.choices = seen_.choices};
    if (!presses_.empty()) {
      action.command = presses_.front();
      presses_.pop_front();
    }
    return action;
  }

 private:
  // A reference, so the test's Seen has to outlive every window the factory makes.
  Seen& seen_;
  std::deque<KitBurnCommand> presses_;
  int stopAtBusy_;
  int busyCount_ = 0;
  std::function<void()> stop_;
};

// Compares whole lines: a status that merely contains the text does not count.
bool Saw(const std::vector<std::string>& statuses, const std::string& text) {
  return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
}

// Each test starts with its own recorder at E: holding a blank CD-R. The tests find the drive by
// its letter, or open it by the id that SetUp stores in recorder_.
class KitBurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform::DeclareEmulatedRecorder({.letter = 'E'}, &recorder_), platform::kDiscOk);
    const std::string media = hgtest::MakeTempDir("media") + "/disc.iso";
    ASSERT_EQ(platform::DeclareEmulatedMedium(media, {.type = platform::kMediaCdR}), platform::kDiscOk);
    ASSERT_EQ(platform::InsertEmulatedMedium(recorder_, media), platform::kDiscOk);
  }
  // Frees the letter E: for the next test's SetUp, which declares it anew.
  void TearDown() override { platform::RemoveEmulatedRecorder(recorder_); }

  std::string recorder_;
};

// A lone source named like a disc image is that image: its files go onto the disc, not the image
// file itself, whatever the case of its extension.
TEST_F(KitBurnTest, ALoneImageSourceIsBurntAsTheImage) {
  const std::string folder = hgtest::MakeTempDir("src");
  hgtest::WriteFile(folder + "/inside.txt", "inside the image\n");
  platform::DiscImage image;
  ASSERT_EQ(image.AddFile("\\Docs\\inside.txt", folder + "/inside.txt", platform::IfFileExists::Report),
            platform::kDiscOk);
  // The upper-case extension is what checks that the image is recognised whatever its case.
  ASSERT_EQ(image.WriteImageFile(folder + "/BACKUP.ISO"), platform::kDiscOk);

  // The source list is a row of NUL-terminated paths closed by an empty one, hence the two added
  // NULs. They are appended as single characters because a string literal would be cut at its
  // first NUL.
  const std::string sources = platform::ToWindowsPath(folder + "/BACKUP.ISO") + '\0' + '\0';
  KitBurnJob job;
  EXPECT_EQ(CMCDBDlg(0, &job, sources.c_str(), "\\", 0, nullptr, std::string(), 0).DoModal(), 1) << job.errorText;
  EXPECT_EQ(job.burned, 1);
  // The whole map is compared, so the test also fails if BACKUP.ISO itself lands on the disc
  // beside its contents.
  const std::map<std::string, std::string> expected{{"Docs/inside.txt", "inside the image\n"}};
  EXPECT_EQ(DiscFiles('E'), expected);
}

// The list-file form waiting for the user's Burn: the window hears each step, "Add n of m" for
// each item, and the disc receives the items where the lists put them.
TEST_F(KitBurnTest, ListFileBurnTellsTheWindowEachStep) {
  const std::string folder = hgtest::MakeTempDir("src");
  hgtest::WriteFile(folder + "/one.txt", "1");
  hgtest::WriteFile(folder + "/two.txt", "22");
  BurnRequest list;
  // The three lists run in parallel and entryCount gives their length: entry 1 is two.txt, bound
  // for \Docs, with 2 bytes.
  list.sourcePaths = {platform::ToWindowsPath(folder + "/one.txt"), platform::ToWindowsPath(folder + "/two.txt")};
  list.discFolders = {"\\", "\\Docs"};
  list.fileSizes = {1, 2};
  list.entryCount = 2;
  // Comes back as the disc path among the choices, but is not put in front of the items' folders:
  // the disc is expected to hold one.txt, not Copies/one.txt.
  list.basePath = "\\Copies";
  list.listFilePath = platform::ToWindowsPath(folder + "/list.ini");
  ScriptedBurnWindow::Seen seen;
  // The factory is set for the whole process and captures this test's locals by reference. It has
  // to be cleared once DoModal returns, or a later dialog would write into a Seen that is gone.
  SetKitBurnWindowFactory([&](platform::HWND) {
    return std::make_unique<ScriptedBurnWindow>(seen, std::deque{KitBurnCommand::kBurn});
  });
  KitBurnJob job;
  job.list = &list;
  job.automatic = 0;
  const int result = CMCDBDlg(0, &job, nullptr, nullptr, 0, nullptr, "HGM 001", 0).DoModal();
  SetKitBurnWindowFactory({});
  EXPECT_EQ(result, 1) << job.errorText;
  EXPECT_EQ(seen.choices.discPath, "\\Copies");
  EXPECT_EQ(seen.choices.volumeLabel, "HGM 001");
  // Fatal on a mismatch, because folders[0] is indexed below without a check of its own.
  ASSERT_EQ(seen.tree.folders.size(), 1u);
  EXPECT_EQ(seen.tree.files.at(0).first, "one.txt");
  EXPECT_EQ(seen.tree.folders[0].files.at(0).first, "two.txt");
  // Only the presence of each line is checked, not the order in which they came.
  for (const char* text : {"Please wait.  Harrowgleam is preparing files...",
                           "Please wait.  Harrowgleam is preparing ISO file...", "Add 1 of 2", "Add 2 of 2",
                           "Burn operation completed."}) {
    EXPECT_TRUE(Saw(seen.statuses, text)) << text;
  }
  const std::map<std::string, std::string> expected{{"one.txt", "1"}, {"Docs/two.txt", "22"}};
  EXPECT_EQ(DiscFiles('E'), expected);
}

// A refused burn leaves the window waiting; closing it then burns nothing and keeps no catalog
// keys in the list file.
TEST_F(KitBurnTest, ClosingAfterARefusedBurnKeepsNoCatalogKeys) {
  std::unique_ptr<platform::Recorder> recorder;
  ASSERT_EQ(platform::Recorder::Open(recorder_, &recorder), platform::kDiscOk);
  const std::string folder = hgtest::MakeTempDir("src");
  hgtest::WriteFile(folder + "/one.txt", "1");
  platform::DiscImage image;
  ASSERT_EQ(image.AddFile("\\old.txt", folder + "/one.txt", platform::IfFileExists::Report), platform::kDiscOk);
  std::unique_ptr<platform::ImageResult> session;
  ASSERT_EQ(image.CreateResult(&session), platform::kDiscOk);
  // Writes a session past the kit and finalizes the disc, so that the kit's own burn has to be
  // refused. What old.txt contains plays no part.
  ASSERT_EQ(recorder->WriteImage(*session, {.finalize = true}, {}), platform::kDiscOk);

  BurnRequest list;
  list.sourcePaths = {platform::ToWindowsPath(folder + "/one.txt")};
  list.discFolders = {"\\"};
  list.fileSizes = {1};
  list.entryCount = 1;
  list.listFilePath = platform::ToWindowsPath(folder + "/list.ini");
  ScriptedBurnWindow::Seen seen;
  SetKitBurnWindowFactory([&](platform::HWND) {
    // The one press is spent on the burn that gets refused; the next action is then the Close.
    return std::make_unique<ScriptedBurnWindow>(seen, std::deque{KitBurnCommand::kBurn});
  });
  KitBurnJob job;
  job.list = &list;
  job.automatic = 0;
  const int result = CMCDBDlg(0, &job, nullptr, nullptr, 0, nullptr, std::string(), 0).DoModal();
  SetKitBurnWindowFactory({});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(job.burned, 0);
  EXPECT_TRUE(Saw(seen.statuses, "This is a finalized disc.  You cannot add new files onto it."));
  const CIniFile listFile(list.listFilePath, platform::TRUE);
  // The test never writes the list file itself, so a "Files" section could only have come from the
  // dialog. -1 means there is no such section.
  EXPECT_EQ(listFile.FindSection("Files"), -1);
}

// A run's burn that fails in a window the user watches asks whether to try again: Yes burns
// again at once, No leaves the window waiting for the user.
TEST_F(KitBurnTest, ARunsFailedBurnAsksToTryAgain) {
  std::unique_ptr<platform::Recorder> recorder;
  ASSERT_EQ(platform::Recorder::Open(recorder_, &recorder), platform::kDiscOk);
  const std::string folder = hgtest::MakeTempDir("src");
  hgtest::WriteFile(folder + "/backup.zip", "zip");
  platform::DiscImage image;
  ASSERT_EQ(image.AddFile("\\old.txt", folder + "/backup.zip", platform::IfFileExists::Report), platform::kDiscOk);
  std::unique_ptr<platform::ImageResult> session;
  ASSERT_EQ(image.CreateResult(&session), platform::kDiscOk);
  ASSERT_EQ(recorder->WriteImage(*session, {.finalize = true}, {}), platform::kDiscOk);

  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  const platform::ScopedPrompter scoped(prompter);
  // Yes starts a second attempt, which fails as well because the disc is still finalized; the No
  // then ends the asking. That makes one retry line and two refusals in the log.
  prompter->AnswerMessageBox(platform::IDYES, "Harrowgleam failed to burn.");
  prompter->AnswerMessageBox(platform::IDNO, "Harrowgleam failed to burn.");
  ScriptedBurnWindow::Seen seen;
  SetKitBurnWindowFactory([&](platform::HWND) {
    // A single press: the second attempt can only come from the Yes in the message box.
    return std::make_unique<ScriptedBurnWindow>(seen, std::deque{KitBurnCommand::kBurn});
  });
  std::vector<std::string> logged;
  KitBurnJob job;
  job.automatic = 0;
  job.fromRun = 1;
  job.archivePath = platform::ToWindowsPath(folder + "/backup.zip");
  job.log = [&](const std::string& line) { logged.push_back(line); };
  const int result = CMCDBDlg(0, &job, nullptr, nullptr, 0, nullptr, std::string(), 0).DoModal();
  SetKitBurnWindowFactory({});
  EXPECT_EQ(result, 0);
  // No answer left over proves that both questions were really put.
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "Retry to burn"), 1);
  const std::string refusal = "This is a finalized disc.  You cannot add new files onto it.";
  EXPECT_EQ(std::count(logged.begin(), logged.end(), refusal), 2);
}

// The read-back names each good file in the status line; a Close confirmed while it runs stops
// it as cancelled: the burn stands, nothing reads as verified and no retry is offered.
TEST_F(KitBurnTest, ReadBackNamesEachFileAndStopsWhenTheUserCloses) {
  const std::string folder = hgtest::MakeTempDir("src");
  hgtest::WriteFile(folder + "/backup.zip", "zip");
  const std::string archive = platform::ToWindowsPath(folder + "/backup.zip");
  // `result` serves for both DoModal's return and job.verified. Busy piece 1 is the burn and piece
  // 2 the read-back, so a stop at 2 leaves job.burned at 1 but job.verified at 0.
  const struct {
    const char* what;
    int stopAtBusy;
    int result;
    const char* lastLine;
  } cases[] = {
      {"read back whole", 0, 1, "Verify done."},
      {"closed during the read-back", 2, 0, "Verify canceled."},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    // Every case needs a blank disc of its own, as the one before leaves its session behind; this
    // also replaces the disc from SetUp.
    const std::string media = hgtest::MakeTempDir("media") + "/disc.iso";
    ASSERT_EQ(platform::DeclareEmulatedMedium(media, {.type = platform::kMediaCdR}), platform::kDiscOk);
    ASSERT_EQ(platform::InsertEmulatedMedium(recorder_, media), platform::kDiscOk);
    // Given no answers on purpose: the check below is that nothing was asked at all, a retry
    // included.
    auto prompter = std::make_shared<platform::ScriptedPrompter>();
    const platform::ScopedPrompter scoped(prompter);
    ScriptedBurnWindow::Seen seen;
    SetKitBurnWindowFactory([&](platform::HWND) {
      return std::make_unique<ScriptedBurnWindow>(seen, std::deque{KitBurnCommand::kBurn}, each.stopAtBusy);
    });
    std::vector<std::string> logged;
    KitBurnJob job;
    job.automatic = 0;
    job.fromRun = 1;
    job.verify = 1;
    job.archivePath = archive;
    job.log = [&](const std::string& line) { logged.push_back(line); };
    const int result = CMCDBDlg(0, &job, nullptr, nullptr, 0, nullptr, std::string(), 0).DoModal();
    SetKitBurnWindowFactory({});
    EXPECT_EQ(result, each.result);
    EXPECT_EQ(job.burned, 1);
    EXPECT_EQ(job.verified, each.result);
    // The streamed part is evaluated only when the check fails, and then there is a first question
    // to name.
    EXPECT_TRUE(prompter->Asked().empty()) << prompter->Asked().front().summary;
    EXPECT_TRUE(Saw(seen.statuses, "CD/DVD online verify: Media verify"));
    EXPECT_TRUE(Saw(logged, "Start to verify files"));
    // This caption belongs to the window's status line alone and must stay out of the task log.
    EXPECT_FALSE(Saw(logged, "CD/DVD online verify: Media verify"));
    EXPECT_EQ(logged.back(), each.lastLine);
    if (each.stopAtBusy == 0) {
      // The status names the file by its POSIX path, although the job was given the Windows form.
      EXPECT_TRUE(Saw(seen.statuses, "File '" + folder + "/backup.zip' verified done.  No error"));
    }
  }
}

}  // namespace
}  // namespace harrowg9
