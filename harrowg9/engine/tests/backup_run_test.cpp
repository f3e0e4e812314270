// Backup runs from start to end as the program starts them: the archive, the catalog, the
// journal record, the job-file entry and the logs a run leaves; what the backup type makes of a
// second run; runs that cannot go on; and the guards between runs.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backup_run_fixture.h"
#include "controls/backup_drive_question.h"
#include "harrowg9/core/analysis_result.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/runner/run_requests.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/tasks/run_lock.h"
#include "harrowg9/tasks/working_folder_mark.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/state_root.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_target.h"
#include "platform/process/power.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"
#include "zipengine/byte_source.h"
#include "zipengine/central_directory.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

using test::BackupRunTest;
using test::TaskSetup;

std::vector<std::string> CatalogEntryNames(const std::string& catalogPath) {
  std::vector<std::string> names;
  ArchiveListing listing;
  if (ReadZif(catalogPath, listing, false, true, true) == nullptr || listing.entryBlock == nullptr) return names;
  for (std::int32_t i = 0; i < listing.entryCount; ++i) {
    const ArchiveEntry entry = ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(
        listing.entryBlock->data() + static_cast<std::size_t>(i) * kArchiveEntrySize, kArchiveEntrySize));
    names.push_back(entry.name.data());
  }
  delete listing.entryBlock;
  delete listing.blockA;
  delete listing.blockC;
  delete listing.blockE;
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Waits, serving the test thread, until the clock shows another second: a file written after a
// run's start second is newer than that run for the next one's date selection.
void WaitForNextSecond() {
  const std::time_t start = std::time(nullptr);
  hgtest::WaitServingQueue([&] { return std::time(nullptr) != start; });
}

TEST_F(BackupRunTest, AFullRunLeavesArchiveCatalogJournalJobEntryAndLog) {
  if (!hgtest::HaveProgram("unzip")) GTEST_SKIP() << "unzip is not installed";
  WriteTask("Docs");
  Run("Docs");

  const std::string archive = posixFolder_ + "/MyBackup/Docs.zip";
  EXPECT_EQ(hgtest::RunShell("unzip -tq " + hgtest::ShellQuote(archive) + " >/dev/null"), 0);
  const std::string stored = posixFolder_.substr(1) + "/src/";
  EXPECT_EQ(hgtest::ShellOutput("unzip -Z1 " + hgtest::ShellQuote(archive) + " | sort"),
            stored + "a.txt\n" + stored + "sub/b.bin\n");
  EXPECT_EQ(hgtest::ShellOutput("unzip -p " + hgtest::ShellQuote(archive) + " " + hgtest::ShellQuote(stored + "sub/b.bin")),
            std::string(70000, 'b'));

  const std::string catalog = posixFolder_ + "/Sets/Docs/Docs.zif";
  EXPECT_EQ(hgtest::ReadFile(catalog).substr(0, 19), "Harrowgleam ZIF3.00");
  std::vector<std::string> expected = {stored + "a.txt", stored + "sub/b.bin"};
  for (std::string& name : expected) std::replace(name.begin(), name.end(), '/', '\\');
  EXPECT_EQ(CatalogEntryNames(MakeBackupSetFilePath("Docs", "Docs.zif")), expected);

  const std::vector<HistoryRecord> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].taskName, "Docs");
  EXPECT_EQ(journal[0].status, kHistoryStatusDone);
  EXPECT_EQ(journal[0].totalUncompressedSize, 70006u);
  EXPECT_EQ(journal[0].targetPath, Windows("MyBackup\\Docs.zip"));

  const std::optional<JobRecord> job = JobFile("Docs");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->writeCounter, 1u);
  EXPECT_EQ(job->texts[0].value_or(""), "Docs.zif|");
  ASSERT_EQ(job->entries.size(), 1u);
  EXPECT_EQ(std::string(job->entries[0].catalogName.data()), "Docs.zif");
  EXPECT_EQ(job->entries[0].status, static_cast<std::uint32_t>(kHistoryStatusDone));
  EXPECT_EQ(job->entries[0].fileCount, 2u);
  EXPECT_EQ(job->entries[0].totalBytes, 70006u);

  const std::vector<std::string> log = Lines(TaskLog("Docs"));
  const std::vector<std::string> inOrder = {"--- Harrowgleam Backup Started - Docs --- ", "Backup type: Full Backup",
                                            "Filters:", "  Start to Scan ", "Backup file count: 2",
                                            "  Start to compress files", "  Start to create catalog",
                                            "--- Harrowgleam Backup Completed - Backed up successfully --- "};
  std::size_t at = 0;
  for (const std::string& wanted : inOrder) {
    while (at < log.size() && log[at].find(wanted) == std::string::npos) ++at;
    EXPECT_LT(at, log.size()) << "task log lacks, in its place: " << wanted;
  }
  EXPECT_EQ(LastTaskLogLine("Docs").rfind("--- Harrowgleam Backup Completed - Backed up successfully --- ", 0), 0u);
  const std::string programLog = ProgramLog();
  EXPECT_LT(programLog.find("Backup - Docs is starting."), programLog.find("Backup - Docs is done."));
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  EXPECT_EQ(RunFailureFlag, 0);
  // The run's working folder goes with the run.
  for (const std::string& folder : TemporaryFolders())
    if (folder.rfind(Windows("Temp\\("), 0) == 0) {
      EXPECT_FALSE(std::filesystem::exists(platform::ToPosixPath(folder))) << folder;
    }
  EXPECT_TRUE(std::filesystem::is_empty(posixFolder_ + "/Temp"));

  Run("Docs");
  EXPECT_EQ(Journal().size(), 2u);
  EXPECT_EQ(JobFile("Docs")->writeCounter, 2u);
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
}

