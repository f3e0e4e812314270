// Runs one restore headless, as the program runs a RestoreRequest: a progress thread, the restore
// thread and its worker, questions answered as an unattended run answers them.
//   hg_restore_request ARCHIVE TARGET_FOLDER [options]
// Options: --flat (no stored folder names), --entries (the worker that calls the engine once per
// entry), --overwrite N (0-4), --code CODE, --hold-mid-file (the run stops for good at its first
// progress report after bytes of a file it writes are on disk below the target folder, the point
// a power cut would hit, and prints "holding mid-file": for tests that kill a restore there).
// Status lines go to standard output. Exit status 0 when the restore finished (result 1), 1 when
// not, 2 for bad arguments.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "common/pending_runs.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/core/program_log_prompter.h"
#include "harrowg9/engine/restore_run_thread.h"
#include "harrowg9/runner/progress_thread_start.h"
#include "harrowg9/runner/restore_status_page.h"
#include "harrowg9/runner/run_requests.h"
#include "harrowg9/runner/run_thread_factory.h"
#include "platform/base/path_map.h"
#include "platform/ui/prompter.h"

namespace {

using namespace harrowg9;

int Usage() {
  std::fprintf(stderr,
               "usage: hg_restore_request ARCHIVE TARGET_FOLDER [--flat] [--entries] [--overwrite N] [--code CODE] "
               "[--hold-mid-file]\n");
  return 2;
}

// True when the process has a file open below `folder` (under its name, a temporary one, or
// none yet) that holds bytes.
bool WritingBelow(const std::string& folder) {
  std::error_code error;
  for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string path = std::filesystem::read_symlink(descriptor.path(), error).string();
    if (error || !path.starts_with(folder + "/")) continue;
    if (std::filesystem::is_regular_file(descriptor.path(), error) &&
        std::filesystem::file_size(descriptor.path(), error) > 0 && !error) {
      return true;
    }
  }
  return false;
}

// The run's progress as lines on standard output, and its end.
class PrintedStatusPage : public SilentRestoreStatusPage {
 public:
  // `holdBelow`: the folder below which a file with bytes holds the run; empty: never held.
  explicit PrintedStatusPage(std::string holdBelow) : holdBelow_(std::move(holdBelow)) {}

  int WaitForResult() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return result_ >= 0; });
    return result_;
  }

  void AddStatusLine(const std::string& text, int) override { std::printf("%s\n", text.c_str()); }
  void AddStatusText(const std::string& text) override { std::printf("%s\n", text.c_str()); }
  void LogStatus(const std::string& text) override { std::printf("%s\n", text.c_str()); }
  void LogError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void SetFileProgress(unsigned long, int filePercent, int, const std::string&) override {
    if (holdBelow_.empty() || filePercent <= 0 || filePercent >= 100 || !WritingBelow(holdBelow_)) return;
    std::printf("holding mid-file\n");
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  void OnRestoreDone(int result) override {
    std::lock_guard lock(mutex_);
    result_ = result;
    ended_.notify_all();
  }

 private:
  const std::string holdBelow_;
  std::mutex mutex_;
  std::condition_variable ended_;
  int result_ = -1;
};

// Told when the last run gives its count back, instead of looking every few milliseconds.
class RunsEnded {
 public:
  RunsEnded() {
    SetPendingRunsEndedHandler([this] {
      std::lock_guard lock(mutex_);
      changed_.notify_all();
    });
  }
  ~RunsEnded() { SetPendingRunsEndedHandler({}); }

  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [] { return PendingRunCount() == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  auto request = std::make_unique<RestoreRequest>();
  request->restoreKind = 2;
  request->sourceArchive = platform::ToWindowsPath(std::filesystem::absolute(argv[1]).string());
  request->targetFolder = platform::ToWindowsPath(std::filesystem::absolute(argv[2]).string());
  bool holdMidFile = false;
  for (int i = 3; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--flat") {
      request->keepFolderStructure = 0;
    } else if (option == "--entries") {
      request->singleCall = 0;
    } else if (option == "--overwrite" && i + 1 < argc) {
      request->overwriteRule = std::atoi(argv[++i]);
    } else if (option == "--code" && i + 1 < argc) {
      request->decryptionCode = argv[++i];
    } else if (option == "--hold-mid-file") {
      holdMidFile = true;
    } else {
      return Usage();
    }
  }
  InitProgramLog();
  const platform::ScopedPrompter prompter(MakeProgramLogPrompter());
  RunThreadFactory factory;
  factory.restore = NewRestoreRunThread;
  SetRunThreadFactory(std::move(factory));

  RunsEnded runsEnded;
  // Open files are named by their real, absolute paths.
  const std::filesystem::path holdBelow = std::filesystem::weakly_canonical(std::filesystem::absolute(argv[2]));
  PrintedStatusPage page(holdMidFile ? holdBelow.string() : std::string());
  request->statusPage = &page;
  request->pendingRun = CountPendingRun();
  if (!StartRestoreProgressThread(nullptr, std::move(request))) return 1;
  const int result = page.WaitForResult();
  // The progress thread gives the run back last; the threads are gone before the program ends.
  runsEnded.Wait();
  SetRunThreadFactory({});
  return result == 1 ? 0 : 1;
}
