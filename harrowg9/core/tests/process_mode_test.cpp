// The three process modes and what each decides; the folder values the path macros share.
#include <gtest/gtest.h>

#include "common/path_macros.h"
#include "harrowg9/core/process_mode.h"
#include "harrowg9/core/process_state.h"

namespace harrowg9 {

TEST(ProcessModeTest, EachModeHasItsWindowClassAndLog) {
  struct Case {
    bool serviceChild, unattended;
    ProcessMode mode;
    const char* windowClass;
    const char* logName;
    const char* prefix;
  };
  const Case cases[] = {
      {false, false, ProcessMode::Interactive, "Harrowgleam9", "Harrowg9.log", "User Harrowgleam - "},
      {false, true, ProcessMode::Unattended, "Harrowgleam9", "Harrowg9.log", "User Harrowgleam - "},
      {true, false, ProcessMode::ServiceChild, "Harrowgleam9S", "Harrowg9s.log", "System Harrowgleam - "},
      {true, true, ProcessMode::ServiceChild, "Harrowgleam9S", "Harrowg9s.log", "System Harrowgleam - "},
  };
  for (const Case& c : cases) {
    const ProcessMode mode = ProcessModeOf(c.serviceChild, c.unattended);
    EXPECT_EQ(mode, c.mode);
    EXPECT_STREQ(MainWindowClassOf(mode), c.windowClass);
    EXPECT_EQ(ProgramLogFileNameOf(mode, "Harrowg9"), c.logName);
    EXPECT_STREQ(ProgramLogPrefixOf(mode), c.prefix);
  }
  // A program file with an extension has it replaced; the folder part is dropped.
  EXPECT_EQ(ProgramLogFileNameOf(ProcessMode::Interactive, "C:\\HG9\\HARROWG9.EXE"), "HARROWG9.log");
  EXPECT_EQ(ProgramLogFileNameOf(ProcessMode::ServiceChild, "C:\\HG9\\HARROWG9.EXE"), "HARROWG9s.log");
}

TEST(ProcessFolderTest, TheTempPathIsWhatTheTempMacroNames) {
  SetProcessFolder(ProcessFolder::TempPath, "C:\\Work\\Temp");
  EXPECT_EQ(ExpandPathMacro("<Temp>\\Preview"), "C:\\Work\\Temp\\Preview");
}

}  // namespace harrowg9