// Back-to-back runs mostly start within one second: each still keeps a version of its own.
TEST_F(BackupRunTest, TaskKeepingVersionsStampsEachArchiveAndCatalog) {
  WriteTask("Docs", test::TypeAndVersions(0, 1));
  Run("Docs");
  Run("Docs");

  const std::vector<std::string> archives = FilesIn("MyBackup");
  ASSERT_EQ(archives.size(), 2u);
  for (const std::string& name : archives) EXPECT_EQ(name.rfind("Docs (", 0), 0u) << name;
  const std::vector<std::string> catalogs = FilesIn("Sets/Docs");
  ASSERT_EQ(catalogs.size(), 2u);
  EXPECT_EQ(catalogs[0].substr(0, 26), archives[0].substr(0, 26));
  EXPECT_EQ(catalogs[0].substr(catalogs[0].size() - 4), ".zif");
  EXPECT_EQ(Journal().size(), 2u);
  const std::optional<JobRecord> job = JobFile("Docs");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->writeCounter, 2u);
  EXPECT_EQ(job->texts[0].value_or(""), catalogs[0] + "|" + catalogs[1] + "|");
}

TEST_F(BackupRunTest, IncrementalRunTakesOnlyFilesWrittenSinceTheLastBackup) {
  if (!hgtest::HaveProgram("unzip")) GTEST_SKIP() << "unzip is not installed";
  const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(posixFolder_ + "/src/a.txt", anHourAgo);
  std::filesystem::last_write_time(posixFolder_ + "/src/sub/b.bin", anHourAgo);
  WriteTask("Docs", test::TypeAndVersions(1, 1));
  Run("Docs");
  WaitForNextSecond();
  WriteSource("sub/b.bin", "changed");
  Run("Docs");

  const std::vector<std::string> archives = FilesIn("MyBackup");
  ASSERT_EQ(archives.size(), 2u);
  const std::string second = posixFolder_ + "/MyBackup/" + archives[1];
  EXPECT_EQ(hgtest::ShellOutput("unzip -Z1 " + hgtest::ShellQuote(second)), posixFolder_.substr(1) + "/src/sub/b.bin\n");
  // The history names each run as the summary names its session: the first, which began the set
  // with every file, a full backup; the second an incremental one, an update of the set.
  const std::vector<HistoryRecord> journal = Journal();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].backupType, 0);
  EXPECT_EQ(journal[1].backupType, 1);
  const std::optional<JobRecord> job = JobFile("Docs");
  ASSERT_TRUE(job);
  ASSERT_EQ(job->entries.size(), 2u);
  EXPECT_EQ(job->entries[0].addOn, 0u);
  EXPECT_EQ(job->entries[1].addOn, 1u);
}

// A job file of an earlier version lists every file its set's first incremental run saw, also
// those it never stored. Such a list is not trusted: the set's files are taken from the full
// catalog, and a file copied in after the full run with an old date is stored.
TEST_F(BackupRunTest, AnEarlierVersionsFileListOfTheSetLosesNoFile) {
  if (!hgtest::HaveProgram("unzip")) GTEST_SKIP() << "unzip is not installed";
  const auto yearsAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 5);
  for (const char* name : {"a.txt", "sub/b.bin"}) std::filesystem::last_write_time(posixFolder_ + "/src/" + name, yearsAgo);
  WriteTask("Docs", test::TypeAndVersions(2, 1));
  Run("Docs");
  WriteSource("old.txt", "from 2019\n");
  std::filesystem::last_write_time(posixFolder_ + "/src/old.txt", yearsAgo);
  std::optional<JobRecord> job = JobFile("Docs");
  ASSERT_TRUE(job);
  job->texts[1] = Windows("src\\a.txt") + "|" + Windows("src\\sub\\b.bin") + "|" + Windows("src\\old.txt") + "|";
  ASSERT_TRUE(WriteTaskContainer(MakeJobFilePath("Docs"), *SerializeJobRecord(*job)));
  WaitForNextSecond();
  Run("Docs");

  const std::vector<std::string> archives = FilesIn("MyBackup");
  ASSERT_EQ(archives.size(), 2u) << TaskLog("Docs");
  const std::string second = posixFolder_ + "/MyBackup/" + archives[1];
  EXPECT_EQ(hgtest::ShellOutput("unzip -Z1 " + hgtest::ShellQuote(second)), posixFolder_.substr(1) + "/src/old.txt\n");
  // The list is the set's own from now on: the next run finds nothing new.
  WaitForNextSecond();
  Run("Docs");
  EXPECT_EQ(Journal().back().status, kHistoryStatusNothingToBackUp);
}

