/*
 * Writes source files and a task script below the test's folder, starts the task through
 * RunTaskScript and reads back what the run left on disk. A test calls WriteTask, then Run, then
 * the readers for the logs, the journal, the job file and the folders. Waiting is done while
 * serving the test thread's message queue, because the tree belongs to that thread and must answer
 * the run's messages. The failure and shut-down flags and the exit status are shared by the whole
 * process, so they are reset both before and after a test; within one test they carry over from
 * run to run.
 */
#pragma once
// Whole backup runs inside the test process, started as the program starts them (the task
// runner, a progress thread, the run thread and its worker) against a task tree on the test's
// thread, with the test's own folders, settings store, program log and prompter.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/pending_runs.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/engine/backup_run_thread.h"
#include "harrowg9/runner/run_task_script.h"
#include "harrowg9/runner/run_thread_factory.h"
#include "harrowg9/runner/tests/shared/progress_scenario.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/run_journal.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "records/history_record.h"
#include "records/job_record.h"

namespace harrowg9::test {

// What a test task stores beside the defaults: sources src (with subfolders), archive format
// 0 with all folder names, silent.
struct TaskSetup {
  // As the tests use it, 0 is a full backup, 1 an incremental one, 2 full plus incremental and 4 a
  // daily one.
  int type = 0;
  // With 1 the archive's name carries a stamp, "Docs (...", instead of being plain Docs.zip.
  int versions = 0;
  // With 0 the run asks before it writes, so the test has to queue answers on the prompter first.
  int silent = 1;
  std::string target;  // empty: MyBackup\<task>.zip below the test's folder
  std::function<void(CTaskJob&)> change;
};

inline TaskSetup TypeAndVersions(int type, int versions) {
  TaskSetup setup;
  setup.type = type;
  setup.versions = versions;
  return setup;
}

// An empty `change` is allowed, for tests that need only another `silent` or `target`.
inline TaskSetup Changed(std::function<void(CTaskJob&)> change, int silent = 1, std::string target = {}) {
  TaskSetup setup;
  setup.change = std::move(change);
  setup.silent = silent;
  setup.target = std::move(target);
  return setup;
}

class BackupRunTest : public TaskTreeTest {
 protected:
  void SetUp() override {
    // The base class goes first, as the lines below build on its folder_ and posixFolder_.
    TaskTreeTest::SetUp();
    SetProcessFolder(ProcessFolder::TempPath, folder_ + "\\Temp");
    SetProcessFolder(ProcessFolder::BackupFolderPath, folder_ + "\\MyBackup");
    // Set before the log is opened: ProgramLog() reads the file of this name, Harrowg9.log.
    ProgramFileName = "Harrowg9";
    InitProgramLog();
    RunFailureFlag = 0;
    ShutdownWhenDoneFlag = 0;
    ResetRunExitStatus();
    RunThreadFactory factory;
    factory.backup = NewBackupRunThread;
    SetRunThreadFactory(std::move(factory));
    // These two files hold 6 and 70000 bytes, the 70006 bytes that tests expect as a run's total;
    // changing either breaks those numbers.
    WriteSource("a.txt", "hello\n");
    WriteSource("sub/b.bin", std::string(70000, 'b'));
  }
  void TearDown() override {
    SetRunThreadFactory({});
    RunFailureFlag = 0;
    ShutdownWhenDoneFlag = 0;
    ResetRunExitStatus();
    TaskTreeTest::TearDown();
  }

  void WriteSource(const std::string& relative, const std::string& bytes) {
    const std::string path = posixFolder_ + "/src/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    hgtest::WriteFile(path, bytes);
  }

  void WriteTask(const std::string& name, const TaskSetup& setup = {}) {
    CTaskJob job;
    job.Reset();
    job.CreatePages();
    job.m_strSources = "\"" + Windows("src") + "\\*.*\"";
    job.m_bIncludeSubfolders = 1;
    job.m_nBackupType = setup.type;
    job.m_nVersions = setup.versions;
    job.m_nArchiveFormat = 0;
    job.m_pFolder->m_nFolderNames = 1;
    job.m_pAdvanced->m_bSilent = setup.silent;
    // Runs after the defaults are set, so a test can override each of them, or append to the
    // sources.
    if (setup.change) setup.change(job);
    const std::string target = setup.target.empty() ? Windows("MyBackup\\" + name + ".zip") : setup.target;
    ASSERT_EQ(WriteTaskScript(MakeTaskScriptPath(name), job, target), 1);
    std::filesystem::create_directories(posixFolder_ + "/Sets/" + name);
    // The tree is read again so that it knows the new task before a run or a lookup names it.
    tree_.LoadAllTasks();
  }

