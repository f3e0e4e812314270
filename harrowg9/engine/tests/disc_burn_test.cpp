// Backups whose target is a disc, run whole against an emulated recorder on both disc back ends:
// the archive is burnt, read back and cataloged from the disc, or the run ends with the status
// that says what went wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>

#include "emulated_disc_writer.h"
#include "restore_run_fixture.h"
#include "common/md5.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/disc/kit_burn_window.h"
#include "harrowg9/engine/disc_burn_stage.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "hgtest/test_root.h"
#include "platform/base/display_path.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/disc/disc_image.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"
#include "platform/disc/recorder.h"
#include "platform/kernel/window_target.h"
#include "platform/ui/scripted_prompter.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"

namespace harrowg9::test {
namespace {

constexpr char kDiscTarget[] = "\\Backups\\Disc.zip";

// Each member's name and length as `unzip -l` lists them.
std::map<std::string, std::uint64_t> UnzipListing(const std::string& zip) {
  std::map<std::string, std::uint64_t> members;
  std::istringstream lines(hgtest::ShellOutput("unzip -l " + hgtest::ShellQuote(zip)));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::uint64_t length = 0;
    std::string date, time, name;
    if (fields >> length >> date >> time && std::getline(fields >> std::ws, name) && date.find('-') != std::string::npos) {
      members[name] = length;
    }
  }
  return members;
}

// Puts in the disc a restore asks for ("Please insert disk N of M") and goes on; any other
// question about the drive is cancelled. Keeps what was asked.
class DiscChanger : public platform::ScriptedPrompter {
 public:
  std::function<void(unsigned)> insert;
  std::vector<std::string> asked;
  bool TaskDialog(const platform::TaskDialogRequest& request, platform::TaskDialogResult& result) override {
    asked.push_back(request.content);
    unsigned disc = 0;
    result.button = platform::IDCANCEL;
    if (std::sscanf(request.content.c_str(), "Please insert disk %u", &disc) == 1) {
      insert(disc);
      result.button = platform::IDOK;
    }
    return true;
  }
};

// The task's event log in the main window: it gets each line as the run writes it, from the
// run's thread, and does `act` on the test's thread the first time a line holds `line` (the run
// waits meanwhile).
class EventLogHook final : public platform::MessageTarget {
 public:
  EventLogHook(std::string line, std::function<void()> act) : line_(std::move(line)), act_(std::move(act)) {}
  bool Acted() const { return !act_; }

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM) override {
    if (message == UM_RUN_LOG_LINE && wParam != 0 && act_ &&
        std::string_view(reinterpret_cast<const char*>(wParam)).find(line_) != std::string_view::npos) {
      std::exchange(act_, {})();
    }
    return 1;
  }

 private:
  std::string line_;
  std::function<void()> act_;
};

class DiscBurnTest : public RestoreRunTest, public ::testing::WithParamInterface<int> {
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

  void Insert(const platform::EmulatedMedium& medium) {
    const std::string file = MediumFile(++media_);
    ASSERT_EQ(platform::DeclareEmulatedMedium(file, medium), platform::kDiscOk);
    ASSERT_EQ(platform::InsertEmulatedMedium(recorder_, file), platform::kDiscOk);
  }
  // Puts the n-th disc inserted so far back in the drive.
  void Reinsert(unsigned n) { ASSERT_EQ(platform::InsertEmulatedMedium(recorder_, MediumFile(n)), platform::kDiscOk); }
  std::string MediumFile(unsigned n) const { return posixFolder_ + "/media" + std::to_string(n) + ".iso"; }

  void WriteDiscTask(const std::string& name, int verify, int md5) {
    WriteTask(name, Changed(
                        [&](CTaskJob& job) {
                          job.m_bDiscTarget = 1;
                          job.m_pCD->m_nVerify = verify;
                          job.m_pCD->m_bDiscMd5 = md5;
                          job.m_pCD->m_bEject = 0;
                        },
                        1, kDiscTarget));
  }

  // Burns a finalised session of one file onto the disc in the drive.
  void FinaliseDisc() {
    std::unique_ptr<platform::Recorder> recorder;
    ASSERT_EQ(platform::Recorder::Open(recorder_, &recorder), platform::kDiscOk);
    platform::DiscImage image;
    const std::string file = posixFolder_ + "/old.txt";
    hgtest::WriteFile(file, "old");
    ASSERT_EQ(image.AddFile("\\old.txt", file, platform::IfFileExists::Report), platform::kDiscOk);
    std::unique_ptr<platform::ImageResult> session;
    ASSERT_EQ(image.CreateResult(&session), platform::kDiscOk);
    ASSERT_EQ(recorder->WriteImage(*session, {.finalize = true}, {}), platform::kDiscOk);
  }