// A run cut short after its job file counted it, before its catalog was in place: the next run,
// though it finds nothing new, makes the lost catalog from its archive.
TEST_F(BackupRunTest, ACatalogTheJobFileCountsIsMadeAgainFromItsArchive) {
  const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"a.txt", "sub/b.bin"}) std::filesystem::last_write_time(posixFolder_ + "/src/" + name, anHourAgo);
  WriteTask("Docs", test::TypeAndVersions(2, 1));
  Run("Docs");
  WriteSource("c.txt", "new\n");
  std::filesystem::last_write_time(posixFolder_ + "/src/c.txt", anHourAgo);
  Run("Docs");
  const std::vector<std::string> catalogs = FilesIn("Sets/Docs");
  ASSERT_EQ(catalogs.size(), 2u);
  const std::string lost = MakeBackupSetFilePath("Docs", catalogs[1]);
  const std::vector<std::string> names = CatalogEntryNames(lost);
  ASSERT_FALSE(names.empty());
  std::filesystem::remove(platform::ToPosixPath(lost));
  WaitForNextSecond();
  Run("Docs");

  EXPECT_EQ(Journal().back().status, kHistoryStatusNothingToBackUp);
  EXPECT_EQ(CatalogEntryNames(lost), names);
  EXPECT_NE(TaskLog("Docs").find(catalogs[1] + " was behind its archive"), std::string::npos) << TaskLog("Docs");
}

// The task's event log shows a run's lines as its log file holds them: each once, each a line.
TEST_F(BackupRunTest, TheEventLogShowsTheRunsLinesAsTheTaskLogHoldsThem) {
  WriteTask("Docs", test::TypeAndVersions(2, 0));
  std::string shown;
  const platform::HWND eventLog = platform::CreateMessageTarget(
      [&](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM) -> platform::LRESULT {
        if (message == UM_RUN_LOG_LINE) shown += reinterpret_cast<const char*>(wParam);
        return 0;
      });
  tree_.GetRecord(tree_.FindTaskItem("Docs"))->m_pLogWnd = eventLog;
  Run("Docs");
  WaitForNextSecond();
  WriteSource("c.txt", "new\n");
  Run("Docs");
  platform::DestroyMessageTarget(eventLog);

  EXPECT_EQ(Count(shown, "Backup type: Full+Incremental back up changed and new files"), 2u) << shown;
  // The zip engine writes its own lines to the file alone.
  std::string logged = TaskLog("Docs");
  for (std::size_t at; (at = logged.find("--- ZIP Started - ")) != std::string::npos;)
    logged.erase(at, logged.find("\r\n", at) + 2 - at);
  EXPECT_EQ(shown, logged);
}

TEST_F(BackupRunTest, DailyRunsOfOneDayShareOneArchive) {
  WriteTask("Docs", test::TypeAndVersions(4, 1));
  Run("Docs");
  Run("Docs");
  const std::vector<std::string> archives = FilesIn("MyBackup");
  ASSERT_EQ(archives.size(), 1u);
  EXPECT_NE(archives[0].find("_00-00-00).zip"), std::string::npos) << archives[0];
  EXPECT_EQ(Journal().size(), 2u);
}

TEST_F(BackupRunTest, NothingToBackUpIsNoFailure) {
  std::filesystem::remove_all(posixFolder_ + "/src");
  std::filesystem::create_directories(posixFolder_ + "/src");
  WriteTask("Docs");
  Run("Docs", 0, 1);

  EXPECT_TRUE(FilesIn("MyBackup").empty());
  ASSERT_EQ(Journal().size(), 1u);
  EXPECT_EQ(Journal()[0].status, kHistoryStatusNothingToBackUp);
  EXPECT_EQ(LastTaskLogLine("Docs").rfind("--- Harrowgleam Backup Completed - There are no files to be backed up --- ", 0),
            0u);
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  EXPECT_EQ(RunFailureFlag, 0);
  EXPECT_EQ(ShutdownWhenDoneFlag, 1);
}

