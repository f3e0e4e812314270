// The scheduler program at work under the test's state root, installed beside a stand-in for the
// main program that records how it was started: a due script starts it; the system scheduler
// answers the main program's requests by WM_COPYDATA; and, as root, runs another user's task as
// that user, and logs a failed run for that user too, without marking it as run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hgmsche/core/main_frame.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/script_ownership.h"
#include "hgmsche/core/sv_task.h"
#include "hgmsche/core/tests/scheduler_process.h"
#include "platform/base/display_path.h"
#include "platform/kernel/endpoint.h"
#include "platform/process/user_info.h"
#include "records/schedule_request.h"

namespace hgmsche {
namespace {

namespace fs = std::filesystem;

struct StubRun {
  std::string uid;
  std::vector<std::string> arguments;
};

// A schedule file with the owner's daily script, due since midnight.
void WriteDueSchedule(const std::string& path, const std::string& script, const std::string& owner);

class InstalledScheduler : public testing::Test {
 protected:
  void SetUp() override {
    programs_ = hgtest::Root() + "/programs";
    fs::create_directories(programs_);
    fs::copy_file(hgtest::BinPath("hgmSche"), programs_ + "/hgmSche");
    fs::copy_file(hgtest::DataPath("harrowg9_stub.sh"), programs_ + "/Harrowg9");
    fs::permissions(programs_ + "/Harrowg9", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
    const std::string stubFolder = hgtest::Root() + "/stub";
    fs::create_directories(stubFolder);
    fs::permissions(stubFolder, fs::perms::all);
    record_ = stubFolder + "/record";
    setenv("HG_STUB_RECORD", record_.c_str(), 1);
    tasks_ = hgtest::MakeTempDir("tasks");
    platform::GetUserName(me_);
  }

  std::string Program() const { return programs_ + "/hgmSche"; }

  // A task-script file; its Windows-form path.
  std::string TaskFile(const std::string& name) {
    hgtest::WriteFile(tasks_ + "/" + name, "[Task]\r\n");
    return platform::ToWindowsPath(tasks_ + "/" + name);
  }

  // A task script of `user`'s, due in the system schedule since midnight, with the stand-in
  // program reachable for that user. A request would run nothing on the day it comes after its
  // start time, so the script is put in the file.
  std::string DueScriptOf(const platform::UserIdentity& user, const std::string& name) {
    fs::permissions(hgtest::Root(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(programs_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const std::string script = TaskFile(name);
    EXPECT_EQ(chown(platform::ToPosixPath(script).c_str(), user.uid, user.gid), 0);
    WriteDueSchedule(platform::ToWindowsPath(SystemSchedule()), script, user.name);
    return script;
  }

  std::vector<StubRun> Runs() const {
    std::vector<StubRun> runs;
    std::istringstream lines(ReadIfThere(record_));
    StubRun run;
    for (std::string line; std::getline(lines, line);) {
      if (run.uid.empty()) {
        run.uid = line;
      } else if (line == "end") {
        runs.push_back(run);
        run = {};
      } else {
        run.arguments.push_back(line);
      }
    }
    return runs;
  }

  std::string programs_;
  std::string record_;
  std::string tasks_;
  std::string me_;
};

std::uint16_t DosDate(ScheduleTime time) {
  const LocalTimeParts parts = ToLocalParts(time);
  return static_cast<std::uint16_t>(parts.day | parts.month << 5 | (parts.year - 1980) << 9);
}

// A daily request for the script; from tomorrow on unless due today.
std::vector<std::uint8_t> Request(std::int32_t command, const std::string& path, const std::string& owner,
                                  bool dueToday = false) {
  ScheduleRequest request;
  request.command = command;
  request.ownerKey = MakeOwnerKey(owner);
  request.scriptPath = path;
  request.startDate = DosDate(std::time(nullptr) + (dueToday ? 0 : 86400));
  request.scheduleType = kDaily;
  request.scheduleData[0] = 1;
  request.parameters = "\"" + path + "\"";
  request.wait = 1;
  std::vector<std::uint8_t> bytes(kScheduleRequestSize);
  SerializeScheduleRequest(request, std::span<std::uint8_t, kScheduleRequestSize>(bytes.data(), kScheduleRequestSize));
  return bytes;
}

// How many ended children of the process wait to be reaped.
int ZombiesOf(pid_t parent) {
  int zombies = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    // Processes come and go while the list is read.
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    std::getline(file, stat);
    const std::size_t name = stat.rfind(')');
    if (name == std::string::npos) continue;
    std::istringstream fields(stat.substr(name + 1));
    char state = 0;
    pid_t ppid = 0;
    fields >> state >> ppid;
    if (ppid == parent && state == 'Z') ++zombies;
  }
  return zombies;
}

// A WM_COPYDATA to the system scheduler once it is there; its answer.
platform::LRESULT CopyData(std::string_view text) {
  EXPECT_TRUE(WaitUntil([] { return platform::FindWindow(kSystemSchedulerClass) != 0; }));
  platform::COPYDATASTRUCT record;
  record.cbData = static_cast<platform::DWORD>(text.size());
  record.lpData = text.empty() ? nullptr : text.data();
  return platform::SendCopyData(platform::FindWindow(kSystemSchedulerClass), 0, record, 30000);
}

platform::LRESULT Send(const std::vector<std::uint8_t>& request) {
  return CopyData(std::string_view(reinterpret_cast<const char*>(request.data()), request.size()));
}

void WriteDueSchedule(const std::string& path, const std::string& script, const std::string& owner) {
  CSvDoc document;
  auto daily = std::make_unique<CSvScript>();
  daily->description = script;
  daily->creator = MakeOwnerKey(owner);
  daily->type = kDaily;
  daily->SetData(1, 1);
  daily->startTime = daily->startDate = LocalMidnight(std::time(nullptr));
  auto task = std::make_unique<CSvTask>();
  task->parameters = "\"" + script + "\"";
  daily->InsertTask(std::move(task), -1);
  document.InsertScript(std::move(daily), -1);
  ASSERT_EQ(document.WriteSchedule(path), 1);
}

// The run gets nothing of the scheduler's but its task: its output and errors go to the log, and
// no descriptor reaches it (one the scheduler's starter left open without close-on-exec neither).
TEST_F(InstalledScheduler, ADueScriptStartsTheMainProgramWithItsTaskScript) {
  const std::string script = TaskFile("Daily Backup.hgs");
  TheSchedulerState().systemMode = false;
  WriteDueSchedule(GetScheduleFilePath(), script, me_);
  const int stray = open((hgtest::Root() + "/stray descriptor").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(stray, 0);

  Scheduler scheduler("", Program());
  ASSERT_TRUE(WaitUntil([&] { return !Runs().empty(); })) << ReadIfThere(UserLog());
  close(stray);
  const StubRun run = Runs()[0];
  EXPECT_EQ(run.uid, std::to_string(geteuid()));
  EXPECT_EQ(run.arguments, std::vector<std::string>{script});
  // Its errors are the last it says.
  EXPECT_TRUE(WaitUntil([] { return ReadIfThere(UserLog()).find("the stand-in's errors\n") != std::string::npos; }))
      << ReadIfThere(UserLog());
  EXPECT_NE(ReadIfThere(UserLog()).find("the stand-in's output\n"), std::string::npos) << ReadIfThere(UserLog());
  // The next pass reaps the ended stand-in.
  EXPECT_TRUE(WaitUntil([&] { return ZombiesOf(scheduler.Id()) == 0; }));
  EXPECT_EQ(scheduler.Stop(), 0u);
  const std::string descriptors = ReadIfThere(record_ + ".fds");
  EXPECT_EQ(descriptors.find("stray descriptor"), std::string::npos) << descriptors;
  EXPECT_EQ(descriptors.find("socket:"), std::string::npos) << descriptors;
  EXPECT_EQ(Runs().size(), 1u);
  // The start is kept: the script is not due again today.
  EXPECT_EQ(ReadIfThere(UserSchedule()).find("LastRun=" + FormatFileTime(NeverTime())), std::string::npos);
}

TEST_F(InstalledScheduler, TheSystemSchedulerAnswersEveryRequest) {
  const std::string daily = TaskFile("daily.hgs");
  const std::string other = TaskFile("other.hgs");
  Scheduler scheduler("-v", Program());

  std::vector<std::uint8_t> unquoted = Request(kScheduleAdd, other, me_);
  unquoted[schedule_request_offsets::kParameters] = 'C';
  std::vector<std::uint8_t> shortOne = Request(kScheduleAdd, other, me_);
  shortOne.resize(100);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    platform::LRESULT answer;
  } steps[] = {
      {"add", Request(kScheduleAdd, daily, me_), 1},
      {"the same add", Request(kScheduleAdd, daily, me_), 0},
      {"a 4 KB message", std::vector<std::uint8_t>(4096, 'x'), 0},
      {"100 bytes", shortOne, 0},
      {"parameters that are no quoted path", unquoted, 0},
      {"check", Request(kScheduleCheck, daily, me_), 1},
      {"edit", Request(kScheduleEdit, daily, me_), 1},
      {"delete a script that is not there", Request(kScheduleDelete, other, me_), 0},
  };
  for (const auto& step : steps) EXPECT_EQ(Send(step.bytes), step.answer) << step.what;
  EXPECT_NE(ReadIfThere(SystemSchedule()).find("Description=" + daily), std::string::npos);
  EXPECT_NE(ReadIfThere(SystemLog()).find("Request of uid " + std::to_string(geteuid()) + " refused: 4096 bytes are no command"),
            std::string::npos);

  // Texts that are no request.
  EXPECT_EQ(CopyData("/Qui"), 0);
  EXPECT_EQ(CopyData(""), 1);
  EXPECT_EQ(CopyData("/Tray"), 1);
  EXPECT_EQ(Send(Request(kScheduleCheck, daily, me_)), 1);

  EXPECT_EQ(CopyData("/Quit, and more"), 1);
  EXPECT_EQ(scheduler.WaitForExit(), 0u);
  const std::string log = ReadIfThere(SystemLog());
  for (const char* command : {"Add", "Edit", "Check"}) {
    const std::string line = std::string("\r\n") + command + " schedule of uid " + std::to_string(geteuid()) + " (" +
                             MakeOwnerKey(me_) + ") for " + platform::ToDisplayPath(daily) + "\r\n";
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_TRUE(log.ends_with("System Scheduler - Scheduler Close\r\n")) << log;
  EXPECT_NE(ReadIfThere(SystemSchedule()).find("Description=" + daily), std::string::npos);
  // Every user's schedules and requests are in them: root's alone.
  for (const std::string& path : {SystemSchedule(), SystemLog()}) {
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
  }
}

TEST_F(InstalledScheduler, AnotherUsersTaskRunsAsThatUser) {
  if (geteuid() != 0) GTEST_SKIP() << "running a task as another user needs root; this test runs as uid " << geteuid();
  platform::UserIdentity nobody;
  ASSERT_TRUE(platform::LookUpUserIdentity("nobody", nobody));
  const std::string script = DueScriptOf(nobody, "nobody.hgs");

  Scheduler scheduler("-v", Program());
  EXPECT_EQ(Send(Request(kScheduleAdd, script, "daemon", true)), 0);
  ASSERT_TRUE(WaitUntil([&] { return !Runs().empty(); })) << ReadIfThere(SystemLog());
  const StubRun run = Runs()[0];
  EXPECT_EQ(run.uid, std::to_string(nobody.uid));
  EXPECT_EQ(run.arguments, (std::vector<std::string>{script, "/Snobody"}));
  EXPECT_NE(ReadIfThere(SystemLog()).find("refused: the task-script file is missing or not daemon's"), std::string::npos);
  // What the run says is nobody's to read, not root's.
  const std::string userLog = UserLogPath("nobody");
  EXPECT_TRUE(WaitUntil([&] { return ReadIfThere(userLog).find("the stand-in's errors") != std::string::npos; }))
      << ReadIfThere(SystemLog());
  EXPECT_EQ(ReadIfThere(SystemLog()).find("the stand-in's"), std::string::npos);
}

// A run of another user that fails is told in the scheduler's log and in that user's own log,
// which belongs to that user alone, and the script keeps the LastRun it had.
TEST_F(InstalledScheduler, AnotherUsersFailedRunIsLoggedForThemAndNotMarkedAsRun) {
  if (geteuid() != 0) GTEST_SKIP() << "running a task as another user needs root; this test runs as uid " << geteuid();
  platform::UserIdentity nobody;
  ASSERT_TRUE(platform::LookUpUserIdentity("nobody", nobody));
  const std::string script = DueScriptOf(nobody, "failing.hgs");
  setenv("HG_STUB_EXIT", "4", 1);
  Scheduler scheduler("-v", Program());
  unsetenv("HG_STUB_EXIT");

  const std::string line = "Backup nobody " + platform::ToDisplayPath(script) + " failed: Failed - Backup failed (4)";
  ASSERT_TRUE(WaitUntil([&] { return ReadIfThere(SystemLog()).find(line) != std::string::npos; }))
      << ReadIfThere(SystemLog());
  // The user's own log is written just after the scheduler's.
  const std::string userLog = UserLogPath("nobody");
  EXPECT_TRUE(WaitUntil([&] { return ReadIfThere(userLog).find(line) != std::string::npos; }))
      << ReadIfThere(SystemLog());
  struct stat info {};
  ASSERT_EQ(stat(userLog.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, nobody.uid);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(WaitUntil([] {
    return ReadIfThere(SystemSchedule()).find("LastRun=" + FormatFileTime(NeverTime())) != std::string::npos;
  })) << ReadIfThere(SystemSchedule());
  EXPECT_EQ(scheduler.Stop(), 0u);
  EXPECT_EQ(Runs().size(), 1u);
}

}  // namespace
}  // namespace hgmsche