  static std::string OnDisc(const std::string& path) { return platform::ToPosixPath("E:" + path); }
  // The run of the task writes its lines to `log` too.
  void HookEventLog(const std::string& task, const EventLogHook& log) {
    tree_.GetRecord(tree_.FindTaskItem(task))->m_pLogWnd = log.Handle();
  }
  std::vector<std::string> StagedFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(posixFolder_ + "/Temp")) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
  }

  // 3 MiB that do not compress: more than a small disc takes.
  void WriteLargerThanASmallDisc() {
    std::mt19937 generator(11);
    std::string incompressible(3 << 20, '\0');
    for (char& byte : incompressible) byte = static_cast<char>(generator());
    WriteSource("big.bin", incompressible);
  }
  // A task that backs up to \Backups\Set.zip on the disc, leaving each disc in the drive.
  void WriteDiscSetTask(const std::string& name, int verify, int silent) {
    WriteTask(name, Changed(
                        [verify](CTaskJob& job) {
                          job.m_bDiscTarget = 1;
                          job.m_pCD->m_nVerify = verify;
                          job.m_pCD->m_bEject = 0;
                        },
                        silent, "\\Backups\\Set.zip"));
  }
  // 2 MiB usable beside the 50 MiB a fresh disc keeps back.
  static constexpr platform::EmulatedMedium kSmallDisc{.type = platform::kMediaDvdPlusR,
                                                       .capacitySectors = (52u << 20) / 2048};

  std::string recorder_;
  int media_ = 0;
  std::shared_ptr<DiscQueries> previousQueries_;
};

TEST_P(DiscBurnTest, ZipArchiveIsBurntCheckedAndCatalogedFromTheDisc) {
  Insert({.type = platform::kMediaDvdPlusRw});
  WriteDiscTask("Disc", 2, 1);
  Run("Disc");
  const std::string onDisc = OnDisc(kDiscTarget);
  ASSERT_TRUE(std::filesystem::exists(onDisc)) << TaskLog("Disc");
  EXPECT_EQ(std::system(("unzip -tq '" + onDisc + "' >/dev/null 2>&1").c_str()), 0);
  const std::vector<HistoryRecord> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].status, kHistoryStatusDone) << TaskLog("Disc");
  EXPECT_EQ(journal[0].targetPath.substr(0, 2), "E:");
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  EXPECT_TRUE(StagedFiles().empty()) << "the local archive stays";
  EXPECT_NE(TaskLog("Disc").find("Start to burn files"), std::string::npos);
  EXPECT_NE(LastTaskLogLine("Disc").find("Backed up successfully"), std::string::npos) << LastTaskLogLine("Disc");
  // The catalog names the archive on the disc, with the MD5 taken before the burn, and lists
  // what unzip lists in it.
  ArchiveListing listing;
  ASSERT_NE(ReadZif(MakeBackupSetFilePath("Disc", "Disc.zif"), listing, false, true, true), nullptr);
  EXPECT_EQ(listing.archivePath, std::string("E:") + kDiscTarget);
  ASSERT_NE(listing.blockC, nullptr);
  ASSERT_GE(listing.blockC->size(), sizeof(TZ_MD5));
  const std::string md5sum = hgtest::ShellOutput("md5sum " + hgtest::ShellQuote(onDisc));
  std::string digest(reinterpret_cast<const char*>(listing.blockC->data()));
  std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(digest, md5sum.substr(0, 32));
  std::map<std::string, std::uint64_t> cataloged;
  ASSERT_NE(listing.entryBlock, nullptr);
  ASSERT_EQ(listing.entryCount, 2);
  for (std::int32_t i = 0; i < listing.entryCount; ++i) {
    const ArchiveEntry entry = ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(
        listing.entryBlock->data() + static_cast<std::size_t>(i) * kArchiveEntrySize, kArchiveEntrySize));
    std::string name = entry.name.data();
    std::replace(name.begin(), name.end(), '\\', '/');
    cataloged[name] = entry.uncompressedSize;
  }
  EXPECT_EQ(cataloged, UnzipListing(onDisc));
  delete listing.entryBlock;
  delete listing.blockA;
  delete listing.blockC;
  delete listing.blockE;
}

