// How the command line chooses the process mode, its user and its command text; the system class.
#include <gtest/gtest.h>

#include <string>

#include "harrowg9/shell/os_version_class.h"
#include "harrowg9/shell/startup_command_line.h"
#include "platform/process/os_version.h"

namespace harrowg9 {

TEST(ProcessModeTest, CommandLineChoosesModeUserAndCommandText) {
  struct Case {
    const char* line;
    bool serviceChild;
    const char* userName;
    bool hasCommandText;
    const char* commandText;
  };
  const Case cases[] = {
      {"C:\\HG\\Harrowg9", false, "", false, ""},
      // Only " /S" and a user: a service child without a command text (interactive).
      {"C:\\HG\\Harrowg9 /S ann", true, "ann", false, ""},
      {"C:\\HG\\Harrowg9 /B \"C:\\T\\a.hgs\" /S ann", true, "ann", true, "C:\\HG\\Harrowg9 /B \"C:\\T\\a.hgs\" /S ann"},
      // "/b" anywhere, also inside a path, makes the whole line the command text.
      {"C:\\HG\\Harrowg9 \"C:/b/x.hgs\"", false, "", true, "C:\\HG\\Harrowg9 \"C:/b/x.hgs\""},
      {"C:\\HG\\Harrowg9 /d \"C:\\T\\a.hgs\"", false, "", true, "C:\\HG\\Harrowg9 /d \"C:\\T\\a.hgs\""},
      // A file alone: the command text is the file.
      {"C:\\HG\\Harrowg9 \"C:\\T\\a b.hgz\"", false, "", true, "C:\\T\\a b.hgz"},
      {"C:\\HG\\Harrowg9 /Quit", false, "", true, "C:\\HG\\Harrowg9 /Quit"},
  };
  for (const Case& c : cases) {
    const StartupCommandLine parsed = ParseStartupCommandLine(c.line);
    EXPECT_EQ(parsed.serviceChild, c.serviceChild) << c.line;
    EXPECT_EQ(parsed.userName, c.userName) << c.line;
    EXPECT_EQ(parsed.hasCommandText, c.hasCommandText) << c.line;
    EXPECT_EQ(parsed.commandText, c.commandText) << c.line;
  }
}

TEST(ProcessModeTest, UserNameLongerThanItsFieldIsRefused) {
  const std::string fits(259, 'u');
  const StartupCommandLine kept = ParseStartupCommandLine("Harrowg9 /S " + fits);
  EXPECT_FALSE(kept.userNameTooLong);
  EXPECT_EQ(kept.userName, fits);
  const StartupCommandLine refused = ParseStartupCommandLine("Harrowg9 /S " + fits + "u");
  EXPECT_TRUE(refused.serviceChild);
  EXPECT_TRUE(refused.userNameTooLong);
  EXPECT_TRUE(refused.userName.empty());
}

TEST(ProcessModeTest, OsVersionClasses) {
  using platform::VER_PLATFORM_WIN32_NT;
  using platform::VER_PLATFORM_WIN32_WINDOWS;
  EXPECT_EQ(OsVersionClassOf(VER_PLATFORM_WIN32_WINDOWS, 4, 0), 1);
  EXPECT_EQ(OsVersionClassOf(VER_PLATFORM_WIN32_WINDOWS, 4, 10), 2);
  EXPECT_EQ(OsVersionClassOf(VER_PLATFORM_WIN32_NT, 4, 0), 0);
  EXPECT_EQ(OsVersionClassOf(VER_PLATFORM_WIN32_NT, 5, 0), 3);
  EXPECT_EQ(OsVersionClassOf(VER_PLATFORM_WIN32_NT, 5, 1), 4);
  EXPECT_EQ(OsVersionClassOf(VER_PLATFORM_WIN32_NT, 5, 2), 5);
  EXPECT_EQ(OsVersionClassOf(VER_PLATFORM_WIN32_NT, 5, 3), 0);
  EXPECT_EQ(OsVersionClassOf(VER_PLATFORM_WIN32_NT, 6, 3), 6);
  EXPECT_EQ(OsVersionClassOf(VER_PLATFORM_WIN32_NT, 7, 0), 0);
  EXPECT_EQ(GetOsVersionClass(), 6);  // what this platform reports
}

TEST(StartupCommandLineTest, ArgumentsFromAShellBecomeTheDesignedCommandText) {
  const struct {
    const char* argument;
    const char* expectedTail;
  } cases[] = {
      {"\"C:\\Tasks\\Daily.hgs\"", " /B \"C:\\Tasks\\Daily.hgs\""},
      {"/home/ann/My Tasks/Daily.hgs", " /B \"C:\\home\\ann\\My Tasks\\Daily.hgs\""},
      {"C:\\Tasks\\Daily.hgs", " /B \"C:\\Tasks\\Daily.hgs\""},
  };
  for (const auto& c : cases) {
    char program[] = "Harrowg9";
    char backup[] = "/B";
    std::string argument = c.argument;
    char* argv[] = {program, backup, argument.data(), nullptr};
    const std::string line = StartupCommandLineText(3, argv);
    EXPECT_TRUE(line.ends_with(c.expectedTail)) << line;
  }
}

}  // namespace harrowg9
