// Start-up: switches and modes, folders and log names, the log line, pruning at start, one
// instance per user and mode, whom each mode's class is open to, a runtime folder that is not the
// user's, and the real program under the test's state root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "common/path_helpers.h"
#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgmsche/core/sv_app.h"
#include "hgmsche/core/tests/scheduler_process.h"
#include "hgtest/test_root.h"
#include "platform/base/locale.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/kernel/endpoint.h"

namespace hgmsche {
namespace {

TEST(SchedulerSwitches, OnlyTheFirstArgumentCountsAndWholeAndAnyOtherWordIsUnknown) {
  struct Case {
    std::vector<std::string> arguments;
    bool systemMode;
    bool startedAtLogon;
    bool help;
    const char* unknown;
  };
  const Case cases[] = {
      {{"hgmSche"}, false, false, false, ""},
      {{"hgmSche", "/V"}, true, true, false, ""},
      {{"hgmSche", "-v", "-s"}, true, true, false, ""},
      {{"hgmSche", "x", "-v"}, false, false, false, "x"},
      {{"hgmSche", "-S"}, false, true, false, ""},
      {{"hgmSche", "/s"}, false, true, false, ""},
      {{"hgmSche", "-sv"}, false, false, false, "-sv"},
      {{"hgmSche", "--bogus"}, false, false, false, "--bogus"},
      {{"hgmSche", "-s", "--Bogus", "y"}, false, true, false, "--Bogus"},
      {{"hgmSche", "--help"}, false, false, true, ""},
      {{"hgmSche", "-H"}, false, false, true, ""},
      {{"hgmSche", "/?"}, false, false, true, ""},
      {{"hgmSche", "-s", "--help"}, false, true, false, ""},
  };
  for (const Case& c : cases) {
    const SchedulerSwitches switches = ParseSchedulerSwitches(c.arguments);
    EXPECT_EQ(switches.systemMode, c.systemMode) << c.arguments.back();
    EXPECT_EQ(switches.startedAtLogon, c.startedAtLogon) << c.arguments.back();
    EXPECT_EQ(switches.help, c.help) << c.arguments.back();
    EXPECT_EQ(switches.unknownSwitch, c.unknown) << c.arguments.back();
  }
}

TEST(SchedulerFolders, NamesAndPathPieces) {
  EXPECT_EQ(LogFileNameOf("hgmsche9.exe", false), "hgmsche9.log");
  EXPECT_EQ(LogFileNameOf("hgmsche9.exe", true), "hgmsche9s.log");
  EXPECT_TRUE(GetModuleFolder().ends_with('\\'));
  EXPECT_EQ(GetModuleFolder(), platform::ToWindowsPath(std::filesystem::path(hgtest::BinPath("hgmSche")).parent_path().string()) + "\\");

  const char* path = "C:\\Data\\Backups\\task.one.hgs";
  EXPECT_EQ(GetPathParts(path, 1), "C:");
  EXPECT_EQ(GetPathParts(path, 2), "\\Data\\Backups\\");
  EXPECT_EQ(GetPathParts(path, 4), "task.one");
  EXPECT_EQ(GetPathParts(path, 8), ".hgs");
  EXPECT_EQ(GetPathParts(path, 1 | 2), "C:\\Data\\Backups\\");
  EXPECT_EQ(GetPathParts(path, 4 | 8), "task.one.hgs");
  EXPECT_EQ(GetPathParts("name", 15), "name");
}

TEST(SchedulerLog, LinesWithAFixedClockAndLocale) {
  setenv("TZ", "UTC", 1);
  tzset();
  const ScheduleTime night = 1416707640;  // 23 November 2014, 1:54 in the morning
  platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
  EXPECT_EQ(FormatLogLine(night, false, "Start Scheduler in ann"),
            "11/23/2014 1:54 AM User Scheduler - Start Scheduler in ann\n");
  platform::SetUserLocaleProfile(platform::LocaleProfile::GermanGermany());
  EXPECT_EQ(FormatLogLine(night, true, "x"), "23.11.2014 01:54 System Scheduler - x\n");
  // Every escape reads as one: a text's own backslash too, and the line ends of Unicode.
  EXPECT_EQ(FormatLogLine(night, true, "Harrowgleam\\nann\nx\xc2\x85y\xe2\x80\xa8z"),
            "23.11.2014 01:54 System Scheduler - Harrowgleam\\\\nann\\nx\\u0085y\\u2028z\n");
  platform::ResetUserLocaleProfile();
  // A time that cannot be dated leaves date and time out.
  EXPECT_EQ(FormatLogLine(INT64_MAX, false, "x"), " User Scheduler - x\n");

  const std::string file = hgtest::MakeTempDir("log") + "/plain.log";
  AppendLogText(platform::ToWindowsPath(file), "Add schedule\n");
  AppendLogText(platform::ToWindowsPath(file), "two\nlines\n");
  EXPECT_EQ(hgtest::ReadFile(file), "Add schedule\r\ntwo\r\nlines\r\n");
}

// In this process: the start path itself, with the size cap of the log, and the queue header.
TEST(SchedulerStart, TheLogIsPrunedOnlyAboveItsCap) {
  for (const std::size_t size : {std::size_t{1024000}, std::size_t{1024001}}) {
    const std::string log = UserLog();
    hgtest::WriteFile(log, std::string(size, 'x'));
    CSvApp app;
    ASSERT_TRUE(app.InitInstance({"hgmSche"}));
    app.ExitInstance(0);
    const std::string text = hgtest::ReadFile(log);
    EXPECT_EQ(text.starts_with("x"), size == 1024000) << size;
    EXPECT_NE(text.find("User Scheduler - Start Scheduler in "), std::string::npos);
  }
}

// The system scheduler's class is machine-wide and open to every local user (each request tells
// it who asks); the user scheduler's lies in its user's private runtime folder. One of each.
TEST(SchedulerStart, TheSystemSchedulersClassIsOpenToEveryUserTheUsersToItsUserAlone) {
  CSvApp system;
  ASSERT_TRUE(system.InitInstance({"hgmSche", "-v"}));
  EXPECT_NE(platform::FindWindow(kSystemSchedulerClass), platform::HWND{0});
  CSvApp user;
  ASSERT_TRUE(user.InitInstance({"hgmSche"}));
  const struct {
    std::string socket;
    unsigned mode;
  } sockets[] = {
      {platform::MachineRuntimeDir() + "/hgmscheduler9s.sock", 0666},
      {platform::SessionRuntimeDir() + "/hgmscheduler9.sock", 0600},
  };
  for (const auto& socket : sockets) {
    struct stat info {};
    ASSERT_EQ(lstat(socket.socket.c_str(), &info), 0) << socket.socket;
    EXPECT_TRUE(S_ISSOCK(info.st_mode)) << socket.socket;
    EXPECT_EQ(info.st_mode & 0777, socket.mode) << socket.socket;
  }

  CSvApp second;
  EXPECT_FALSE(second.InitInstance({"hgmSche", "/v"}));
  second.ExitInstance(0);
  user.ExitInstance(0);
  system.ExitInstance(0);
  EXPECT_EQ(platform::FindWindow(kSystemSchedulerClass), platform::HWND{0});
  EXPECT_FALSE(std::filesystem::exists(sockets[0].socket));
  EXPECT_NE(ReadIfThere(SystemLog()).find("The instance exists in this session, stop new instance."), std::string::npos);
}

// A runtime folder that is not root's alone is not used: the scheduler says so and ends with a
// failure, which a service manager restarts. What another user made in /tmp's stand-in does not
// matter: root's folder lies in the machine's runtime folder.
TEST(SchedulerProgram, ARuntimeFolderNotRootsAloneStopsTheStartWithAFailure) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root; this test runs as uid " << geteuid();
  const std::string saved = platform::StateRoot();
  const std::string root = hgtest::MakeTempDir("squatted-root");
  setenv("HARROWGLEAM_ROOT", root.c_str(), 1);
  const std::string squatted = root + "/machine-run/root";
  std::filesystem::create_directories(squatted);
  std::filesystem::create_directories(root + "/run/harrowgleam-0");
  std::filesystem::permissions(root + "/run", std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  for (const std::string& folder : {squatted, root + "/run/harrowgleam-0"}) {
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  }
  platform::ProcessStartInfo info;
  info.commandLine = platform::QuoteArgument(hgtest::BinPath("hgmSche")) + " -v";
  info.pipeOutput = info.pipeErrors = true;
  auto scheduler = platform::Process::Start(info);
  ASSERT_TRUE(scheduler);
  std::string output, errors;
  ASSERT_TRUE(scheduler->Communicate({}, &output, &errors));
  const std::string log = ReadIfThere(SystemLog());
  setenv("HARROWGLEAM_ROOT", saved.c_str(), 1);
  EXPECT_EQ(scheduler->ExitCode(), platform::DWORD{kStartRefusedExitCode});
  EXPECT_NE(errors.find("The runtime folder " + squatted + " cannot be used (" + squatted + " belongs to uid 65534"),
            std::string::npos)
      << errors;
  EXPECT_NE(log.find(squatted + " belongs to uid 65534"), std::string::npos) << log;
  EXPECT_TRUE(std::filesystem::is_empty(squatted));
}

// The program itself: which scheduler each command line starts, one instance per mode beside
// the other mode's, and a schedule file that cannot be loaded.
TEST(SchedulerProgram, CommandLinesStartTheirMode) {
  struct Case {
    const char* arguments;
    bool systemMode;
    const char* startLine;
  };
  const Case cases[] = {
      {"/V", true, "System Scheduler - Start Service Scheduler in "},
      {"-v -s", true, "System Scheduler - Start Service Scheduler in "},
      {"-s", false, "User Scheduler - Start Auto Scheduler in "},
  };
  for (const Case& c : cases) {
    const std::string log = c.systemMode ? SystemLog() : UserLog();
    std::filesystem::remove(log);
    Scheduler scheduler(c.arguments);
    EXPECT_TRUE(WaitUntil([&] { return ReadIfThere(log).find(c.startLine) != std::string::npos; })) << c.arguments;
    EXPECT_TRUE(scheduler.Running()) << c.arguments;
    EXPECT_EQ(scheduler.Stop(), 0u) << c.arguments;
  }
  // A word that is no switch starts neither scheduler.
  Scheduler refused("x -v");
  EXPECT_EQ(refused.WaitForExit(), 2u);
}

TEST(SchedulerProgram, ASecondUserSchedulerEndsWhileTheSystemSchedulerRunsBeside) {
  std::filesystem::remove(UserLog());
  Scheduler user("-s");
  Scheduler system("-v");
  ASSERT_TRUE(WaitUntil([] { return platform::FindWindow(kUserSchedulerClass) != 0; }));
  ASSERT_TRUE(WaitUntil([] { return platform::FindWindow(kSystemSchedulerClass) != 0; }));

  Scheduler second("");
  EXPECT_EQ(second.WaitForExit(), 0u);
  const std::string text = hgtest::ReadFile(UserLog());
  EXPECT_TRUE(text.ends_with("User Scheduler - The instance exists in this session, stop new instance.\r\n")) << text;
  EXPECT_TRUE(user.Running());
  EXPECT_TRUE(system.Running());
}

TEST(SchedulerProgram, OfTwoStartedAtOnceOneEndsAsTheSecond) {
  Scheduler first("-s");
  Scheduler second("-s");
  ASSERT_TRUE(WaitUntil([&] { return !first.Running() || !second.Running(); }));
  EXPECT_NE(first.Running(), second.Running());
  EXPECT_NE(platform::FindWindow(kUserSchedulerClass), platform::HWND{0});
}

TEST(SchedulerProgram, ADamagedScheduleFileIsKeptAsideAndLogged) {
  const std::string schedule = UserSchedule();
  std::filesystem::remove(schedule + ".bad");
  hgtest::WriteFile(schedule, std::string("\x00\x01garbage\xff[", 12));
  Scheduler scheduler("");
  EXPECT_TRUE(WaitUntil([] { return ReadIfThere(UserLog()).find("cannot be loaded, kept as") != std::string::npos; }));
  scheduler.Stop();
  EXPECT_FALSE(std::filesystem::exists(schedule));
  EXPECT_EQ(hgtest::ReadFile(schedule + ".bad"), std::string("\x00\x01garbage\xff[", 12));
}

// A pipe in the schedule's place, or counts no schedule reaches: the scheduler starts and runs,
// and the file is reported and kept aside.
TEST(SchedulerProgram, APipeOrAHugeCountAsScheduleFileIsReportedAndTheSchedulerRuns) {
  const std::string schedule = UserSchedule();
  for (const bool pipe : {true, false}) {
    std::filesystem::remove(schedule);
    std::filesystem::remove(schedule + ".bad");
    std::filesystem::remove(UserLog());
    if (pipe) {
      ASSERT_EQ(mkfifo(schedule.c_str(), 0600), 0);
    } else {
      hgtest::WriteFile(schedule, "[Scheduler Info]\r\nVersion=3500\r\nCount=2000000000\r\n");
    }
    Scheduler scheduler("");
    EXPECT_TRUE(WaitUntil([] { return ReadIfThere(UserLog()).find("cannot be loaded, kept as") != std::string::npos; }))
        << pipe;
    EXPECT_TRUE(scheduler.Running()) << pipe;
    EXPECT_EQ(scheduler.Stop(), 0u) << pipe;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(schedule + ".bad"))) << pipe;
  }
}