// A window whose user confirms Close as the kit starts its n-th piece of work.
class StoppingBurnWindow final : public KitBurnWindow {
 public:
  explicit StoppingBurnWindow(int stopAtBusy) : stopAtBusy_(stopAtBusy) {}
  void ShowDisc(const KitBurnDiscView&) override {}
  void ShowStatus(const std::string&) override {}
  void SetBusy(bool busy) override {
    if (busy && ++busyCount_ == stopAtBusy_ && stop_) stop_();
  }
  void SetStopAction(std::function<void()> stop) override { stop_ = std::move(stop); }
  void ShowChoices(const KitBurnChoices&) override {}
  void ShowTree(const KitBurnTreeFolder&) override {}
  void EnableControls(const KitBurnControlState&) override {}
  KitBurnAction NextAction() override { return {}; }

 private:
  int stopAtBusy_;
  int busyCount_ = 0;
  std::function<void()> stop_;
};

// A burn that cannot be done, or a disc that cannot be read back or cataloged, never reads as a
// backup: the journal says what went wrong, and the local archive stays unless it was burnt.
TEST_P(DiscBurnTest, DiscRunsThatGoWrongSayHowInTheJournal) {
  const bool kit = GetParam() == 0;
  const struct {
    const char* what;
    std::optional<platform::EmulatedMedium> medium;  // none: the tray is closed on no disc
    bool finalised;  // the disc already holds a finalised session
    int eject;
    int stopAtBusy;  // the user stops the kit's burn (1) or read-back (2) from its window
    std::int32_t status;
    const char* lastLine;
    int exitStatus;
    bool localKept;
    const char* logNames = nullptr;  // what happened, in words the log holds on both back ends
  } cases[] = {
      {"write-protected", platform::EmulatedMedium{.type = platform::kMediaDvdPlusR, .writeProtected = true}, false, 0, 0,
       kHistoryStatusBurnFailed, "Burn operation failed.", kExitRunFailed, true, "the disc is write-protected"},
      {"finalised", platform::EmulatedMedium{.type = platform::kMediaDvdPlusR}, true, 0, 0, kHistoryStatusBurnFailed,
       "Burn operation failed.", kExitRunFailed, true},
      {"too small", platform::EmulatedMedium{.type = platform::kMediaCdR, .capacitySectors = 20}, false, 0, 0,
       kHistoryStatusBurnFailed, "Burn operation failed.", kExitRunFailed, true},
      // Found before the archive is made: nothing is made to keep.
      {"no disc in the closed tray", std::nullopt, false, 0, 0, kHistoryStatusFailed,
       "The disc type is not supported or the CD/DVD drive failed to be activated.", kExitRunFailed, false},
      {"tray opened after the burn", platform::EmulatedMedium{.type = platform::kMediaDvdPlusRw}, false, 1, 0,
       kHistoryStatusCatalogIncomplete, "Catalog is incomplete.", kExitIncomplete, false},
      {"burn stopped from its window", platform::EmulatedMedium{.type = platform::kMediaDvdPlusRw}, false, 0, 1,
       kHistoryStatusBurnFailed, "Burn operation failed.", kExitRunFailed, true},
      {"read-back stopped from its window", platform::EmulatedMedium{.type = platform::kMediaDvdPlusRw}, false, 0, 2,
       kHistoryStatusDiscNotVerified, "Media verification failed", kExitRunFailed, true},
  };
  int run = 0;
  for (const auto& each : cases) {
    // Only the kit's burn has a window of ours.
    if (each.stopAtBusy != 0 && !kit) continue;
    SCOPED_TRACE(each.what);
    if (each.medium) {
      Insert(*each.medium);
      if (each.finalised) FinaliseDisc();
    } else {
      ASSERT_EQ(platform::RemoveEmulatedMedium(recorder_), platform::kDiscOk);
    }
    const bool watched = each.stopAtBusy != 0;
    auto prompter = std::make_shared<platform::ScriptedPrompter>();
    const platform::ScopedPrompter scoped(prompter);
    if (watched) {
      SetKitBurnWindowFactory([&](platform::HWND) { return std::make_unique<StoppingBurnWindow>(each.stopAtBusy); });
      // The archive is made, then the disc asked for.
      prompter->AnswerMessageBox(platform::IDOK, "Press \"OK\" to complete writing");
      prompter->AnswerMessageBox(platform::IDOK, "insert backup disc now");
      if (each.stopAtBusy == 1) prompter->AnswerMessageBox(platform::IDNO, "Harrowgleam failed to burn.");
      prompter->AnswerMessageBox(platform::IDNO, "Do you want to delete temp file");
    }
    const std::string name = "Fail" + std::to_string(++run);
    WriteTask(name, Changed(
                        [&](CTaskJob& job) {
                          job.m_bDiscTarget = 1;
                          job.m_pCD->m_nVerify = 1;
                          job.m_pCD->m_bEject = each.eject;
                          job.m_pCD->m_bAutoBurn = 1;
                        },
                        watched ? 0 : 1, kDiscTarget));
    ResetRunExitStatus();
    Run(name);
    SetKitBurnWindowFactory({});
    EXPECT_EQ(prompter->PendingAnswers(), 0u);
    const std::vector<HistoryRecord> journal = Journal();
    ASSERT_EQ(journal.size(), static_cast<std::size_t>(run));
    EXPECT_EQ(journal.back().status, each.status) << TaskLog(name);
    EXPECT_EQ(WorstRunExitStatus(), each.exitStatus);
    EXPECT_NE(LastTaskLogLine(name).find(each.lastLine), std::string::npos) << LastTaskLogLine(name);
    EXPECT_EQ(!StagedFiles().empty(), each.localKept);
    // Kept by the user's No: the archive outlives the program too, and the log says where it is.
    if (watched) {
      for (const std::string& folder : TemporaryFolders()) {
        for (const std::string& file : StagedFiles()) EXPECT_NE(file.rfind(platform::ToDisplayPath(folder) + "/", 0), 0u) << file;
      }
      for (const std::string& file : StagedFiles()) EXPECT_NE(TaskLog(name).find("Temp file kept: " + file), std::string::npos);
    }
    if (each.logNames != nullptr) {
      EXPECT_NE(TaskLog(name).find(each.logNames), std::string::npos) << TaskLog(name);
    }
    for (const std::string& file : StagedFiles()) std::filesystem::remove(file);
  }
}

