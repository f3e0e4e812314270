// The main program and the real system scheduler ("hgmSche -v"): each request gets its own
// answer on its own connection, also when two threads ask at once, and an answer that does not
// come in time ends in a time-out. The reader of "HGM9Recv1" tells the main window which task a
// service-child run finished.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "common/xqueue.h"
#include "harrowg9/core/folder_settings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/scheduling/schedule_registration.h"
#include "harrowg9/scheduling/scheduler_request_sender.h"
#include "harrowg9/shell/queue_readers.h"
#include "harrowg9/tasks/task_job.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/kernel/endpoint.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/serving_wait.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_handles.h"
#include "platform/process/command_line.h"
#include "platform/process/process.h"
#include "platform/process/user_info.h"
#include "platform/ui/scripted_prompter.h"
#include "platform/ui/wait_cursor.h"

namespace harrowg9 {
namespace {

class SchedulerQueuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = hgtest::MakeTempDir("queues");
    ProgramFolder = platform::ToWindowsPath(std::filesystem::path(hgtest::BinPath("hgmSche")).parent_path().string());
    ProgramFileName = "Harrowg9";
    std::string user;
    platform::GetUserName(user);
    AssignUserName(user);
    SetProcessFolder(ProcessFolder::LogFolderPath, platform::ToWindowsPath(folder_));
    InitProgramLog();
  }
  void TearDown() override {
    if (scheduler_) {
      const std::string quit = "/Quit";
      platform::COPYDATASTRUCT record;
      record.cbData = static_cast<platform::DWORD>(quit.size() + 1);
      record.lpData = quit.c_str();
      platform::SendCopyData(platform::FindWindow(kSystemSchedulerClass), 0, record, 30000);
      scheduler_->Wait(30000);
    }
    SetSystemSchedulerAnswerMilliseconds(30000);
  }

  void StartSystemScheduler() {
    platform::ProcessStartInfo info;
    info.commandLine = platform::QuoteArgument(hgtest::BinPath("hgmSche")) + " -v";
    scheduler_ = platform::Process::Start(info);
    ASSERT_TRUE(scheduler_);
    ASSERT_TRUE(hgtest::WaitUntil([] { return IsSystemSchedulerRunning(); }));
  }

  // A task of the system scheduler whose script exists, as the system scheduler wants it.
  std::unique_ptr<CTaskJob> SystemJob(const std::string& name) {
    const std::string posix = folder_ + "/" + name + ".hgs";
    hgtest::WriteFile(posix, "script");
    auto job = std::make_unique<CTaskJob>();
    job->Reset();
    job->m_strScriptPath = job->m_strScheduleKey = platform::ToWindowsPath(posix);
    job->m_nScheduleKind = 1;
    job->m_schedulePattern[0] = 1;
    job->m_tScheduleStartTime = job->m_tScheduleStartDate = 2079772200;  // 2035, never due in a test
    job->m_bRunInUserSession = 0;
    return job;
  }

  static bool IsSystemSchedulerRunning() { return platform::FindWindow(kSystemSchedulerClass) != 0; }

  std::string ProgramLogText() const { return hgtest::ReadFile(platform::ToPosixPath(ProgramLogPath())); }

  std::string folder_;
  std::unique_ptr<platform::Process> scheduler_;
  std::shared_ptr<platform::ScriptedPrompter> prompter_ = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scopedPrompter_{prompter_};
};

TEST_F(SchedulerQueuesTest, EachRequestGetsItsOwnAnswer) {
  StartSystemScheduler();
  auto job = SystemJob("Nightly");
  ASSERT_EQ(RegisterTaskSchedule(*job), 1);
  const std::string schedule = hgtest::ReadFile(platform::MachineStateDir() + "/main9s.bsl");
  EXPECT_NE(schedule.find("Description=" + job->m_strScriptPath + "\r\n"), std::string::npos) << schedule;
  EXPECT_NE(schedule.find("Creator=Harrowgleam" + UserName), std::string::npos);
  EXPECT_EQ(IsTaskScheduled(job->m_strScriptPath, *job), 1);

  // Two threads ask at once, one for an entry that exists and one for one that does not.
  const std::string missing = job->m_strScriptPath + ".missing";
  std::atomic<int> wrong{0};
  auto ask = [&](const std::string& path, int expected) {
    for (int i = 0; i < 10; ++i)
      if (IsTaskScheduled(path, *job) != expected) ++wrong;
  };
  std::thread first(ask, job->m_strScriptPath, 1);
  std::thread second(ask, missing, 0);
  first.join();
  second.join();
  EXPECT_EQ(wrong, 0);

  // Without an answer wanted the request is done once the scheduler took it.
  ScheduleRequest check;
  check.command = kScheduleCheck;
  check.ownerKey = MakeSchedulerOwnerKey();
  check.scriptPath = job->m_strScriptPath;
  EXPECT_EQ(SendSchedulerRequest(check, nullptr, 0, 1, false), 1);
  EXPECT_TRUE(prompter_->Asked().empty());
}

