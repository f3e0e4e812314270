/*
 * Checks that RunHiddenProcess runs a command in the folder it is given and reports whether the
 * program started.
 */
#include "common/hidden_process.h"

#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

TEST(HiddenProcess, StartsInTheFolderWithoutWaiting) {
  const std::string dir = hgtest::MakeTempDir("hidden");
  ASSERT_TRUE(RunHiddenProcess("touch started", dir));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The call may return before the program has run, so the marker file gets up to ten seconds to
  // appear.
  while (!std::filesystem::exists(dir + "/started") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_TRUE(std::filesystem::exists(dir + "/started"));
}

TEST(HiddenProcess, AMissingProgramIsNotStarted) {
  EXPECT_FALSE(RunHiddenProcess("no-such-program-here", ""));
}

}  // namespace
