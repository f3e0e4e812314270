// A process ended at once after SIGTERM's grace leaves no task log without its closing line, and
// no log with two: a run that closed its own log keeps it as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/task_log.h"
#include "harrowg9/core/unclosed_run_logs.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/base/string_table.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kClosingFormat = 60001;
constexpr char kClosingFormatText[] = "--- Closed - %s --- %s";
const platform::StringTableEntry kTable[] = {{kClosingFormat, sizeof kClosingFormatText - 1, kClosingFormatText}};
const bool kRegistered = platform::RegisterStringTable(kTable, 1);

int ClosingLines(const std::string& path) {
  const std::string text = hgtest::ReadFile(path);
  int count = 0;
  for (std::size_t at = text.find("--- Closed - "); at != std::string::npos; at = text.find("--- Closed - ", at + 1))
    ++count;
  return count;
}

}  // namespace

TEST(UnclosedRunLogs, TheForcedEndClosesOnlyTheLogsOfRunsStillGoing) {
  ASSERT_TRUE(kRegistered);
  const std::string folder = hgtest::MakeTempDir("unclosed");
  CLog going(platform::ToWindowsPath(folder + "/Going.log"), 0, platform::FALSE);
  CLog closed(platform::ToWindowsPath(folder + "/Closed.log"), 0, platform::FALSE);
  CLog ended(platform::ToWindowsPath(folder + "/Ended.log"), 0, platform::FALSE);
  const UnclosedRunLog goingListed(&going, kClosingFormat, "Operation canceled");
  const UnclosedRunLog closedListed(&closed, kClosingFormat, "Operation canceled");
  {
    const UnclosedRunLog endedListed(&ended, kClosingFormat, "Operation canceled");
  }
  ASSERT_TRUE(ClaimRunLogClosing(&closed));
  closed.WriteStampedLine("--- Closed - by the run --- ");

  CloseUnclosedRunLogs();
  CloseUnclosedRunLogs();

  EXPECT_EQ(ClosingLines(folder + "/Going.log"), 1);
  EXPECT_NE(hgtest::ReadFile(folder + "/Going.log").find("--- Closed - Operation canceled --- "), std::string::npos);
  EXPECT_EQ(ClosingLines(folder + "/Closed.log"), 1);
  EXPECT_FALSE(std::filesystem::exists(folder + "/Ended.log"));
  // The run that comes to its own end afterwards writes no second closing line.
  EXPECT_FALSE(ClaimRunLogClosing(&going));
}

}  // namespace harrowg9
