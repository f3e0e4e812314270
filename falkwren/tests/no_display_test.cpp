// The server in a host without the window front end: nothing loads the window library, a burn
// meant to be shown runs hidden, the dialogs answer as if cancelled, and the host's log says so.
#include <gtest/gtest.h>
#include <hgtest/test_root.h>

#include <mutex>

#include "platform/base/path_map.h"
#include "platform/disc/media_types.h"
#include "platform/ui/host_log.h"
#include "server_test_support.h"

namespace {

// Swaps the host log sink for one that collects lines in lines_, and keeps the former sink so
// TearDown can put it back. The sink captures this, so it must be gone before the fixture is
// destroyed.
class NoDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    falkwren_test::RegisterServer();
    previous_ = platform::SetHostLogSink([this](const std::string& line) {
      std::lock_guard lock(lock_);
      lines_.push_back(line);
    });
  }
  void TearDown() override { platform::SetHostLogSink(previous_); }
  std::vector<std::string> Lines() {
    // Returns a copy made under the lock, so a test can index the lines while the sink may still
    // be appending.
    std::lock_guard lock(lock_);
    return lines_;
  }

  platform::LogSink previous_;
  std::mutex lock_;
  std::vector<std::string> lines_;
};

// Looks for the library among the files mapped into this process, so it is found however it was
// loaded; this needs Linux's /proc.
bool WindowLibraryLoaded() {
  return hgtest::ReadFile("/proc/self/maps").find("falkwren_gui.so") != std::string::npos;
}

TEST_F(NoDisplayTest, AShownBurnRunsHiddenAndTheLogSaysSoOnce) {
  if (!hgtest::HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
  std::string mediaFile;
  falkwren_test::DeclareRecorder('E', platform::kMediaCdR, 0, &mediaFile);
  const std::string root = hgtest::MakeTempDir("src");
  hgtest::WriteFile(root + "/a.txt", "a\n");
  // Each path ends with a NUL and one more NUL ends the list, so a single file needs two.
  std::string list = platform::ToWindowsPath(root + "/a.txt") + '\0' + '\0';
  for (int burn = 0; burn < 2; ++burn) {
    BurnRequest request;
    request.operation = kBurnDialog;
    request.discFolder = "One";
    request.sourceList = list.c_str();
    falkwren_test::Execute(request);
    EXPECT_EQ(request.result, 1);
    EXPECT_EQ(request.burned, 1);
  }
  // Two burns give one line in total, so the notice is not repeated for each request.
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_NE(Lines()[0].find("no display"), std::string::npos) << Lines()[0];
  EXPECT_FALSE(WindowLibraryLoaded());
}

TEST_F(NoDisplayTest, DialogsAnswerAsCancelledAndAreLogged) {
  falkwren_test::DeclareRecorder('E', platform::kMediaCdRw);
  struct Case {
    BurnOperation operation;
    const char* dialog;
  };
  for (const Case& c : {Case{kBurnEraseDialog, "\"Erase CD/DVD\""}, Case{kBurnDiscFullPrompt, "\"Harrowgleam\""},
                        Case{kBurnDeviceInformation, "\"CD/DVD Drive and Disc"}}) {
    BurnRequest request;
    request.operation = c.operation;
    request.recorderIndex = 2;
    // 2 and 7 are markers. A cancelled dialog leaves both fields alone, except that the disc-full
    // prompt answers 0 in result.
    request.result = 7;
    falkwren_test::Execute(request);
    EXPECT_EQ(request.recorderIndex, 2) << c.dialog;
    EXPECT_EQ(request.result, c.operation == kBurnDiscFullPrompt ? 0 : 7) << c.dialog;
    EXPECT_NE(Lines().back().find(c.dialog), std::string::npos) << Lines().back();
    EXPECT_NE(Lines().back().find("answered as cancelled"), std::string::npos) << Lines().back();
  }
  EXPECT_FALSE(WindowLibraryLoaded());
}

}  // namespace
