// How the command line chooses the process mode, its user and its command text; the system class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(ProcessModeTest, AFileTheDesktopOpensIsNoCommandText) {
  for (const char* line : {"C:\\HG\\Harrowg9 /open \"C:\\T\\a b.hgs\"", "C:\\HG\\Harrowg9 /OPEN \"C:\\T\\a b.hgs\""}) {
    const StartupCommandLine parsed = ParseStartupCommandLine(line);
    EXPECT_TRUE(parsed.desktopOpen) << line;
    EXPECT_EQ(parsed.fileName, "C:\\T\\a b.hgs") << line;
    EXPECT_FALSE(parsed.hasCommandText) << line;
  }
  // The switches of a command text still make the whole line one.
  const StartupCommandLine backup = ParseStartupCommandLine("C:\\HG\\Harrowg9 /open /B \"C:\\T\\a.hgs\"");
  EXPECT_FALSE(backup.desktopOpen);
  EXPECT_TRUE(backup.hasCommandText);
}

// Every argument from a shell that is no switch reaches the grammar quoted, whatever its form;
// the task runner finds a relative one in the Script Folder Path.
TEST(StartupCommandLineTest, ArgumentsFromAShellBecomeTheDesignedCommandText) {
  const struct {
    std::vector<std::string> arguments;
    const char* expectedTail;
  } cases[] = {
      {{"/B", "\"C:\\Tasks\\Daily.hgs\""}, " /B \"C:\\Tasks\\Daily.hgs\""},
      {{"/B", "/home/ann/My Tasks/Daily.hgs"}, " /B \"C:\\home\\ann\\My Tasks\\Daily.hgs\""},
      {{"/B", "C:\\Tasks\\Daily.hgs"}, " /B \"C:\\Tasks\\Daily.hgs\""},
      {{"/B", "Daily.hgs"}, " /B \"Daily.hgs\""},
      {{"/B", "C:rel.hgs"}, " /B \"C:rel.hgs\""},
      {{"/B", "..\\x.hgs"}, " /B \"..\\x.hgs\""},
      {{"/B", "Daily.hgs", "Weekly.hgs"}, " /B \"Daily.hgs\" \"Weekly.hgs\""},
      // A relative path with folders means the current folder, as in any shell; "/d" inside it
      // is no switch.
      {{"/D", "sub dir/x.hgs"}, "\\sub dir\\x.hgs\""},
      {{"/B", "r/data/Scripts/S.hgs"}, "\\r\\data\\Scripts\\S.hgs\""},
      {{"Daily.hgs"}, " \"Daily.hgs\""},
      {{"/B", "Daily.hgs", "/S", "John Smith"}, " /B \"Daily.hgs\" /S John Smith"},
      {{"/open", "/home/ann/x.hgz"}, " /open \"C:\\home\\ann\\x.hgz\""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> storage = c.arguments;
    storage.insert(storage.begin(), "Harrowg9");
    std::vector<char*> argv;
    for (std::string& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string line = StartupCommandLineText(static_cast<int>(storage.size()), argv.data());
    EXPECT_TRUE(line.ends_with(c.expectedTail)) << line;
  }
}

TEST(StartupCommandLineTest, AnUnknownSwitchIsNamed) {
  const struct {
    const char* line;
    const char* unknown;
  } cases[] = {
      {"Harrowg9 /B \"Daily.hgs\" /X", "/X"},
      {"Harrowg9 /X", "/X"},
      {"Harrowg9 --bogus \"Daily.hgs\"", "--bogus"},
      {"Harrowg9 -v /B", "-v"},
      {"Harrowg9 /b \"Daily.hgs\" /d", ""},
      {"Harrowg9 /Quit", ""},
      {"Harrowg9 /open \"C:\\x.hgz\"", ""},
      {"Harrowg9 /B \"Daily.hgs\" /S /X", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStartupCommandLine(c.line).unknownSwitch, c.unknown) << c.line;
}

}  // namespace harrowg9