// The disc's copy of the archive reads back other than the archive burnt: the backup made stays
// whole where the log names it, also past the program's end, and the run says the disc copy is bad.
TEST_P(DiscBurnTest, AnArchiveWhoseDiscCopyDiffersIsKeptAndNamed) {
  Insert({.type = platform::kMediaDvdPlusRw});
  WriteDiscTask("Flip", 2, 1);
  EventLogHook flip("Start to create catalog", [] {
    const std::string copy = OnDisc(kDiscTarget);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
    const std::streamoff middle = static_cast<std::streamoff>(std::filesystem::file_size(copy) / 2);
    file.seekg(middle);
    const char byte = static_cast<char>(file.get());
    file.seekp(middle);
    file.put(static_cast<char>(byte ^ 0x01));
  });
  HookEventLog("Flip", flip);
  Run("Flip");
  ASSERT_TRUE(flip.Acted()) << TaskLog("Flip");
  EXPECT_EQ(Journal().back().status, kHistoryStatusVerifyFailed) << TaskLog("Flip");
  EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
  const std::vector<std::string> kept = StagedFiles();
  ASSERT_EQ(kept.size(), 1u) << TaskLog("Flip");
  EXPECT_EQ(hgtest::RunShell("unzip -tq " + hgtest::ShellQuote(kept[0]) + " >/dev/null 2>&1"), 0);
  EXPECT_NE(TaskLog("Flip").find("The copy on the disc is bad"), std::string::npos) << TaskLog("Flip");
  EXPECT_NE(TaskLog("Flip").find(kept[0]), std::string::npos) << TaskLog("Flip");
  for (const std::string& folder : TemporaryFolders()) {
    EXPECT_NE(kept[0].rfind(platform::ToDisplayPath(folder) + "/", 0), 0u) << kept[0];
  }
}

// A burn cut short leaves a rewritable disc whose last session cannot be read, and every run onto
// it fails: the run says in words what is wrong with the disc and how to go on.
TEST_P(DiscBurnTest, ADiscLeftByACutBurnIsExplained) {
  Insert({.type = platform::kMediaDvdPlusRw});
  WriteDiscTask("Cut", 1, 0);
  Run("Cut");
  ASSERT_EQ(Journal().back().status, kHistoryStatusDone) << TaskLog("Cut");
  // The session is cut in its middle; the 64 KiB before it, which name it, stay.
  const std::uintmax_t size = std::filesystem::file_size(MediumFile(1));
  std::filesystem::resize_file(MediumFile(1), (size + (64 << 10)) / 2);
  ResetRunExitStatus();
  Run("Cut");
  EXPECT_EQ(Journal().back().status, kHistoryStatusBurnFailed) << TaskLog("Cut");
  EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
  const std::string log = TaskLog("Cut");
  for (const char* words : {"holds an unfinished session", "\"Erase Disc\"", "insert another disc"}) {
    EXPECT_NE(log.find(words), std::string::npos) << words << "\n" << log;
  }
}

