// Runs one restore headless, as the program runs a RestoreRequest: a progress thread, the restore
// thread and its worker, questions answered as an unattended run answers them.
//   hg_restore_request ARCHIVE TARGET_FOLDER [options]
// Options: --flat (no stored folder names), --entries (the worker that calls the engine once per
// entry), --overwrite N (0-4), --code CODE, --ignore-errors (the option to skip files on errors),
// --hold-mid-file (the thread that writes a file in pieces stops for good once part of the file,
// not all of it, is in the file, the point a power cut would hit, and the program prints
// "holding mid-file": for tests that kill a restore there). An archive of a foreign format (tar,
// ...) is listed first and restored through its reader, as the program restores it.
// Status lines go to standard output. Exit status 0 when the restore finished (result 1), 1 when
// not, 2 for bad arguments.
#include <atomic>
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

#include "archivers/foreign_reader.h"
#include "common/pending_runs.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/core/program_log_prompter.h"
#include "harrowg9/engine/restore_run_thread.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/runner/progress_thread_start.h"
#include "harrowg9/runner/restore_status_page.h"
#include "harrowg9/runner/run_requests.h"
#include "harrowg9/runner/run_thread_factory.h"
#include "platform/base/path_map.h"
#include "platform/ui/prompter.h"
#include "records/archive_listing.h"
#include "zipengine/extract_members.h"

namespace {

using namespace harrowg9;

int Usage() {
  std::fprintf(stderr,
               "usage: hg_restore_request ARCHIVE TARGET_FOLDER [--flat] [--entries] [--overwrite N] [--code CODE] "
               "[--ignore-errors] [--hold-mid-file]\n");
  return 2;
}

// The writing thread stops for good halfway through a file: the first to get there says so.
void HoldMidFile(std::uint64_t written, std::uint64_t size) {
  if (written == 0 || written >= size) return;
  static std::atomic_flag told;
  if (!told.test_and_set()) {
    std::printf("holding mid-file\n");
    std::fflush(stdout);
  }
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// The run's progress as lines on standard output, and its end.
class PrintedStatusPage : public SilentRestoreStatusPage {
 public:
  int WaitForResult() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return result_ >= 0; });
    return result_;
  }

  void AddStatusLine(const std::string& text, int) override { std::printf("%s\n", text.c_str()); }
  void AddStatusText(const std::string& text) override { std::printf("%s\n", text.c_str()); }
  void LogStatus(const std::string& text) override { std::printf("%s\n", text.c_str()); }
  void LogError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void OnRestoreDone(int result) override {
    std::lock_guard lock(mutex_);
    result_ = result;
    ended_.notify_all();
  }

 private:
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
  const std::string archive = platform::ToWindowsPath(std::filesystem::absolute(argv[1]).string());
  request->sourceArchive = archive;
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
    } else if (option == "--ignore-errors") {
      request->ignoreErrors = 1;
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

  if (ProbeForeignFormat(archive) != nullptr) {
    auto listing = std::shared_ptr<ArchiveListing>(new ArchiveListing, DeleteArchiveListing);
    if (OpenArchiveListing(archive, *listing, 0, true, nullptr, 0, true, nullptr, false) != 1) {
      std::printf("%s cannot be listed\n", argv[1]);
      return 1;
    }
    request->sourceArchive.clear();
    request->currentListing = std::move(listing);
  }
  if (holdMidFile) zipengine::SetPieceWrittenHook(HoldMidFile);

  RunsEnded runsEnded;
  PrintedStatusPage page;
  request->statusPage = &page;
  request->pendingRun = CountPendingRun();
  if (!StartRestoreProgressThread(nullptr, std::move(request))) return 1;
  const int result = page.WaitForResult();
  // The progress thread gives the run back last; the threads are gone before the program ends.
  runsEnded.Wait();
  SetRunThreadFactory({});
  return result == 1 ? 0 : 1;
}
