/*
 * Makes shutdown and keep-awake requests and compares the whole text of the log they are recorded
 * in, so a missing, extra or misplaced entry fails. The log is removed before each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"
#include "platform/base/state_root.h"
#include "platform/process/power.h"

using namespace platform;

namespace {

class Power : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps gtest from running the test body, so no shutdown is requested
    // outside a test root.
    ASSERT_TRUE(IsUnderTestRoot());
    std::filesystem::remove(PowerRequestLogPath());
  }
  static std::string Recorded() {
    return std::filesystem::exists(PowerRequestLogPath()) ? hgtest::ReadFile(PowerRequestLogPath())
                                                          : std::string();
  }
};

TEST_F(Power, ShutdownAndRebootUnderATestRootAreOnlyRecorded) {
  EXPECT_TRUE(ExitWindowsEx(EWX_SHUTDOWN, 0));
  EXPECT_TRUE(ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0));
  EXPECT_TRUE(ExitWindowsEx(EWX_POWEROFF, 0));
  EXPECT_FALSE(ExitWindowsEx(0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Recorded(), "shutdown\nreboot\nshutdown\n");
}

TEST_F(Power, KeepAwakeIsRecordedOnChangeAndReturnsThePreviousState) {
  const DWORD awake = ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED;
  EXPECT_EQ(SetThreadExecutionState(awake), ES_CONTINUOUS);
  EXPECT_EQ(SetThreadExecutionState(awake), awake);
  // Without ES_CONTINUOUS the request returns the state but does not replace it: the next call
  // still gets awake back, and no line is logged.
  EXPECT_EQ(SetThreadExecutionState(ES_SYSTEM_REQUIRED), awake);  // a one-off nudge
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), awake);
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS);
  EXPECT_EQ(Recorded(), "keep-awake system display\nkeep-awake system\nkeep-awake off\n");
}

}  // namespace
