// The program log's lines, its place per mode and its size cap.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harrowg9/core/program_log.h"
#include "harrowg9/core/tests/process_state_fixture.h"
#include "platform/base/locale.h"
#include "platform/base/state_root.h"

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

  // A service child runs as its user: its log is a file of its own in that user's log folder,
  // never beside the program, where only root may write.
  ServiceChildFlag = 1;
  InitProgramLog();
  WriteProgramLog("Starts");
  const std::string serviceLog = folder_ + "/logs/Harrowg9s.log";
  EXPECT_EQ(ProgramLogPath(), platform::ToWindowsPath(serviceLog));
  EXPECT_NE(hgtest::ReadFile(serviceLog).find("System Harrowgleam - Starts"), std::string::npos);
  EXPECT_EQ(LogText().find("System Harrowgleam"), std::string::npos);
}

TEST_F(ProgramLogTest, WithoutALogFolderTheLinesGoToTheUsersDataFolder) {
  SetProcessFolder(ProcessFolder::LogFolderPath, "");
  InitProgramLog();
  WriteProgramLog("Fails to locate system folder");
  EXPECT_NE(hgtest::ReadFile(platform::UserDataDir() + "/Harrowg9.log").find("Fails to locate system folder"),
            std::string::npos);
}

TEST_F(ProgramLogTest, ALogFolderTheUserRemovedIsMadeAgain) {
  std::filesystem::remove_all(folder_ + "/logs");
  InitProgramLog();
  WriteProgramLog("Starts");
  EXPECT_NE(LogText().find("User Harrowgleam - Starts"), std::string::npos);
}

TEST_F(ProgramLogTest, ControlCharactersCannotStartALineOfTheirOwn) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"C:\\T\\a.hgs\n01/01/24 10:00 User Harrowgleam - Forged",
       "C:\\\\T\\\\a.hgs\\n01/01/24 10:00 User Harrowgleam - Forged"},
      // A name's own backslash and "n" read otherwise than an escaped line end.
      {"/T/x\\nY", "/T/x\\\\nY"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      // The line ends of Unicode: NEL, the line and the paragraph separator.
      {"a\xc2\x85" "b\xe2\x80\xa8" "c\xe2\x80\xa9" "d", "a\\u0085b\\u2028c\\u2029d"},
      {"\x1b[2Jbell\x07" "del\x7f", "\\x1B[2Jbell\\x07del\\x7F"},
      {"100% \xc3\xa9t\xc3\xa9", "100% \xc3\xa9t\xc3\xa9"},  // text beyond ASCII stays as it is
  };
  for (const auto& c : cases) {
    WriteProgramLog(c.text);
    const std::string text = LogText();
    EXPECT_NE(text.find(std::string("User Harrowgleam - ") + c.written + "\r\n"), std::string::npos) << c.written;
  }
  EXPECT_EQ(LogText().find("\nForged"), std::string::npos);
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