// A source that is missing is left out: the archive holds the rest, and the run is incomplete.
TEST_F(BackupRunTest, MissingSourceMakesTheRunIncomplete) {
  WriteTask("Docs", test::Changed([this](CTaskJob& job) { job.m_strSources += " \"" + Windows("gone.txt") + "\""; }));
  Run("Docs");
  EXPECT_EQ(Journal().at(0).status, kHistoryStatusDone);
  EXPECT_NE(TaskLog("Docs").find("gone.txt [File Not Found]"), std::string::npos);
  EXPECT_EQ(WorstRunExitStatus(), kExitIncomplete);
}

// Truncates a file to nothing as soon as a process opens it, from a thread of its own, as a log
// rotation that copies and truncates does; gives up after a minute.
class TruncateOnOpen {
 public:
  explicit TruncateOnOpen(std::string path) : path_(std::move(path)), fd_(::inotify_init1(IN_CLOEXEC)) {
    const bool watched = fd_ >= 0 && ::inotify_add_watch(fd_, path_.c_str(), IN_OPEN) >= 0;
    thread_ = std::thread([this, watched] {
      pollfd opened{fd_, POLLIN, 0};
      truncated_ = watched && ::poll(&opened, 1, 60000) == 1 && ::truncate(path_.c_str(), 0) == 0;
    });
  }
  ~TruncateOnOpen() {
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  // After the thread ended: whether the file was truncated.
  bool Truncated() {
    if (thread_.joinable()) thread_.join();
    return truncated_;
  }

 private:
  std::string path_;
  int fd_;
  bool truncated_ = false;
  std::thread thread_;
};

// A file that shrinks while the run reads it (a log rotated during the run) is stored as far as
// it was read, named " [Changed]" in the task log by its real name, counted as stored so (not as
// one that could not be backed up), and the run is incomplete.
TEST_F(BackupRunTest, AFileShrinkingWhileReadIsStoredAsReadAndTheRunIsIncomplete) {
  if (!hgtest::HaveProgram("unzip")) GTEST_SKIP() << "unzip is not installed";
  std::string text;
  for (int i = 0; text.size() < (40u << 20); ++i) text += "line " + std::to_string(i) + " of the application's log\n";
  WriteSource("app:1.log", text);
  // The best compression reads slowest: the truncation comes long before the last chunk is read.
  WriteTask("Docs", test::Changed([](CTaskJob& job) { job.m_pCompress->m_nCompressionLevel = 9; }));
  TruncateOnOpen rotation(posixFolder_ + "/src/app:1.log");
  Run("Docs");
  ASSERT_TRUE(rotation.Truncated());

  EXPECT_EQ(WorstRunExitStatus(), kExitIncomplete);
  EXPECT_NE(TaskLog("Docs").find(posixFolder_ + "/src/app:1.log [Changed]"), std::string::npos) << TaskLog("Docs");
  EXPECT_NE(TaskLog("Docs").find("1 file(s) changed while they were read and were stored as read"), std::string::npos);
  EXPECT_EQ(TaskLog("Docs").find("could not be backed up"), std::string::npos) << TaskLog("Docs");
  const std::string archive = hgtest::ShellQuote(posixFolder_ + "/MyBackup/Docs.zip");
  EXPECT_EQ(hgtest::RunShell("unzip -tq " + archive + " >/dev/null"), 0);
  const std::string member = hgtest::ShellQuote(posixFolder_.substr(1) + "/src/app:1.log");
  const std::string stored = hgtest::ShellOutput("unzip -p " + archive + " " + member);
  EXPECT_LT(stored.size(), text.size());
  EXPECT_EQ(stored, text.substr(0, stored.size()));
}

// The times the run's scan found go into the archive whole, however far they lie: past 2262 a
// count of nanoseconds since 1970 no longer holds them.
TEST_F(BackupRunTest, FarTimesOfTheScanAreStoredExactly) {
  const struct {
    const char* name;
    const char* touched;  // UTC
    std::int64_t seconds;
  } rows[] = {{"old.txt", "1960-03-01 12:00:00", -310392000},
              {"far.txt", "2300-06-01 12:00:00", 10426881600},
              {"last.txt", "2446-05-10 12:00:00", 15032347200}};
  for (const auto& row : rows) {
    WriteSource(row.name, row.name);
    ASSERT_EQ(hgtest::RunShell("TZ=UTC touch -d '" + std::string(row.touched) + "' " +
                               hgtest::ShellQuote(posixFolder_ + "/src/" + row.name)),
              0);
  }
  WriteTask("Docs");
  Run("Docs");
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);

