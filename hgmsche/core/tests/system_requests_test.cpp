// Who may ask the system scheduler what: the uid the kernel names for each request decides whose
// schedules it may touch, and the task-script files must be that user's own. Every refusal is
// logged with the asking uid.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "hgmsche/core/request_dispatch.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgmsche/core/script_ownership.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "records/schedule_request.h"

namespace hgmsche {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class NoSwitch : public SchedulerSwitch {
 public:
  void PauseScheduler() override {}
  void ResumeScheduler() override {}
};

std::vector<std::uint8_t> Bytes(std::int32_t command, const std::string& owner, const std::string& path) {
  ScheduleRequest request;
  request.command = command;
  request.ownerKey = MakeOwnerKey(owner);
  request.scriptPath = path;
  request.startDate = static_cast<std::uint16_t>(1 | 1 << 5 | (2030 - 1980) << 9);
  request.scheduleType = kDaily;
  request.scheduleData[0] = 1;
  request.parameters = "\"" + path + "\"";
  std::vector<std::uint8_t> bytes(kScheduleRequestSize);
  SerializeScheduleRequest(request, std::span<std::uint8_t, kScheduleRequestSize>(bytes.data(), kScheduleRequestSize));
  return bytes;
}

// The process as the system scheduler, root's, its log opened.
void BecomeSystemScheduler() {
  TheSchedulerState() = SchedulerState{};
  TheSchedulerState().systemMode = true;
  TheSchedulerState().userName = "root";
  InitSchedulerLog();
}

TEST(SystemRequests, EachUserActsOnItsOwnSchedulesAndFilesAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "files of another user need root; this test runs as uid " << geteuid();
  BecomeSystemScheduler();
  const std::string base = hgtest::MakeTempDir("requests");
  const auto file = [&](const std::string& folder, const std::string& name, uid_t owner, fs::perms folderMode) {
    fs::create_directories(base + "/" + folder);
    fs::permissions(base + "/" + folder, folderMode);
    EXPECT_EQ(chown((base + "/" + folder).c_str(), owner, static_cast<gid_t>(-1)), 0);
    const std::string posix = base + "/" + folder + "/" + name;
    hgtest::WriteFile(posix, "[Task]\r\n");
    EXPECT_EQ(chown(posix.c_str(), owner, static_cast<gid_t>(-1)), 0);
    return platform::ToWindowsPath(posix);
  };
  constexpr fs::perms kPrivate = fs::perms::owner_all;
  const std::string nobodys = file("nobody", "mine.hgs", kNobody, kPrivate);
  const std::string another = file("nobody", "other.hgs", kNobody, kPrivate);
  const std::string roots = file("root", "root.hgs", 0, kPrivate);
  const std::string openFolder = file("open", "mine.hgs", kNobody, fs::perms::all);

  CSvDoc document;
  document.OnNewDocument();
  NoSwitch scheduler;
  constexpr ScheduleTime kSetAt = 1732356000;  // when each schedule is set: 2024-11-23 10:00 UTC
  const struct {
    const char* what;
    uid_t asker;
    std::vector<std::uint8_t> bytes;
    platform::LRESULT answer;
    const char* logged;  // a piece of the refusal's log line, after "uid <asker>"
  } steps[] = {
      {"root's own schedule", 0, Bytes(kScheduleAdd, "root", roots), 1, nullptr},
      {"a user's own schedule", kNobody, Bytes(kScheduleAdd, "nobody", nobodys), 1, nullptr},
      {"root for a user", 0, Bytes(kScheduleAdd, "nobody", another), 1, nullptr},
      {"a user for root", kNobody, Bytes(kScheduleAdd, "root", roots), 0, "not the asking user nobody"},
      {"a user for another", kNobody, Bytes(kScheduleAdd, "daemon", nobodys), 0, "not the asking user nobody"},
      {"a user with root's script", kNobody, Bytes(kScheduleAdd, "nobody", roots), 0, "not nobody's"},
      {"a folder anyone may change", kNobody, Bytes(kScheduleAdd, "nobody", openFolder), 0, "not nobody's"},
      {"a user deletes root's schedule", kNobody, Bytes(kScheduleDelete, "root", roots), 0,
       "not the asking user nobody"},
      {"a uid without a name", 3999999, Bytes(kScheduleCheck, "nobody", nobodys), 0, "has no user name"},
      {"a user clears its own", kNobody, Bytes(kScheduleClearAll, "nobody", ""), 1, nullptr},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(DispatchScheduleRequest(document, scheduler, step.bytes, step.asker, kSetAt), step.answer) << step.what;
    if (!step.logged) continue;
    const std::string log = hgtest::ReadFile(platform::ToPosixPath(SchedulerLogPath()));
    const std::size_t line = log.rfind("Schedule request of uid " + std::to_string(step.asker) + " ");
    ASSERT_NE(line, std::string::npos) << step.what;
    EXPECT_NE(log.find(step.logged, line), std::string::npos) << step.what << "\n" << log.substr(line);
  }
  // Only root's schedule is left: nobody's clear took nobody's alone.
  ASSERT_EQ(document.ScriptCount(), 1);
  EXPECT_EQ(document.GetScript(0)->description, roots);
}

// Texts of a request reach the log escaped, so a path with a line end forges no line there; one
// holding a line end is refused, since the schedule file could not keep it. A request that is
// carried out is logged with the uid that asked.
TEST(SystemRequests, RequestTextsForgeNoLogLinesAndEachRequestNamesItsAsker) {
  if (geteuid() != 0) GTEST_SKIP() << "files of another user need root; this test runs as uid " << geteuid();
  BecomeSystemScheduler();
  const std::string folder = hgtest::MakeTempDir("forged");
  ASSERT_EQ(chown(folder.c_str(), kNobody, static_cast<gid_t>(-1)), 0);
  const std::string forged = "System Scheduler - Start Service Scheduler in root";
  // The Windows form holds a line end of a name as it is: a request may carry one.
  const auto script = [&](const std::string& name) {
    const std::string posix = folder + "/" + name;
    hgtest::WriteFile(posix, "[Task]\r\n");
    EXPECT_EQ(chown(posix.c_str(), kNobody, static_cast<gid_t>(-1)), 0);
    return platform::ToWindowsPath(folder) + "\\" + name;
  };
  const std::string mine = script("mine.hgs");
  const std::string twoLines = script("x\n" + forged + ".hgs");
  ASSERT_EQ(platform::ToPosixPath(twoLines), folder + "/x\n" + forged + ".hgs");

  CSvDoc document;
  document.OnNewDocument();
  NoSwitch scheduler;
  EXPECT_EQ(DispatchScheduleRequest(document, scheduler, Bytes(kScheduleAdd, "nobody", mine), kNobody, 0), 1);
  EXPECT_EQ(DispatchScheduleRequest(document, scheduler, Bytes(kScheduleAdd, "nobody", twoLines), kNobody, 0), 0);
  EXPECT_EQ(DispatchScheduleRequest(document, scheduler, Bytes(kScheduleAdd, "root", twoLines), kNobody, 0), 0);
  EXPECT_EQ(document.ScriptCount(), 1);
  EXPECT_TRUE(document.OnSaveDocument(folder + "/main9s.bsl"));

  const std::string log = hgtest::ReadFile(platform::ToPosixPath(SchedulerLogPath()));
  // The log names the script in POSIX form.
  EXPECT_NE(log.find("Add schedule of uid 65534 (Harrowgleamnobody) for " + folder + "/mine.hgs\r\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("\n" + forged), std::string::npos) << log;
  EXPECT_NE(log.find("x\\n" + forged + ".hgs refused: a text holds a line end"), std::string::npos) << log;
  EXPECT_NE(log.find("x\\n" + forged + ".hgs refused: the owner key names root"), std::string::npos) << log;
}

}  // namespace
}  // namespace hgmsche
