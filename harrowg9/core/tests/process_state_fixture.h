/*
 * Gives each test fresh process-wide state: the mode flags are cleared before and after, while
 * folders, program name and log path are set anew beforehand.
 */
#pragma once
// Process-wide values back to a plain interactive process with its log in a fresh folder.
#include <gtest/gtest.h>

#include <string>

#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"

namespace harrowg9 {

class ProcessStateTest : public testing::Test {
 protected:
  void SetUp() override {
    ServiceChildFlag = 0;
    UnattendedFlag = 0;
    ShutdownWhenDoneFlag = 0;
    RunFailureFlag = 0;
    ProgramFileName = "Harrowg9";
    folder_ = hgtest::MakeTempDir("process");
    ProgramFolder = platform::ToWindowsPath(folder_);
    SetProcessFolder(ProcessFolder::LogFolderPath, platform::ToWindowsPath(folder_ + "/logs"));
    hgtest::WriteFile(folder_ + "/logs/.keep", "");
    // Has to come last: the log path is fixed here from the mode and folder set above, so a test
    // that changes either calls this again.
    InitProgramLog();
  }
  void TearDown() override {
    ServiceChildFlag = 0;
    UnattendedFlag = 0;
    ShutdownWhenDoneFlag = 0;
    RunFailureFlag = 0;
  }

  std::string LogText() const { return hgtest::ReadFile(folder_ + "/logs/Harrowg9.log"); }

  std::string folder_;
};

}  // namespace harrowg9