  int error = 0;
  const auto archive = zipengine::FileSource::Open(posixFolder_ + "/MyBackup/Docs.zip", error);
  ASSERT_NE(archive, nullptr);
  zipengine::CentralDirectory directory;
  ASSERT_EQ(zipengine::ReadCentralDirectory(*archive, directory), zipengine::kUnzipOk);
  for (const auto& row : rows) {
    const auto member = std::find_if(directory.members.begin(), directory.members.end(),
                                     [&](const zipengine::ZipMember& m) { return m.Name().ends_with(row.name); });
    ASSERT_NE(member, directory.members.end()) << row.name;
    EXPECT_EQ(member->ModifiedTime(), row.seconds) << row.name;
  }
}

// Two files whose paths part only beyond the engine's item record would be stored under one cut
// name, and every restore would give one the other's bytes: both are left out, each named
// " [Path too long]" in the task log, and the run is incomplete.
TEST_F(BackupRunTest, PathsTooLongForTheArchiveAreLeftOutByNameAndTheRunIsIncomplete) {
  std::string deep;
  for (int level = 0; level < 9; ++level) {
    for (int i = 0; i < 80; ++i) deep += "\u6587";
    deep += "/";
  }
  WriteSource(deep + "one.txt", "one");
  WriteSource(deep + "two.txt", "two");
  WriteTask("Docs");
  Run("Docs");

  EXPECT_EQ(WorstRunExitStatus(), kExitIncomplete);
  for (const char* name : {"one.txt", "two.txt"}) {
    EXPECT_NE(TaskLog("Docs").find(posixFolder_ + "/src/" + deep + name + " [Path too long]"), std::string::npos)
        << name;
  }
  if (!hgtest::HaveProgram("unzip")) return;
  const std::string listed = hgtest::ShellOutput("unzip -Z1 " + hgtest::ShellQuote(posixFolder_ + "/MyBackup/Docs.zip"));
  std::vector<std::string> members;
  for (std::size_t at = 0, end; (end = listed.find('\n', at)) != std::string::npos; at = end + 1) {
    members.push_back(listed.substr(at, end - at));
  }
  EXPECT_EQ(std::set<std::string>(members.begin(), members.end()).size(), members.size()) << "a name stored twice";
  EXPECT_EQ(listed.find("one.txt"), std::string::npos);
  EXPECT_EQ(listed.find("two.txt"), std::string::npos);
}

// Every source missing (an unmounted disk) is no empty source: nothing at all could be read.
TEST_F(BackupRunTest, EverySourceMissingFailsTheRun) {
  WriteTask("Docs");
  std::filesystem::remove_all(posixFolder_ + "/src");
  Run("Docs");
  EXPECT_EQ(Journal().at(0).status, kHistoryStatusNothingToBackUp);
  EXPECT_NE(TaskLog("Docs").find(posixFolder_ + "/src [File Not Found]"), std::string::npos);
  EXPECT_EQ(LastTaskLogLine("Docs").rfind("--- Harrowgleam Backup Completed - There are no files to be backed up --- ", 0),
            0u);
  EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
}

// A damaged job file is set aside and a new one holds this run; the run says so and is
// incomplete, and the next one is whole again.
TEST_F(BackupRunTest, ADamagedJobFileIsSetAsideAndTheRunIsIncomplete) {
  WriteTask("Docs");
  Run("Docs");
  hgtest::WriteFile(posixFolder_ + "/Scripts/Docs.hgj", "damaged");
  ResetRunExitStatus();
  prompter_->AnswerMessageBox(platform::IDOK, "Invalid or empty task journal file!");
  Run("Docs");
  EXPECT_EQ(hgtest::ReadFile(posixFolder_ + "/Scripts/Docs.hgj.bad"), "damaged");
  ASSERT_TRUE(JobFile("Docs"));
  EXPECT_EQ(JobFile("Docs")->entries.size(), 1u);
  EXPECT_EQ(JobFile("Docs")->entries[0].status, static_cast<std::uint32_t>(kHistoryStatusDone));
  const std::string text = "it was moved to " + posixFolder_ + "/Scripts/Docs.hgj.bad and a new one was written.";
  EXPECT_NE(TaskLog("Docs").find(text), std::string::npos);
  EXPECT_NE(ProgramLog().find(text), std::string::npos);
  EXPECT_EQ(WorstRunExitStatus(), kExitIncomplete);
  ResetRunExitStatus();
  Run("Docs");
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
}