  // Starts the task's run as a command text does and waits for its end.
  void Run(const std::string& name, int interactive = 0, int shutdownWhenDone = 0, platform::HWND ownerDialog = 0) {
    // The log keeps the lines of earlier runs. On a second run of "Docs" the count is already 1,
    // so the wait below is for 2; waiting for the text alone would return at once.
    const std::size_t before = Count(ProgramLog(), DoneLine(name));
    // Taken before CountPendingRun() below adds this run, so that coming back to this value means
    // the run has been counted off again.
    const long pendingBefore = PendingRunCount();
    ASSERT_EQ(RunTaskScript(tree_, tree_.GetSafeHwnd(), name + ".hgs", shutdownWhenDone, ownerDialog, interactive,
                            CountPendingRun()),
              1);
    ASSERT_TRUE(WaitForLog(DoneLine(name), before + 1));
    // The log line alone is not the end: the tree must also have let go of the run before a test
    // looks at its state or starts another.
    ASSERT_TRUE(hgtest::WaitServingQueueUpTo([&] { return tree_.BusyList().empty(); }, std::chrono::seconds(60)));
    // The progress thread finishes the run (shut-down wish, pending count) after the run's last log line.
    ASSERT_TRUE(
        hgtest::WaitServingQueueUpTo([&] { return PendingRunCount() == pendingBefore; }, std::chrono::seconds(60)));
  }

  // False when the text has not appeared `count` times within 60 seconds. More occurrences also
  // satisfy it, since other lines may arrive between two looks.
  bool WaitForLog(const std::string& text, std::size_t count = 1) {
    return hgtest::WaitServingQueueUpTo([&] { return Count(ProgramLog(), text) >= count; }, std::chrono::seconds(60));
  }

  static std::string DoneLine(const std::string& name) { return "Backup - " + name + " is done."; }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search goes on one character after each hit, so overlapping hits count: "aa" is found
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
  std::string ProgramLog() const { return ReadIfThere(posixFolder_ + "/Logs/Harrowg9.log"); }
  std::string TaskLog(const std::string& name) const { return ReadIfThere(posixFolder_ + "/Logs/" + name + ".log"); }
  static std::string ReadIfThere(const std::string& path) {
    return std::filesystem::exists(path) ? hgtest::ReadFile(path) : std::string();
  }
  // The last line the task log holds.
  std::string LastTaskLogLine(const std::string& name) const {
    // Line ends are cut first; otherwise the text after the last line feed would be empty.
    std::string log = TaskLog(name);
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) log.pop_back();
    // With a single line find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // returned.
    return log.substr(log.find_last_of('\n') + 1);
  }

  std::vector<HistoryRecord> Journal() const {
    std::vector<HistoryRecord> records;
    int count = 0;
    const auto bytes = ReadHistoryRecord(0, count);
    // The records lie back to back, record i starting at i * kHistoryRecordSize. Without a block
    // to read the result is empty, which tests use to show that a run left no record.
    for (int i = 0; bytes && i < count; ++i) {
      records.push_back(ParseHistoryRecord(
          std::span<const std::uint8_t, kHistoryRecordSize>(bytes->data() + i * kHistoryRecordSize, kHistoryRecordSize)));
    }
    return records;
  }
  std::optional<JobRecord> JobFile(const std::string& name) const { return ReadJobFile(MakeJobFilePath(name)); }

  // The files of a folder below the test's folder, by name.
  std::vector<std::string> FilesIn(const std::string& relative) const {
    std::vector<std::string> names;
    const std::string folder = posixFolder_ + "/" + relative;
    if (!std::filesystem::exists(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory is listed in no fixed order; sorting lets tests take the second run's stamped
    // archive as element 1.
    std::sort(names.begin(), names.end());
    return names;
  }

  CharrowgleamTreeView tree_{0};
};

}  // namespace harrowg9::test