// The program is told to end (SIGTERM cancels its runs) while a disc run compresses, burns or
// catalogs: the run ends cancelled, and its journal record, closing line and exit status say so
// alike. A burn under way is let finish (cut, it would leave the disc unusable), and nothing of
// the run is kept.
TEST_P(DiscBurnTest, ARunToldToEndInAnyPhaseEndsCancelled) {
  const struct {
    const char* phase;
    const char* line;  // the run is told to end as it logs this
    bool burnt;
  } cases[] = {
      {"compress", "Start to compress files", false},
      {"burn", "Start to burn files", true},
      {"catalog", "Start to create catalog", true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.phase);
    Insert({.type = platform::kMediaDvdPlusRw});
    const std::string name = std::string("End") + each.phase;
    WriteDiscTask(name, 2, 1);
    EventLogHook told(each.line, [] { CancelEveryRun(); });
    HookEventLog(name, told);
    ResetRunExitStatus();
    Run(name);
    ASSERT_TRUE(told.Acted()) << TaskLog(name);
    EXPECT_EQ(Journal().back().status, kHistoryStatusFailed) << TaskLog(name);
    EXPECT_EQ(LastTaskLogLine(name).rfind("--- Harrowgleam Backup Completed - Operation canceled", 0), 0u)
        << LastTaskLogLine(name);
    EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
    EXPECT_FALSE(std::filesystem::exists(platform::ToPosixPath(MakeCatalogFilePath(name, name))));
    EXPECT_TRUE(StagedFiles().empty()) << TaskLog(name);
    EXPECT_EQ(std::filesystem::exists(OnDisc(kDiscTarget)), each.burnt) << TaskLog(name);
  }
}

TEST_P(DiscBurnTest, DuplicateFilesSpanDiscsTheUserSwaps) {
  for (int i = 0; i < 5; ++i) WriteSource("big/f" + std::to_string(i) + ".bin", std::string(1536 * 1024, char('a' + i)));
  // 3.5 MiB usable beside the 50 MiB a fresh disc keeps back: two or three files a disc.
  const platform::EmulatedMedium cd{.type = platform::kMediaCdR, .capacitySectors = 27392};
  Insert(cd);
  auto swapper = std::make_shared<DiscSwapper>();
  std::vector<std::map<std::string, std::string>> discs;
  swapper->swap = [&] {
    discs.push_back(DiscFiles());
    Insert(cd);
  };
  platform::ScopedPrompter scoped(swapper);
  swapper->AnswerMessageBox(platform::IDOK, "Backup Scan successfully completed.");
  for (int disc = 2; disc <= 3; ++disc) swapper->AnswerMessageBox(platform::IDOK, "Please insert disk");
  // The disc is named by the folder its recorder shows it in.
  swapper->AnswerMessageBox(platform::IDOK, "Harrowgleam has successfully finished backing up files to '" +
                                                platform::MachineStateDir() + "/recorders/");
  WriteTask("Copies", Changed(
                          [](CTaskJob& job) {
                            job.m_bDiscTarget = 1;
                            job.m_nArchiveFormat = 2;
                            job.m_pCD->m_nVerify = 2;
                            job.m_pCD->m_bEject = 0;
                          },
                          0, "\\Copies"));
  Run("Copies");
  discs.push_back(DiscFiles());
  EXPECT_EQ(Journal().at(0).status, kHistoryStatusDone) << TaskLog("Copies");
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  // Every source is on exactly one disc, byte for byte, and the catalog says which.
  std::map<std::string, std::string> burnt;
  std::map<std::string, int> discOf;
  for (std::size_t disc = 0; disc < discs.size(); ++disc) {
    for (const auto& [path, bytes] : discs[disc]) {
      EXPECT_TRUE(burnt.emplace(std::filesystem::path(path).filename(), bytes).second) << path;
      discOf[std::filesystem::path(path).filename()] = static_cast<int>(disc) + 1;
    }
  }
  EXPECT_EQ(discs.size(), 3u);
  for (const std::string name : {"a.txt", "b.bin", "f0.bin", "f4.bin"}) {
    ASSERT_TRUE(burnt.count(name)) << name;
  }
  EXPECT_EQ(burnt["f3.bin"], std::string(1536 * 1024, 'd'));
  ArchiveListing listing;
  ASSERT_NE(ReadZif(MakeBackupSetFilePath("Copies", "Copies.zif"), listing, false, true, true), nullptr);
  ASSERT_NE(listing.entryBlock, nullptr);
  EXPECT_EQ(listing.entryCount, 7);
  for (std::int32_t i = 0; i < listing.entryCount; ++i) {
    const ArchiveEntry entry = ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(
        listing.entryBlock->data() + static_cast<std::size_t>(i) * kArchiveEntrySize, kArchiveEntrySize));
    const std::string key = entry.name.data();
    const std::string name = key.substr(key.rfind('\\') + 1);
    EXPECT_EQ(entry.volume, discOf[name]) << name;
  }
  delete listing.entryBlock;
  delete listing.blockA;
  delete listing.blockC;
  delete listing.blockE;
}