TEST_F(BackupRunTest, TargetThatCannotBeMadeFailsTheRun) {
  hgtest::WriteFile(posixFolder_ + "/MyBackup", "a file where the target's folder should be");
  WriteTask("Docs");
  Run("Docs", 0, 1);
  ASSERT_EQ(Journal().size(), 1u);
  // The journal's table has no status "none": a failure is 2 in the journal and the job file.
  EXPECT_EQ(Journal()[0].status, kHistoryStatusFailed);
  EXPECT_EQ(JobFile("Docs")->entries.at(0).status, static_cast<std::uint32_t>(kHistoryStatusFailed));
  EXPECT_EQ(JobFile("Docs")->entries.at(0).catalogName[0], '\0');
  EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
  EXPECT_EQ(RunFailureFlag, 1);
  EXPECT_EQ(ShutdownWhenDoneFlag, 0);
}

// A removable target without a drive asks for one; unanswered, the run counts as cancelled.
TEST_F(BackupRunTest, RemovableTargetWithoutDriveAsksForIt) {
  WriteTask("Docs", test::Changed([](CTaskJob& job) { job.m_bRemovableTarget = 1; }, 0, "\\Backups\\Docs.zip"));
  Run("Docs");
  EXPECT_NE(ProgramLog().find("Enter Backup Drive: no window to ask"), std::string::npos);
  EXPECT_NE(LastTaskLogLine("Docs").find("Operation canceled"), std::string::npos);
  EXPECT_EQ(Journal().at(0).status, kHistoryStatusFailed);
  EXPECT_EQ(RunFailureFlag, 1);

  // The answer becomes the target's drive: the question before writing names it.
  SetBackupDriveWindow([](platform::HWND) { return std::optional<std::string>("e:"); });
  prompter_->AnswerMessageBox(platform::IDCANCEL, "to be backed up to e:\\Backups\\Docs.zip");
  Run("Docs");
  SetBackupDriveWindow({});
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
}

TEST_F(BackupRunTest, NonSilentRunAsksBeforeWritingAndTellsWhereTheBackupWent) {
  WriteTask("Docs", test::Changed({}, 0));
  prompter_->AnswerMessageBox(platform::IDOK, "There are 2 items and 68.37KB (before compression) to be backed up to");
  prompter_->AnswerMessageBox(platform::IDOK, "Harrowgleam has successfully finished backing up files to '" +
                                                  posixFolder_ + "/MyBackup/Docs.zip'");
  Run("Docs");
  EXPECT_EQ(Journal().at(0).status, kHistoryStatusDone);

  prompter_->AnswerMessageBox(platform::IDCANCEL, "Backup Scan successfully completed.");
  Run("Docs", 0, 1);
  EXPECT_NE(LastTaskLogLine("Docs").find("Operation canceled"), std::string::npos);
  EXPECT_EQ(Journal().at(1).status, kHistoryStatusFailed);
  EXPECT_EQ(RunFailureFlag, 1);
  EXPECT_EQ(ShutdownWhenDoneFlag, 0);
}

// The run packs its files while it scans: a run declined at the question before writing leaves
// no archive and nothing in the temporary folder, and the next run stores every file in the
// scan's order.
TEST_F(BackupRunTest, ARunDeclinedAtTheQuestionLeavesNothingOfWhatItPackedAhead) {
  std::vector<std::string> scanOrder = {"a.txt"};
  for (int i = 0; i < 300; ++i) {
    const std::string name = "many/f" + std::to_string(1000 + i) + ".txt";
    WriteSource(name, std::string(100 + i, static_cast<char>('a' + i % 26)));
    scanOrder.push_back(name);
  }
  scanOrder.push_back("sub/b.bin");
  WriteTask("Docs", test::Changed({}, 0));
  prompter_->AnswerMessageBox(platform::IDCANCEL, "There are 302 items and");
  Run("Docs");
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_NE(LastTaskLogLine("Docs").find("Operation canceled"), std::string::npos);
  EXPECT_TRUE(FilesIn("MyBackup").empty());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(posixFolder_ + "/Temp")) {
    EXPECT_TRUE(entry.is_directory()) << entry.path();
  }

  prompter_->AnswerMessageBox(platform::IDOK, "There are 302 items and");
  prompter_->AnswerMessageBox(platform::IDOK, "Harrowgleam has successfully finished backing up files");
  Run("Docs");
  EXPECT_EQ(Journal().at(1).status, kHistoryStatusDone);
  std::vector<std::string> stored;
  int error = 0;
  const auto archive = zipengine::FileSource::Open(posixFolder_ + "/MyBackup/Docs.zip", error);
  ASSERT_NE(archive, nullptr);
  zipengine::CentralDirectory directory;
  ASSERT_EQ(zipengine::ReadCentralDirectory(*archive, directory), zipengine::kUnzipOk);
  for (const zipengine::ZipMember& member : directory.members) {
    stored.emplace_back(member.Name().substr(member.Name().find("/src/") + 5));
  }
  EXPECT_EQ(stored, scanOrder);
}