// A schedule the system scheduler refuses (its task script is gone) is a failure, never a
// schedule, and the user is told so.
TEST_F(SchedulerQueuesTest, AScheduleTheSystemSchedulerRefusesIsAFailure) {
  StartSystemScheduler();
  auto job = SystemJob("Nightly");
  std::filesystem::remove(platform::ToPosixPath(job->m_strScriptPath));
  prompter_->AnswerMessageBox(platform::IDOK, "System Scheduler refused the schedule of " +
                                                  platform::ToPosixPath(job->m_strScriptPath) + ".  Its log says why: ");
  EXPECT_EQ(RegisterTaskSchedule(*job), 0);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_EQ(IsTaskScheduled(job->m_strScriptPath, *job), 0);
  EXPECT_NE(hgtest::ReadFile(platform::MachineStateDir() + "/hgmsche9s.log").find("refused: the task-script file"),
            std::string::npos);
}

// A system scheduler that takes a request but does not answer in time.
TEST_F(SchedulerQueuesTest, AnAnswerThatDoesNotComeEndsInATimeOut) {
  platform::WaitSignal release;
  auto stuck = platform::Endpoint::Open(
      kSystemSchedulerClass,
      [&](platform::WPARAM, const platform::COPYDATASTRUCT&) {
        platform::WaitServing(release, 30000);
        return platform::LRESULT{1};
      },
      platform::EndpointAccess::kEveryLocalUser);
  ASSERT_TRUE(stuck);
  SetSystemSchedulerAnswerMilliseconds(100);
  auto job = SystemJob("Nightly");
  prompter_->AnswerMessageBox(platform::IDOK, "Failed to write to System Scheduler (error 4)");
  EXPECT_EQ(IsTaskScheduled(job->m_strScriptPath, *job), 0);
  // Quiet: no box, a line in the program log.
  EXPECT_EQ(DeleteTaskSchedule(job->m_strScriptPath, 0, true), 0);
  EXPECT_NE(ProgramLogText().find("Failed to write to System Scheduler (error 4)"), std::string::npos);
  release.Set();
}

// The request shows the busy cursor until it ends, also when it fails.
TEST_F(SchedulerQueuesTest, WithoutASystemSchedulerTheRequestSaysItIsNotRunning) {
  std::vector<bool> cursor;
  platform::SetWaitCursorHandler([&cursor](bool busy) { cursor.push_back(busy); });
  auto job = SystemJob("Nightly");
  prompter_->AnswerMessageBox(platform::IDOK,
                              "Failed to write to System Scheduler (open error 1400).  System Scheduler is not running.");
  EXPECT_EQ(IsTaskScheduled(job->m_strScriptPath, *job), 0);
  platform::SetWaitCursorHandler(nullptr);
  EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
}

TEST_F(SchedulerQueuesTest, AFinishedTaskReachesTheMainWindowAndLongMessagesAreDropped) {
  std::vector<std::string> updated;
  const platform::HWND window = platform::CreateMessageTarget([&](platform::HWND, platform::UINT message,
                                                                  platform::WPARAM wParam, platform::LPARAM) {
    if (message == UM_TASK_UPDATED)
      if (auto name = platform::TakeOwned<std::string>(wParam)) updated.push_back(*name);
    return platform::LRESULT{0};
  });
  QueueReader reader(window);
  ASSERT_TRUE(reader.Start());
  CXQueue writer;
  ASSERT_EQ(writer.Open(kTaskUpdateQueue), static_cast<platform::DWORD>(XQ_DONE));
  const std::string junk(4096, 'x');
  ASSERT_EQ(writer.Write(junk.data(), static_cast<platform::DWORD>(junk.size()), 100), static_cast<platform::DWORD>(XQ_DONE));
  ASSERT_EQ(writer.Write("Docs", 5, 100), static_cast<platform::DWORD>(XQ_DONE));
  ASSERT_TRUE(hgtest::WaitUntil([&] {
    platform::MSG msg;
    while (platform::PeekMessage(&msg, 0, 0, 0, platform::PM_REMOVE)) platform::DispatchMessage(&msg);
    return !updated.empty();
  }));
  EXPECT_EQ(updated, std::vector<std::string>{"Docs"});
  EXPECT_NE(ProgramLogText().find("4096 bytes on HGM9Recv1"), std::string::npos);
  platform::DestroyMessageTarget(window);
}

}  // namespace
}  // namespace harrowg9
