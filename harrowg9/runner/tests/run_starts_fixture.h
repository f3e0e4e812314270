#pragma once
// The task runner's tests: tasks on disk and in a task tree, the program log in the test's
// folder, and run threads that only note what they were started with and end at once.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/runner/run_requests.h"
#include "harrowg9/runner/run_thread_factory.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/kernel/message_thread.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/tests/shared/queue_serving_wait.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9::test {

// What a run thread was started with.
struct StartedRun {
  CCatalogItem* node = nullptr;
  std::string scriptPath;
  platform::HWND logWindow = 0;
  int scanOnly = 0;
  platform::HWND ownerDialog = 0;
  std::string taskName;  // restores
  int attachedFileBlockSize = 0;
  bool attachedFileBlock = false;
  bool folderMap = false;
  std::string targetFolder;
};

class StartedRuns {
 public:
  void Add(StartedRun run) {
    std::lock_guard lock(mutex_);
    runs_.push_back(std::move(run));
  }
  std::vector<StartedRun> Runs() const {
    std::lock_guard lock(mutex_);
    return runs_;
  }
  // The run threads made and not yet gone: this record must outlive them.
  void RunMade() {
    std::lock_guard lock(mutex_);
    ++going_;
  }
  void RunGone() {
    std::lock_guard lock(mutex_);
    --going_;
  }
  bool AllRunsGone() const {
    std::lock_guard lock(mutex_);
    return going_ == 0;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<StartedRun> runs_;
  int going_ = 0;
};

// Notes its start and ends as a run ends.
template <typename Request>
class NotingRun : public platform::MessageThread {
 public:
  NotingRun(platform::UINT startMessage, StartedRuns& runs) : runs_(runs) {
    runs_.RunMade();
    OnMessage(startMessage, [&runs](platform::WPARAM node, platform::LPARAM lParam) {
      if (const std::unique_ptr<Request> request = platform::TakeOwned<Request>(lParam)) {
        StartedRun run;
        run.node = reinterpret_cast<CCatalogItem*>(node);
        if constexpr (std::is_same_v<Request, BackupRunRequest>) {
          run.scriptPath = request->scriptPath;
          run.logWindow = request->logWindow;
          run.scanOnly = request->scanOnly;
          run.ownerDialog = request->ownerDialog;
        } else {
          run.taskName = request->taskName;
          run.attachedFileBlockSize = request->attachedFileBlockSize;
          run.attachedFileBlock = request->attachedFileBlock != nullptr;
          run.folderMap = request->folderMap != nullptr;
          run.targetFolder = request->targetFolder;
        }
        runs.Add(std::move(run));
        platform::PostThreadMessage(request->progressThread, UM_BACKUP_DONE, 0, 0);
      }
      platform::PostQuitMessage(0);
    });
  }
  ~NotingRun() override { runs_.RunGone(); }

 private:
  StartedRuns& runs_;
};

class RunStartTest : public TaskTreeTest {
 protected:
  void SetUp() override {
    TaskTreeTest::SetUp();
    ProgramFileName = "Harrowg9";
    InitProgramLog();
    RunThreadFactory factory;
    factory.backup = [this] { return std::make_unique<NotingRun<BackupRunRequest>>(UM_START_BACKUP, started_); };
    factory.restore = [this] { return std::make_unique<NotingRun<RestoreRequest>>(UM_START_RESTORE, started_); };
    SetRunThreadFactory(std::move(factory));
  }
  void TearDown() override {
    // A run a test started without waiting for it may still be on its way to noting its start.
    EXPECT_TRUE(hgtest::WaitServingQueue([this] { return started_.AllRunsGone(); }));
    SetRunThreadFactory({});
    TaskTreeTest::TearDown();
  }

  // The runs started so far, once `count` of them have reached their run thread.
  std::vector<StartedRun> StartedOnce(std::size_t count) {
    hgtest::WaitUntil([&] { return started_.Runs().size() >= count; });
    return started_.Runs();
  }
  std::string ProgramLog() const {
    const std::string path = posixFolder_ + "/Logs/Harrowg9.log";
    return std::filesystem::exists(path) ? hgtest::ReadFile(path) : std::string();
  }
  std::string TaskLog(const std::string& task) const {
    const std::string path = posixFolder_ + "/Logs/" + task + ".log";
    return std::filesystem::exists(path) ? hgtest::ReadFile(path) : std::string();
  }

  StartedRuns started_;
  CharrowgleamTreeView tree_{0};
};

}  // namespace harrowg9::test
