// The program log's lines, its place per mode and its size cap.
#include <gtest/gtest.h>

#include <string>

#include "harrowg9/core/program_log.h"
#include "harrowg9/core/tests/process_state_fixture.h"
#include "platform/base/locale.h"

namespace harrowg9 {

using ProgramLogTest = ProcessStateTest;

TEST_F(ProgramLogTest, LineIsDateTimePrefixAndTextAsItStands) {
  platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
  platform::SYSTEMTIME at;
  at.wYear = 2024;
  at.wMonth = 3;
  at.wDay = 7;
  at.wHour = 14;
  at.wMinute = 5;
  at.wSecond = 59;
  const std::string stamp = platform::FormatDate(at, platform::DATE_SHORTDATE) + " " +
                            platform::FormatTime(at, platform::TIME_NOSECONDS) + " ";
  EXPECT_EQ(stamp.find("59"), std::string::npos);  // no seconds
  EXPECT_EQ(FormatProgramLogLine(at, ProcessMode::Unattended, "100% done %s"),
            stamp + "User Harrowgleam - 100% done %s\r\n");
  EXPECT_EQ(FormatProgramLogLine(at, ProcessMode::ServiceChild, {}), stamp + "System Harrowgleam - \r\n");
  platform::ResetUserLocaleProfile();
}

TEST_F(ProgramLogTest, LinesAppendToTheLogOfTheMode) {
  WriteProgramLog("Starts");
  WriteProgramLog();
  const std::string text = LogText();
  EXPECT_NE(text.find("User Harrowgleam - Starts\r\n"), std::string::npos);
  EXPECT_NE(text.rfind("User Harrowgleam - \r\n"), std::string::npos);

  // A service child's log lies beside the program, though a log folder is set.
  ServiceChildFlag = 1;
  InitProgramLog();
  WriteProgramLog("Starts");
  EXPECT_EQ(ProgramLogPath(), ProgramFolder + "\\Harrowg9s.log");
  EXPECT_NE(hgtest::ReadFile(folder_ + "/Harrowg9s.log").find("System Harrowgleam - Starts"), std::string::npos);
}

TEST_F(ProgramLogTest, LogPastTheCapStartsAfreshAtTheNextStart) {
  const std::string path = folder_ + "/logs/Harrowg9.log";
  hgtest::WriteFile(path, std::string(kProgramLogSizeCap, 'x'));
  InitProgramLog();
  EXPECT_EQ(hgtest::ReadFile(path).size(), kProgramLogSizeCap);  // exactly at the cap: kept

  hgtest::WriteFile(path, std::string(kProgramLogSizeCap + 1, 'x'));
  InitProgramLog();
  WriteProgramLog("Starts");
  const std::string text = hgtest::ReadFile(path);
  EXPECT_EQ(text.find('x'), std::string::npos);
  EXPECT_NE(text.find("Starts"), std::string::npos);
}

}  // namespace harrowg9