// The user scheduler under a state root keeps its data inside it, whatever HOME says.
TEST(SchedulerProgram, UnderAStateRootTheSchedulerNeverReadsTheHomesDocuments) {
  const std::string decoy = platform::StateRoot() + "/decoy-home";
  const std::string decoySchedule = decoy + "/Documents/Harrowgleam 9/main9.bsl";
  std::filesystem::create_directories(std::filesystem::path(decoySchedule).parent_path());
  hgtest::WriteFile(decoySchedule, "[Scheduler Info]\r\nVersion=9999\r\n");
  const std::string home = std::getenv("HOME");
  const std::string configHome = std::getenv("XDG_CONFIG_HOME");
  setenv("HOME", decoy.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (decoy + "/.config").c_str(), 1);
  std::filesystem::remove(UserLog());
  {
    Scheduler scheduler("");
    EXPECT_TRUE(WaitUntil([] { return ReadIfThere(UserLog()).find("Start Scheduler in ") != std::string::npos; }));
    EXPECT_EQ(scheduler.Stop(), 0u);
  }
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
  EXPECT_TRUE(UserLog().starts_with(platform::StateRoot() + "/home/"));
  EXPECT_EQ(hgtest::ReadFile(decoySchedule), "[Scheduler Info]\r\nVersion=9999\r\n");
  std::size_t decoyEntries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(decoy)) ++decoyEntries;
  EXPECT_EQ(decoyEntries, 3u);  // Documents, its "Harrowgleam 9" and the schedule: nothing added
}

}  // namespace
}  // namespace hgmsche