// Nobody is there to swap discs: a silent backup that needs two stops before the first burn.
// A backup larger than the blank disc in the drive, a disc smaller than its kind's nominal size:
// the set takes volumes of what the disc holds and spans two discs the user swaps when asked; the
// run catalogs the whole set from the last disc and ends done.
TEST_P(DiscBurnTest, ASetLargerThanASmallDiscSpansAndCatalogsWhole) {
  WriteLargerThanASmallDisc();
  Insert(kSmallDisc);
  auto swapper = std::make_shared<DiscSwapper>();
  int swaps = 0;
  swapper->swap = [&] {
    ++swaps;
    Insert(kSmallDisc);
  };
  const platform::ScopedPrompter scoped(swapper);
  swapper->AnswerMessageBox(platform::IDOK, "to complete writing of backup file");
  swapper->AnswerMessageBox(platform::IDOK, "insert backup disc now");
  swapper->AnswerMessageBox(platform::IDOK, "Please insert disk 2.");
  swapper->AnswerMessageBox(platform::IDOK, "successfully finished backing up files");
  WriteDiscSetTask("Set", 2, 0);
  Run("Set");
  EXPECT_EQ(swapper->PendingAnswers(), 0u);
  EXPECT_EQ(swaps, 1) << TaskLog("Set");
  EXPECT_EQ(Journal().back().status, kHistoryStatusDone) << TaskLog("Set");
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)> catalog(new ArchiveListing, DeleteArchiveListing);
  ASSERT_NE(ReadZif(MakeCatalogFilePath("Set", "Set"), *catalog, false, true, true), nullptr);
  EXPECT_EQ(catalog->entryCount - catalog->folderCount, 3) << "a.txt, sub/b.bin and big.bin";

  // The set restores identical, in one call and entry by entry, started with the last disc in the
  // drive as the backup left it: the first disc is asked for once.
  auto changer = std::make_shared<DiscChanger>();
  changer->insert = [&](unsigned disc) { Reinsert(disc); };
  const platform::ScopedPrompter restoring(changer);
  for (const int singleCall : {1, 0}) {
    SCOPED_TRACE(singleCall);
    changer->asked.clear();
    Reinsert(2);
    const std::string folder = "back" + std::to_string(singleCall);
    ExtractWizardData data;
    ToFolder(data, Windows(folder), 1, singleCall);
    data.sourceArchive = "E:\\Backups\\Set.zip";
    Restore(data, "Set.zip");
    EXPECT_TRUE(Restored("Set.zip")) << ProgramLog();
    EXPECT_EQ(changer->asked,
              std::vector<std::string>{"Please insert disk 1 of 2. Click OK when ready or Cancel to abort."});
    EXPECT_EQ(hgtest::RunShell("diff -r --no-dereference " + hgtest::ShellQuote(Posix("src")) + " " +
                               hgtest::ShellQuote(Posix(folder) + "/" + StoredSourceFolder(posixFolder_))),
              0);
  }
}

// Nobody changes discs in a silent run: the set's next volume is never burnt onto the disc that
// took the one before (where it would replace it under their shared name); the run fails and
// says which disc it needed, and the first disc keeps the set's first volume.
TEST_P(DiscBurnTest, ASilentSetNeverBurnsOverTheDiscBefore) {
  WriteLargerThanASmallDisc();
  Insert(kSmallDisc);
  WriteDiscSetTask("Silent", 1, 1);
  Run("Silent");
  EXPECT_NE(LastTaskLogLine("Silent").find(
                "Disc 2 of the backup set is needed, but the drive still holds the disc before it"),
            std::string::npos)
      << TaskLog("Silent");
  EXPECT_NE(Journal().back().status, kHistoryStatusDone);
  EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
  const std::map<std::string, std::string> files = DiscFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.begin()->second.substr(0, 4), std::string("PK\x07\x08", 4)) << "the first volume was replaced";
}

