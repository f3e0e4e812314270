/*
 * Runs real shell commands through CChildProcess and checks the exit code, the captured text and
 * which streams the child gets. Each test builds the object with its stream flags, sets the
 * command line and any input, calls Run, and only then reads the results. The last test also
 * redirects this process's own standard streams, to show that the child does not inherit them.
 */
#include "common/child_process.h"

#include "platform/process/command_line.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

std::string Shell(const std::string& script) { return "sh -c " + platform::QuoteArgument(script); }

TEST(ChildProcess, AFailingCommandReturnsAllItsErrorOutput) {
  // The 100000 bytes exceed the usual 64 KB of a Linux pipe, so the test passes only if the error
  // stream is drained while the command is still running.
  CChildProcess child(platform::FALSE, platform::FALSE, platform::TRUE);
  child.SetCommandLine(Shell("head -c 100000 /dev/zero | tr '\\0' e >&2; exit 1"));
  // Run tells whether the program was started and seen through, not whether it succeeded: it is
  // TRUE here beside an exit code of 1.
  EXPECT_EQ(child.Run(), platform::TRUE);
  EXPECT_EQ(child.GetExitCode(), 1u);
  EXPECT_EQ(child.GetErrorOutput(), std::string(100000, 'e'));
}

// Error output is kept for failures only; the warning is dropped because the exit code is 0.
TEST(ChildProcess, ASucceedingCommandLeavesNoErrorText) {
  CChildProcess child(platform::FALSE, platform::FALSE, platform::TRUE);
  child.SetCommandLine(Shell("echo warning >&2; exit 0"));
  EXPECT_EQ(child.Run(), platform::TRUE);
  EXPECT_EQ(child.GetExitCode(), 0u);
  EXPECT_EQ(child.GetErrorOutput(), "");
}

TEST(ChildProcess, InputAndOutputWhenAsked) {
  CChildProcess child(platform::TRUE, platform::TRUE, platform::TRUE);
  child.SetInputText("line\n");
  child.SetCommandLine(Shell("tr a-z A-Z"));
  EXPECT_EQ(child.Run(), platform::TRUE);
  EXPECT_EQ(child.GetOutput(), "LINE\n");
}

TEST(ChildProcess, AMissingProgramIsNotStarted) {
  CChildProcess child(platform::FALSE, platform::FALSE, platform::TRUE);
  child.SetCommandLine("no-such-program-anywhere /x");
  EXPECT_EQ(child.Run(), platform::FALSE);
}

// Points one of this process's standard streams elsewhere for a scope.
class StreamSwap {
 public:
  // Takes over the replacement descriptor: after dup2 the standard stream is its only copy here,
  // and the destructor's dup2 closes that one as it puts the saved stream back.
  StreamSwap(int stream, int replacement) : stream_(stream), saved_(dup(stream)) {
    dup2(replacement, stream);
    close(replacement);
  }
  ~StreamSwap() {
    dup2(saved_, stream_);
    close(saved_);
  }

 private:
  int stream_;
  int saved_;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  // Stops at the end of the data and also at an error, which includes "nothing there yet" on a
  // non-blocking pipe.
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  return text;
}

TEST(ChildProcess, StreamsNotAskedForAreNotTheCallersOwn) {
  int input[2], output[2];
  ASSERT_EQ(pipe(input), 0);
  // Non-blocking, so that ReadAll returns at once even if some process still holds the write end.
  ASSERT_EQ(pipe2(output, O_NONBLOCK), 0);
  ASSERT_EQ(write(input[1], "caller's input\n", 15), 15);
  close(input[1]);
  CChildProcess child(platform::FALSE, platform::FALSE, platform::TRUE);
  // Anything inherited from the caller's input would be copied to the error stream, and exit code
  // 1 makes sure that the error text is kept for the check.
  child.SetCommandLine(Shell("echo to-output; cat >&2; exit 1"));
  platform::BOOL ran = platform::FALSE;
  {
    // Text still buffered for stdout would otherwise be flushed into the pipe and be taken for the
    // child's output.
    std::fflush(stdout);
    StreamSwap in(0, input[0]);
    StreamSwap out(1, output[1]);
    ran = child.Run();
  }
  EXPECT_EQ(ran, platform::TRUE);
  EXPECT_EQ(child.GetErrorOutput(), "");  // its input was empty
  EXPECT_EQ(ReadAll(output[0]), "");      // and its output went nowhere
  close(output[0]);
}

}  // namespace
