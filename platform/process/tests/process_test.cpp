/*
 * Starts real child processes and checks what passes between them and the parent: streams, command
 * line, working folder, exit code, user, limits and descriptors. Most tests fill a
 * ProcessStartInfo, start it, then either exchange data through Communicate or wait, and only then
 * read the exit code or output. The children are the helper program with its modes, or sh and awk
 * where the system's own view of the process is wanted. Tests that need another user depend on
 * running as root.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/process/command_line.h"
#include "platform/process/process.h"
#include "platform/process/program_map.h"

using namespace platform;

namespace {

// Long enough for a loaded machine; only reached when something is broken.
constexpr DWORD kPatience = 10000;

// Only the program path is quoted. The arguments are appended as they stand, so a test controls
// their exact spelling, blanks included.
std::string Child(const std::string& arguments) {
  return QuoteArgument(hgtest::BinPath("process_test_child")) + " " + arguments;
}

// 100000 bytes exceed the usual 64 KiB of a Linux pipe, so the child can finish only if its errors
// are read while it runs.
TEST(Process, CapturesAllErrorOutputOfAFailingChild) {
  ProcessStartInfo info;
  info.commandLine = Child("errors 100000 1");
  info.pipeErrors = true;
  info.hidden = true;
  auto child = Process::Start(info);
  ASSERT_TRUE(child) << GetLastError();
  std::string errors;
  ASSERT_TRUE(child->Communicate({}, nullptr, &errors));
  EXPECT_EQ(child->ExitCode(), 1u);
  ASSERT_EQ(errors.size(), 100000u);
  EXPECT_EQ(errors.substr(0, 3), "abc");
  // The child writes the alphabet in a cycle; the last index is 99999, and 99999 % 26 is 3, so the
  // last byte is 'd'.
  EXPECT_EQ(errors.back(), 'a' + 99999 % 26);
}

TEST(Process, InputReachesOutputInTheWorkingFolder) {
  const std::string folder = hgtest::MakeTempDir("work");
  ProcessStartInfo info;
  info.commandLine = Child("echo");
  info.workingFolder = ToWindowsPath(folder);
  info.pipeInput = info.pipeOutput = true;
  auto child = Process::Start(info);
  ASSERT_TRUE(child) << GetLastError();
  // More than a pipe holds, so writing and reading must go on together.
  std::string input(300000, 'z');
  // The input ends without a newline, so an added or dropped one at the end would show in the
  // comparison.
  input += "\nend";
  std::string output;
  ASSERT_TRUE(child->Communicate(input, &output, nullptr));
  EXPECT_EQ(child->ExitCode(), 0u);
  EXPECT_EQ(output, "cwd=" + folder + "\n" + input);
}

TEST(Process, WaitTimesOutAndTerminateGivesItsExitCode) {
  ProcessStartInfo info;
  info.commandLine = Child("read-input");
  // Nothing is written to this pipe, and it stays open, so the child blocks in its read and the 20
  // ms wait has to time out.
  info.pipeInput = true;
  auto child = Process::Start(info);
  ASSERT_TRUE(child) << GetLastError();
  EXPECT_EQ(WaitForSingleObject(child.get(), 20), WAIT_TIMEOUT);
  EXPECT_EQ(child->ExitCode(), STILL_ACTIVE);
  EXPECT_TRUE(child->Terminate(7));
  EXPECT_EQ(WaitForSingleObject(child.get(), kPatience), WAIT_OBJECT_0);
  EXPECT_EQ(child->ExitCode(), 7u);
  EXPECT_FALSE(child->Terminate(8));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Splitting the line and joining it again would lose the doubled blanks, so equality shows that
// the text itself reaches the child.
TEST(Process, ChildSeesTheExactCommandLine) {
  // Doubled blanks and quotes are kept: command texts are searched as written.
  const std::string line = Child(R"(command-line  /B "C:\My Tasks\a.hgs"   /S ann)");
  ProcessStartInfo info;
  info.commandLine = line;
  info.pipeOutput = true;
  auto child = Process::Start(info);
  ASSERT_TRUE(child) << GetLastError();
  std::string output;
  ASSERT_TRUE(child->Communicate({}, &output, nullptr));
  EXPECT_EQ(output, line);
}

TEST(Process, AskedToCloseItEndsBySignal) {
  ProcessStartInfo info;
  info.commandLine = Child("read-input");
  info.pipeInput = true;
  auto child = Process::Start(info);
  ASSERT_TRUE(child) << GetLastError();
  // Zero means no signal has ended the child, which is also the answer while it runs.
  EXPECT_EQ(child->TerminationSignal(), 0);
  EXPECT_TRUE(child->AskToClose());
  EXPECT_EQ(WaitForSingleObject(child.get(), kPatience), WAIT_OBJECT_0);
  EXPECT_EQ(child->TerminationSignal(), SIGTERM);
  // An end by signal is reported the way shells do it: 128 plus the signal number, 143 for
  // SIGTERM.
  EXPECT_EQ(child->ExitCode(), 128u + SIGTERM);
  EXPECT_FALSE(child->AskToClose());
}

// Root starts a process as another user: that user's ids, groups and home, never root's.
TEST(Process, RunsAsAnotherUser) {
  UserIdentity unknown;
  EXPECT_FALSE(LookUpUserIdentity("no-such-user-hg9", unknown));
  EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
  UserIdentity nobody;
  ASSERT_TRUE(LookUpUserIdentity("nobody", nobody));
  ProcessStartInfo info;
  info.commandLine = R"(sh -c "id -u; id -g; id -G; echo $HOME $USER $LOGNAME ${XDG_RUNTIME_DIR:-none}")";
  info.pipeOutput = true;
  info.runAs = nobody;
  // Set in the parent on purpose: the child printing "none" then proves that the variable was
  // taken out of its environment.
  setenv("XDG_RUNTIME_DIR", hgtest::Root().c_str(), 1);
  auto child = Process::Start(info);
  // The start is tried before this check, so a run without root still verifies that it is refused
  // with the right error.
  if (geteuid() != 0) {
    EXPECT_FALSE(child);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    GTEST_SKIP() << "only root may start a process as another user";
  }
  ASSERT_TRUE(child) << GetLastError();
  std::string output;
  ASSERT_TRUE(child->Communicate({}, &output, nullptr));
  // id -G prints the group ids on one line with single blanks between them, so the expected text
  // is joined the same way and in the order of the identity's list.
  std::string groups;
  for (const gid_t gid : nobody.groups) groups += (groups.empty() ? "" : " ") + std::to_string(gid);
  EXPECT_EQ(output, std::to_string(nobody.uid) + "\n" + std::to_string(nobody.gid) + "\n" + groups + "\n" +
                        nobody.home + " nobody nobody none\n");
}

// A process started for another user runs under the limits given for it, not under ours;
// limits that cannot be set fail the start.
TEST(Process, RunsUnderTheLimitsGivenForTheUser) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may start a process as another user";
  UserIdentity nobody;
  ASSERT_TRUE(LookUpUserIdentity("nobody", nobody));
  ProcessStartInfo info;
  // The fields are counted from the end because the limit names differ in their number of words;
  // before the unit column stand the soft and the hard value. The kernel lists processes ahead of
  // open files, hence "50 60" first although NOFILE is given first.
  info.commandLine = R"(awk "/Max (processes|open files)/ { print $(NF-2), $(NF-1) }" /proc/self/limits)";
  info.pipeOutput = true;
  info.runAs = nobody;
  info.limits = {{RLIMIT_NOFILE, 100, 200}, {RLIMIT_NPROC, 50, 60}};
  auto child = Process::Start(info);
  ASSERT_TRUE(child) << GetLastError();
  std::string output;
  ASSERT_TRUE(child->Communicate({}, &output, nullptr));
  EXPECT_EQ(output, "50 60\n100 200\n");

  // A soft limit above the hard one is invalid for setrlimit, so the start must fail instead of
  // running the child with other limits.
  info.limits = {{RLIMIT_NOFILE, 300, 200}};
  EXPECT_FALSE(Process::Start(info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A child gets no descriptor of ours, not even one opened without close-on-exec. Given a log,
// its output and errors are appended there and its input is empty; a child run as another user
// (root only) finds the log made that user's.
TEST(Process, AChildGetsNoDescriptorOfOursAndItsStreamsGoToTheLogGiven) {
  const std::string dir = hgtest::MakeTempDir("child-log");
  // Opened without O_CLOEXEC so that a plain fork and exec would hand it on; the child lists its
  // descriptors' targets, and "stray" would appear among them.
  const int stray = open((dir + "/stray").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(stray, 0);
  UserIdentity nobody;
  ASSERT_TRUE(LookUpUserIdentity("nobody", nobody));
  for (const bool asNobody : {false, true}) {
    if (asNobody && geteuid() != 0) continue;
    SCOPED_TRACE(asNobody ? "as nobody" : "as ourselves");
    const std::string log = dir + (asNobody ? "/nobody.log" : "/own.log");
    // The line already in the log shows whether the child's output is appended or overwrites it.
    // The file is created by the running user, so in the second round the owner must have been
    // changed by the start.
    hgtest::WriteFile(log, "before\n");
    ProcessStartInfo info;
    info.commandLine = R"(sh -c "for f in /proc/$$/fd/*; do readlink $f; done; echo said; echo complained >&2; )"
                       R"(read line || echo no input")";
    info.outputLog = log;
    if (asNobody) info.runAs = nobody;
    auto child = Process::Start(info);
    ASSERT_TRUE(child) << GetLastError();
    ASSERT_EQ(child->Wait(kPatience), WAIT_OBJECT_0);
    const std::string written = hgtest::ReadFile(log);
    EXPECT_TRUE(written.starts_with("before\n")) << written;
    for (const char* line : {"\nsaid\n", "\ncomplained\n", "\nno input\n"})
      EXPECT_NE(written.find(line), std::string::npos) << line << " in " << written;
    EXPECT_EQ(written.find("stray"), std::string::npos) << written;
    struct stat status {};
    ASSERT_EQ(stat(log.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, asNobody ? nobody.uid : geteuid());
  }
  close(stray);
}

TEST(Process, ProgramsThatCannotStart) {
  const struct {
    std::string line;
    std::string folder;
    DWORD error;
  } cases[] = {
      {R"("C:\nowhere\missing.exe" /B)", "", ERROR_FILE_NOT_FOUND},
      {"no-such-program-hg9 -x", "", ERROR_FILE_NOT_FOUND},
      {"   ", "", ERROR_INVALID_PARAMETER},
      {Child("echo"), R"(C:\no\such\folder)", ERROR_DIRECTORY},
  };
  for (const auto& c : cases) {
    ProcessStartInfo info;
    info.commandLine = c.line;
    info.workingFolder = c.folder;
    // Cleared for each row, since two rows in succession expect the same error and a stale value
    // would pass for a fresh one.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(Process::Start(info)) << c.line;
    EXPECT_EQ(GetLastError(), c.error) << c.line;
  }
}

// The names are matched without regard to case and folder. Some map to a file of another name, as
// Uninstall.exe to setup; a program that is not found gives an empty string.
TEST(ProgramMap, FindsOurProgramsBesideTheRunningOne) {
  const std::string here = RunningProgramFolder();
  EXPECT_EQ(here + "/process_test_child", hgtest::BinPath("process_test_child"));
  const struct {
    const char* windowsName;
    std::string expected;
  } cases[] = {
      {R"(C:\Programs\HG9\HARROWG9.EXE)", here + "/Harrowg9"},
      {"hgmsche9.exe", here + "/hgmSche"},
      {"hgmSche.exe", here + "/hgmSche"},
      {"Uninstall.exe", here + "/setup"},
      {"process_test_child.exe", here + "/process_test_child"},
      {"ntbackup.exe", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveProgram(c.windowsName), c.expected) << c.windowsName;
  EXPECT_FALSE(ResolveProgram("sh").empty());
}

}  // namespace