// A user who answers OK to the next disc without changing it is asked again: the volume waits
// for a disc of its own, and the first disc keeps the first volume.
TEST_P(DiscBurnTest, ANextDiscNotChangedIsAskedForAgain) {
  WriteLargerThanASmallDisc();
  Insert(kSmallDisc);
  auto swapper = std::make_shared<DiscSwapper>();
  int asked = 0;
  std::map<std::string, std::string> firstDisc;
  swapper->swap = [&] {
    if (++asked == 1) return;
    firstDisc = DiscFiles();
    Insert(kSmallDisc);
  };
  const platform::ScopedPrompter scoped(swapper);
  swapper->AnswerMessageBox(platform::IDOK, "to complete writing of backup file");
  swapper->AnswerMessageBox(platform::IDOK, "insert backup disc now");
  swapper->AnswerMessageBox(platform::IDOK, "Please insert disk 2.");
  swapper->AnswerMessageBox(platform::IDOK, "Please insert disk 2.");
  swapper->AnswerMessageBox(platform::IDOK, "successfully finished backing up files");
  WriteDiscSetTask("Set", 1, 0);
  Run("Set");
  EXPECT_EQ(swapper->PendingAnswers(), 0u);
  EXPECT_EQ(asked, 2) << TaskLog("Set");
  EXPECT_EQ(Journal().back().status, kHistoryStatusDone) << TaskLog("Set");
  ASSERT_EQ(firstDisc.size(), 1u) << TaskLog("Set");
  EXPECT_EQ(firstDisc.begin()->second.substr(0, 4), std::string("PK\x07\x08", 4)) << "the first volume was replaced";
}

TEST_P(DiscBurnTest, SilentDuplicateFilesNeedingTwoDiscsStopBeforeBurning) {
  WriteSource("big/f.bin", std::string(4 * 1024 * 1024, 'f'));
  Insert({.type = platform::kMediaCdR, .capacitySectors = 27392});
  WriteTask("Silent", Changed(
                          [](CTaskJob& job) {
                            job.m_bDiscTarget = 1;
                            job.m_nArchiveFormat = 2;
                          },
                          1, "\\Copies"));
  Run("Silent");
  EXPECT_NE(LastTaskLogLine("Silent").find("Silent mode does not support multi-volume backup"), std::string::npos)
      << LastTaskLogLine("Silent");
  EXPECT_TRUE(DiscFiles().empty());
  EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
}

// Says OK (No to a question without OK) to everything; when asked for the disc to verify, puts
// it back in the drive and has `readBack` change what the drive shows first.
class VerifyingUser : public platform::ScriptedPrompter {
 public:
  std::function<void()> reinsert;
  std::function<void()> readBack;
  int MessageBox(const platform::MessageBoxRequest& request) override {
    const std::vector<int> buttons = platform::MessageBoxButtons(request.type);
    return std::find(buttons.begin(), buttons.end(), platform::IDOK) != buttons.end() ? platform::IDOK : platform::IDNO;
  }
  bool TaskDialog(const platform::TaskDialogRequest& request, platform::TaskDialogResult& result) override {
    result.button = platform::IDCANCEL;
    if (request.content.rfind("Please insert the disc to verify", 0) == 0) {
      reinsert();
      if (readBack) readBack();
      result.button = platform::IDOK;
    }
    return true;
  }
};

