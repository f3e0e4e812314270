// One instance per desktop: the shell's open command and a second instance that finds no first
// one (two real processes handing texts over are GUI tests: an instance without a command text
// needs a display).
#include <gtest/gtest.h>

#include <string>

#include "harrowg9/core/tests/process_state_fixture.h"
#include "harrowg9/shell/dde_command.h"
#include "harrowg9/shell/single_instance.h"
#include "platform/base/path_map.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {

TEST(DdeCommandTest, CommandAndArgument) {
  struct Case {
    const char* text;
    const char* command;
    const char* argument;
  };
  const Case cases[] = {
      {"[open(\"C:\\T\\a b.hgs\")]", "open", "C:\\T\\a b.hgs"},
      {"[OPEN(C:\\T\\a.hgz)]", "OPEN", "C:\\T\\a.hgz"},
      {"junk[print(\"C:\\x\" extra)]junk", "print", "C:\\x"},
      {"[open]", "open", ""},
  };
  for (const Case& c : cases) {
    const DdeCommand parsed = ParseDdeCommand(c.text);
    EXPECT_EQ(parsed.command, c.command) << c.text;
    EXPECT_EQ(parsed.argument, c.argument) << c.text;
  }
  EXPECT_EQ(ParseDdeCommand(MakeShellOpenCommand("C:\\T\\x.hgs")).argument, "C:\\T\\x.hgs");
}

using SecondInstanceTest = ProcessStateTest;

TEST_F(SecondInstanceTest, NoFirstInstanceLogsTheDroppedTextAndFails) {
  platform::SetRegistryKey("Brindlecot");
  platform::SetProfileName("Harrowgleam\\9.00");
  platform::WriteProfileString("Configuration", "Log Folder Path", platform::ToWindowsPath(folder_ + "/logs").c_str());
  const StartupCommandLine line = ParseStartupCommandLine("Harrowg9 /B \"C:\\T\\a.hgs\"");
  EXPECT_EQ(ForwardToFirstInstance(line, 0), 1);
  // The log shows the text's own backslashes escaped, as it shows line ends.
  EXPECT_NE(LogText().find("command text dropped: Harrowg9 /B \"C:\\\\T\\\\a.hgs\""), std::string::npos);
}

}  // namespace harrowg9
