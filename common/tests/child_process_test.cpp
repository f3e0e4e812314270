#include "common/child_process.h"

#include "platform/process/command_line.h"

#include <gtest/gtest.h>

namespace {

std::string Shell(const std::string& script) { return "sh -c " + platform::QuoteArgument(script); }

TEST(ChildProcess, AFailingCommandReturnsAllItsErrorOutput) {
  CChildProcess child(platform::FALSE, platform::FALSE, platform::TRUE);
  child.SetCommandLine(Shell("head -c 100000 /dev/zero | tr '\\0' e >&2; exit 1"));
  EXPECT_EQ(child.Run(), platform::TRUE);
  EXPECT_EQ(child.GetExitCode(), 1u);
  EXPECT_EQ(child.GetErrorOutput(), std::string(100000, 'e'));
}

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

}  // namespace