// An incremental run whose disc failed its verify is no base for the next run: the next run, on
// a fresh disc, stores the changed file again (its only copy so far has a bad CRC).
TEST_P(DiscBurnTest, ARunWhoseDiscFailedItsVerifyIsNoBaseForTheNext) {
  const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"a.txt", "sub/b.bin"}) std::filesystem::last_write_time(Posix("src/") + name, anHourAgo);
  auto user = std::make_shared<VerifyingUser>();
  user->reinsert = [&] { Reinsert(media_); };
  const platform::ScopedPrompter scoped(user);
  WriteTask("Inc", Changed(
                       [](CTaskJob& job) {
                         job.m_nBackupType = 2;
                         job.m_nVersions = 2;
                         job.m_bDiscTarget = 1;
                         job.m_pCD->m_nVerify = 2;
                         job.m_pCD->m_bEject = 1;
                         job.m_pCD->m_bAutoBurn = 1;
                       },
                       0, kDiscTarget));
  // The archive each run burnt, as the drive reads it back.
  const auto burnt = [&] {
    const std::map<std::string, std::string> files = DiscFiles();
    return files.size() == 1 ? platform::ToPosixPath("E:\\") + "/" + files.begin()->first : std::string();
  };
  Insert({.type = platform::kMediaDvdPlusR});
  Run("Inc");
  ASSERT_EQ(Journal().back().status, kHistoryStatusDone) << TaskLog("Inc");

  // Written in a second of its own, after the full run's and before the next run's.
  const auto nextSecond = [] {
    const std::time_t start = std::time(nullptr);
    hgtest::WaitServingQueue([&] { return std::time(nullptr) != start; });
  };
  nextSecond();
  WriteSource("sub/b.bin", "changed after the full run");
  nextSecond();
  Insert({.type = platform::kMediaDvdPlusR});
  user->readBack = [&] {
    std::fstream archive(burnt(), std::ios::in | std::ios::out | std::ios::binary);
    archive.seekg(40);
    const char byte = static_cast<char>(archive.get() ^ 0x55);
    archive.seekp(40);
    archive.put(byte);
  };
  Run("Inc");
  ASSERT_EQ(Journal().back().status, kHistoryStatusVerifyFailed) << TaskLog("Inc");

  user->readBack = nullptr;
  Insert({.type = platform::kMediaDvdPlusR});
  Run("Inc");
  EXPECT_EQ(Journal().back().status, kHistoryStatusDone) << TaskLog("Inc");
  ASSERT_FALSE(burnt().empty()) << TaskLog("Inc");
  EXPECT_EQ(hgtest::ShellOutput("unzip -p " + hgtest::ShellQuote(burnt()) + " '*/sub/b.bin'"), "changed after the full run");
}

INSTANTIATE_TEST_SUITE_P(BackEnds, DiscBurnTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Server" : "Kit"; });

TEST_F(BackupRunTest, DiscTargetWithoutWriterFails) {
  WriteTask("NoWriter", Changed([](CTaskJob& job) { job.m_bDiscTarget = 1; }, 1, kDiscTarget));
  Run("NoWriter");
  EXPECT_EQ(Journal().at(0).status, kHistoryStatusFailed);
  EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
  EXPECT_EQ(RunFailureFlag, 1);
}

TEST(DiscFileDigestTest, DigestOfFilesOnly) {
  const std::string folder = hgtest::MakeTempDir("md5");
  hgtest::WriteFile(folder + "/empty", "");
  hgtest::WriteFile(folder + "/abc", "abc");
  std::string text = "kept";
  ComputeFileMd5Text(folder + "/empty", text);
  ComputeFileMd5Text(folder + "/missing", text);
  EXPECT_EQ(text, "kept");
  ComputeFileMd5Text(folder + "/abc", text);
  EXPECT_EQ(text, "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(DiscPathOfTarget("X:\\a\\b.zip"), "\\a\\b.zip");
  EXPECT_EQ(DiscPathOfTarget("b.zip"), "\\b.zip");
}

// Nobody answers a burn window in an unattended run: it burns hidden, as with "No Completion
// Message". A window someone watches waits for the user's Burn unless [Burn] "Auto" is on.
TEST(DiscBurnWindowTest, AnUnattendedRunOrNoMessagesBurnsHidden) {
  CTaskJob job;
  job.Reset();
  job.CreatePages();
  const struct {
    int noMessages;
    int unattended;
    int autoBurn;
    bool hidden;
    bool automatic;
  } cases[] = {{0, 0, 0, false, false}, {0, 0, 1, false, true}, {1, 0, 0, true, true},
               {0, 1, 0, true, true},   {1, 1, 0, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.noMessages << c.unattended << c.autoBurn);
    job.m_bNoMessages = c.noMessages;
    job.m_pCD->m_bAutoBurn = c.autoBurn;
    UnattendedFlag = c.unattended;
    EXPECT_EQ(BurnsHidden(job), c.hidden);
    const KitBurnJob burn = KitBurnJobFor(job);
    EXPECT_EQ(burn.unattended, c.hidden ? 1 : 0);
    EXPECT_EQ(burn.automatic, c.automatic ? 1 : 0);
  }
  UnattendedFlag = 0;
}

}  // namespace
}  // namespace harrowg9::test