// A task held by another run: whoever started it by hand is told in a box, a scheduled start
// leaves a line in the program log. Neither run leaves a journal record, and neither holds the
// gate or the lock afterwards.
TEST_F(BackupRunTest, BusyTaskIsABoxByHandAndALineWhenScheduled) {
  WriteTask("Docs");
  std::promise<void> release;
  std::promise<void> held;
  std::thread owner([&] {
    LockTask("Docs", 1, 1);
    held.set_value();
    release.get_future().wait();
    UnlockTask("Docs", 1);
  });
  held.get_future().wait();

  prompter_->AnswerMessageBox(platform::IDOK, "Task 'Docs' is busy.  Please try later.");
  Run("Docs", 1);
  // A start the scheduler or another process asks for is refused at once, so the asker learns
  // it; the refusals are the askers' failures, not this process's.
  EXPECT_EQ(RunTaskScript(tree_, tree_.GetSafeHwnd(), "Docs.hgs", 0, 0, 0, CountPendingRun()), 0);
  EXPECT_EQ(PendingRunCount(), 0);
  release.set_value();
  owner.join();

  EXPECT_NE(ProgramLog().find("Task 'Docs' is busy.  Scheduled task will not be run."), std::string::npos);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  Run("Docs");
  EXPECT_EQ(Journal().size(), 1u);
  EXPECT_EQ(LockTask("Docs", 1, 0), 1);
  UnlockTask("Docs", 1);
}

// The tree refuses a second run of a catalog: the refused run writes no journal record, no
// job-file entry and no end message of its own, and lets go of the task.
TEST_F(BackupRunTest, RunTheTreeRefusesLeavesNoTrace) {
  WriteTask("Docs");
  CCatalogItem other;
  other.m_strCatalogPath = MakeCatalogFilePath("Docs", "Docs");
  ASSERT_EQ(tree_.WindowProc(UM_TASK_STARTING, reinterpret_cast<platform::WPARAM>(&other), kRunBackup), 1);
  const std::size_t before = Count(ProgramLog(), DoneLine("Docs"));
  ASSERT_EQ(RunTaskScript(tree_, tree_.GetSafeHwnd(), "Docs.hgs", 0, 0, 0, PendingRunToken()), 1);
  ASSERT_TRUE(WaitForLog(DoneLine("Docs"), before + 1));

  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(JobFile("Docs"));
  EXPECT_EQ(other.m_nRunKind, kRunBackup);  // still the other run's
  EXPECT_EQ(LockTask("Docs", 1, 0), 1);
  UnlockTask("Docs", 1);
  tree_.WindowProc(UM_TASK_FINISHED, reinterpret_cast<platform::WPARAM>(&other), 1);
}

// Runs that start in the same second each get a working folder of their own: what a run builds
// there (an archive on its way to a disc or a server) must not meet another run's file.
TEST_F(BackupRunTest, RunsStartedTogetherGetWorkingFoldersOfTheirOwn) {
  WriteTask("Docs");
  WriteTask("Other");
  // Both runs make their folders before either goes on: one that ended before the other began
  // would have left its folder's name free again.
  const std::string hold = platform::StateRoot() + "/hold-runs";
  hgtest::WriteFile(hold, "");
  ASSERT_EQ(RunTaskScript(tree_, tree_.GetSafeHwnd(), "Docs.hgs", 0, 0, 0, PendingRunToken()), 1);
  ASSERT_EQ(RunTaskScript(tree_, tree_.GetSafeHwnd(), "Other.hgs", 0, 0, 0, PendingRunToken()), 1);
  ASSERT_TRUE(WaitForLog("A run is held while the test root holds runs", 2));
  std::filesystem::remove(hold);
  ASSERT_TRUE(WaitForLog(DoneLine("Docs")));
  ASSERT_TRUE(WaitForLog(DoneLine("Other")));

  std::vector<std::string> folders;
  for (const std::string& folder : TemporaryFolders())
    if (folder.rfind(Windows("Temp\\("), 0) == 0) folders.push_back(folder);
  std::sort(folders.begin(), folders.end());
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_NE(folders[0], folders[1]);
  EXPECT_EQ(Journal().size(), 2u);
}

// A run killed outright leaves its working folder with its partial archive. The next run
// removes such a folder (its mark held by nobody), and keeps a folder whose mark a run still
// holds, and one without a mark (an archive a finished run kept there for the user).
TEST_F(BackupRunTest, ARunRemovesTheWorkOfKilledRunsAndKeepsTheRest) {
  WriteTask("Docs");
  const std::string temp = posixFolder_ + "/Temp/";
  for (const char* folder : {"(killed)", "(running)", "(kept)"}) {
    std::filesystem::create_directories(temp + folder);
    hgtest::WriteFile(temp + folder + "/Docs.zip", "PK partial");
  }
  hgtest::WriteFile(temp + "(killed)/" + kWorkingFolderMarkName, "");
  WorkingFolderMark running;
  ASSERT_TRUE(running.Take(Windows("Temp\\(running)")));

  Run("Docs");

  EXPECT_FALSE(std::filesystem::exists(temp + "(killed)"));
  EXPECT_TRUE(std::filesystem::exists(temp + "(running)/Docs.zip"));
  EXPECT_TRUE(std::filesystem::exists(temp + "(kept)/Docs.zip"));
  running.Release();
  EXPECT_FALSE(std::filesystem::exists(temp + "(running)/" + kWorkingFolderMarkName));
}

// The tree may drop the node of the task's last catalog while its run is on the way to
// registering it: the run keeps the record alive and ends normally.
TEST_F(BackupRunTest, NodeDroppedBeforeTheRunRegistersStaysAlive) {
  WriteTask("Docs");
  Run("Docs");
  tree_.LoadAllTasks();
  const HTREEITEM catalog = tree_.FindCatalogItemByPath(tree_.FindTaskItem("Docs"), "Docs.zif");
  ASSERT_NE(catalog, 0u);

  const std::size_t before = Count(ProgramLog(), DoneLine("Docs"));
  ASSERT_EQ(RunTaskScript(tree_, tree_.GetSafeHwnd(), "Docs.hgs", 0, 0, 0, PendingRunToken()), 1);
  tree_.DeleteTreeItem(catalog);
  ASSERT_TRUE(WaitForLog(DoneLine("Docs"), before + 1));
  EXPECT_EQ(Journal().size(), 2u);
  EXPECT_EQ(Journal()[1].status, kHistoryStatusDone);
}

// Receives what a "Prepare Backup" dialog is sent.
class AnalysisDialog : public platform::MessageTarget {
 public:
  std::optional<AnalysisResult> result;

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM) override {
    if (message == UM_ANALYSIS_DONE) result = *reinterpret_cast<const AnalysisResult*>(wParam);
    return 1;
  }
};

TEST_F(BackupRunTest, AnalysisRunReportsToItsDialogWhileItExists) {
  WriteTask("Docs");
  AnalysisDialog dialog;
  Run("Docs", 0, 0, dialog.Handle());
  ASSERT_TRUE(dialog.result);
  EXPECT_EQ(dialog.result->files, 2u);
  EXPECT_EQ(dialog.result->totalSize, 70006u);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(JobFile("Docs"));

  platform::HWND closed = 0;
  {
    AnalysisDialog gone;
    closed = gone.Handle();
  }
  Run("Docs", 0, 0, closed);  // ends, and the tree hears of it, without the dialog
}

// Stands in for the main window of a run started without a progress thread: the run messages
// go on to the tree, commands are noted.
class MainWindow : public platform::MessageTarget {
 public:
  explicit MainWindow(CharrowgleamTreeView& tree) : tree_(tree) {}
  std::vector<platform::WPARAM> commands;

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == platform::WM_COMMAND) commands.push_back(wParam);
    return tree_.WindowProc(message, wParam, lParam);
  }

 private:
  CharrowgleamTreeView& tree_;
};

TEST_F(BackupRunTest, RunWithoutProgressThreadShutsDownOnlyThroughTheExitCheck) {
  WriteTask("Docs");
  MainWindow mainWindow(tree_);
  auto request = std::make_unique<BackupRunRequest>();
  request->scriptPath = MakeTaskScriptPath("Docs");
  request->shutdownWhenDone = 1;
  request->mainWindow = mainWindow.Handle();
  std::unique_ptr<platform::MessageThread> run = NewBackupRunThread();
  ASSERT_TRUE(platform::PostThreadOwned(run->ThreadId(), UM_START_BACKUP, 0, std::move(request)));
  run->SetAutoDelete(true);
  ASSERT_TRUE(run->CreateThread());
  run.release();

  ASSERT_TRUE(WaitForLog(DoneLine("Docs")));
  ASSERT_TRUE(hgtest::WaitServingQueue([&] { return !mainWindow.commands.empty(); }));
  EXPECT_EQ(mainWindow.commands[0], ID_START_EXIT_TIMER);
  EXPECT_EQ(ShutdownWhenDoneFlag, 1);
  const std::string power = ReadIfThere(platform::PowerRequestLogPath());
  EXPECT_EQ(power.find("shutdown"), std::string::npos);
  EXPECT_NE(power.find("keep-awake off"), std::string::npos);
}

}  // namespace
}  // namespace harrowg9
