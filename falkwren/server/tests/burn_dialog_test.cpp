/*
 * Drives burns directly through CBurnCDDlg against an emulated recorder and checks the resulting
 * disc, the request's output fields and the task log. The burn fixture declares the recorder once
 * per test, inserts media backed by image files, and builds unattended requests from files in a
 * temporary source folder. Results are read back by reopening the recorder or by running xorriso
 * on the image file. Two smaller tests cover client names and the log line on their own.
 */
#include <gtest/gtest.h>
#include <hgtest/test_root.h>

#include "falkwren/burn_messages.h"
#include "falkwren/server/burn_dialog.h"
#include "falkwren/server/disc_access.h"
#include "falkwren/server/request_log.h"
#include "platform/base/path_map.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"
#include "platform/kernel/window_target.h"
#include "records/burn_request.h"

namespace falkwren {
namespace {

using namespace platform;

// The length limit is tested on both sides: 63 characters pass, 64 do not, and an empty name fails
// too. Spaces and the listed punctuation are accepted, while either kind of slash is refused.
TEST(ClientNameTest, LengthAndCharacters) {
  struct Case {
    std::string name;
    bool valid;
  };
  for (const Case& c : {Case{std::string(63, 'a'), true}, Case{std::string(64, 'a'), false}, Case{"", false},
                        Case{"Harrowgleam", true}, Case{"A b,c-d.e:f;g_h 9", true}, Case{"a/b", false},
                        Case{"a\\b", false}})
    EXPECT_EQ(IsValidClientName(c.name), c.valid) << c.name;
}

// A progress window of the caller that keeps the lines it was sent.
class LineWindow final : public MessageTarget {
 public:
  std::vector<std::string> lines;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
    // The text is copied into a string at once, because the pointer belongs to the sender and need
    // not outlive the message.
    if (message == UM_RUN_LOG_LINE) lines.emplace_back(reinterpret_cast<const char*>(wParam));
    return 0;
  }
};

TEST(LogRequestLineTest, AppendsToTheTaskLogAndSendsToTheProgressWindow) {
  LineWindow window;
  BurnRequest request;
  request.progressWindow = window.Handle();
  // The window is set but the log path is still empty, so even the window must get nothing.
  LogRequestLine(request, "No log path", 5);
  EXPECT_TRUE(window.lines.empty());

  const std::string log = hgtest::MakeTempDir("log") + "/task.log";
  hgtest::WriteFile(log, "run line\r\n");
  request.eventLogPath = ToWindowsPath(log);
  LogRequestLine(request, "Writing to non-blank media without import", 0);
  LogRequestLine(request, "Failed to ImportFileSystem", static_cast<HRESULT>(0xC0AAB101u));
  // Existing content stays in front, each line ends in one CR LF, and code 0 adds no suffix while
  // the failing code appears as eight lower-case hex digits.
  EXPECT_EQ(hgtest::ReadFile(log), "run line\r\nWriting to non-blank media without import\r\n"
                                   "Failed to ImportFileSystem (Error Code: c0aab101)\r\n");
  EXPECT_EQ(window.lines, (std::vector<std::string>{"Writing to non-blank media without import\r\n",
                                                    "Failed to ImportFileSystem (Error Code: c0aab101)\r\n"}));
}

// The burn as a window would drive it, recorder E holding a medium of the test's choosing.
class BurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EmulatedRecorder declared;
    declared.letter = 'E';
    // Five speeds, fastest first; the speed test's expected values are picked from this list.
    declared.writeSpeedsKb = {22160, 16620, 11080, 5540, 2770};
    ASSERT_EQ(DeclareEmulatedRecorder(declared, &recorderId_), kDiscOk);
    source_ = hgtest::MakeTempDir("src");
  }
  // Each call creates a new backing file, so inserting again gives the test a fresh disc. Toc and
  // Listing read whichever file was inserted last.
  void Insert(UINT type, bool writeProtected = false) {
    mediaFile_ = hgtest::MakeTempDir("media") + "/disc.iso";
    ASSERT_EQ(DeclareEmulatedMedium(mediaFile_, {.type = type, .writeProtected = writeProtected}), kDiscOk);
    ASSERT_EQ(InsertEmulatedMedium(recorderId_, mediaFile_), kDiscOk);
  }
  // An unattended burn of the named files of the source folder into the disc root.
  BurnRequest Request(const std::vector<std::string>& names) {
    // The request holds only a pointer into list_, so the list has to be a member. A further call
    // rewrites it; an earlier request must have finished burning by then. The format is
    // NUL-terminated paths closed by one more NUL, so a single name ends in two.
    list_.clear();
    for (const std::string& name : names) list_ += ToWindowsPath(source_ + "/" + name) + '\0';
    list_ += '\0';
    BurnRequest request;
    request.operation = kBurnDialog;
    request.unattended = 1;
    request.discFolder = "";
    request.sourceList = list_.c_str();
    request.eject = 0;
    return request;
  }
  std::string Toc() { return hgtest::ShellOutput("xorriso -indev " + hgtest::ShellQuote(mediaFile_) + " -toc 2>&1"); }
  std::string Listing() { return hgtest::ShellOutput("xorriso -indev " + hgtest::ShellQuote(mediaFile_) + " -find 2>/dev/null"); }
  std::unique_ptr<Recorder> Open() {
    std::unique_ptr<Recorder> recorder;
    EXPECT_EQ(Recorder::Open(recorderId_, &recorder), kDiscOk);
    return recorder;
  }

  std::string recorderId_;
  std::string mediaFile_;
  std::string source_;
  std::string list_;
};

static int CountSessions(const std::string& toc) {
  int sessions = 0;
  // The search resumes one character past the last hit; from the same position it would find that
  // hit forever.
  for (std::size_t at = toc.find("ISO session"); at != std::string::npos; at = toc.find("ISO session", at + 1)) ++sessions;
  return sessions;
}

// A second session keeps the first one's files; a finalised disc takes no third.
TEST_F(BurnTest, SecondSessionImportsTheFirstAndFinalisedMediaRefuseAThird) {
  if (!hgtest::HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
  Insert(kMediaCdR);
  hgtest::WriteFile(source_ + "/one.txt", "one\n");
  hgtest::WriteFile(source_ + "/two.txt", "two\n");
  hgtest::WriteFile(source_ + "/three.txt", "three\n");
  BurnRequest first = Request({"one.txt"});
  // The disc must stay open here, or the second burn could not append to it.
  first.finalize = 0;
  EXPECT_EQ(CBurnCDDlg(&first).DoModal(), 1);
  BurnRequest second = Request({"two.txt"});
  second.includeSessions = 1;
  second.finalize = 1;
  EXPECT_EQ(CBurnCDDlg(&second).DoModal(), 1);
  EXPECT_EQ(CountSessions(Toc()), 2) << Toc();
  const std::string listing = Listing();
  EXPECT_NE(listing.find("one.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find("two.txt"), std::string::npos) << listing;

  const std::string log = hgtest::MakeTempDir("log") + "/task.log";
  BurnRequest third = Request({"three.txt"});
  third.includeSessions = 1;
  third.eventLogPath = ToWindowsPath(log);
  // The refusal shows in four places: the return value, the burned field, a non-empty log, and a
  // session count that is still 2.
  EXPECT_EQ(CBurnCDDlg(&third).DoModal(), 0);
  EXPECT_EQ(third.burned, 0);
  EXPECT_FALSE(hgtest::ReadFile(log).empty());
  EXPECT_EQ(CountSessions(Toc()), 2);
}

// Cancelling at the third write event leaves a blank disc blank, and the burn ends by itself.
TEST_F(BurnTest, CancelAtTheThirdProgressEventLeavesTheDiscBlank) {
  Insert(kMediaDvdPlusR);
  // Six MiB of data. The write has to last for at least three progress events, otherwise the
  // cancel would never be requested.
  hgtest::WriteFile(source_ + "/big.bin", hgtest::RandomBytes(6 << 20, 3));
  struct CancellingView final : BurnDialogView {
    // The view and the burn refer to each other: the burn takes the view in its constructor, so
    // this pointer is filled in afterwards and must be set before DoModal runs.
    CBurnCDDlg* burn = nullptr;
    int events = 0;
    void WriteProgress(int, const DiscProgressRecord&) override {
      // Equality makes the request once only. Further events may still arrive before the burn
      // stops, which is why the count is checked as at least 3.
      if (++events == 3) burn->RequestCancel();
    }
  } view;
  BurnRequest request = Request({"big.bin"});
  CBurnCDDlg burn(&request, &view);
  view.burn = &burn;
  EXPECT_EQ(burn.DoModal(), 0);
  EXPECT_GE(view.events, 3);
  EXPECT_EQ(request.burned, 0);
  MediumInfo medium;
  ASSERT_EQ(Open()->QueryMedium(&medium), kDiscOk);
  EXPECT_TRUE(medium.heuristicallyBlank);
  // An empty owner shows that the cancelled burn gave up its exclusive access to the recorder.
  EXPECT_EQ(Open()->ExclusiveAccessOwner(), "");
}

// A write the medium refuses still ejects the disc when asked, and fails the burn.
TEST_F(BurnTest, EjectAfterAFailedWriteEjects) {
  // The second argument makes the medium write-protected, which is what causes the write to fail.
  Insert(kMediaCdR, true);
  hgtest::WriteFile(source_ + "/a.txt", "a\n");
  BurnRequest request = Request({"a.txt"});
  request.eject = 1;
  EXPECT_EQ(CBurnCDDlg(&request).DoModal(), 0);
  // A disc that is no longer ready is the sign that it was ejected.
  EXPECT_FALSE(Open()->IsDiscReady());
  EXPECT_EQ(Open()->ExclusiveAccessOwner(), "");
}

// Erase first: the rewritable disc holds only the new burn, and the task log says so.
TEST_F(BurnTest, EraseBeforeBurningStartsFromAnEmptyDisc) {
  if (!hgtest::HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
  Insert(kMediaCdRw);
  hgtest::WriteFile(source_ + "/old.txt", "old\n");
  hgtest::WriteFile(source_ + "/new.txt", "new\n");
  BurnRequest first = Request({"old.txt"});
  first.finalize = 0;
  // An assertion rather than an expectation: without old.txt on the disc, its absence later would
  // prove nothing.
  ASSERT_EQ(CBurnCDDlg(&first).DoModal(), 1);

  const std::string log = hgtest::MakeTempDir("log") + "/task.log";
  BurnRequest second = Request({"new.txt"});
  second.eraseOrWholeCapacity = 1;
  second.eventLogPath = ToWindowsPath(log);
  EXPECT_EQ(CBurnCDDlg(&second).DoModal(), 1);
  // The comparison is exact, so a successful burn may add no line of its own beside the erase's.
  EXPECT_EQ(hgtest::ReadFile(log), "Erase succeeded for drive index 0\r\n");
  const std::string listing = Listing();
  EXPECT_NE(listing.find("new.txt"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("old.txt"), std::string::npos) << listing;
}

// Speed index 0 asks for the maximum, 1 the middle one of five, 2 the slowest.
TEST_F(BurnTest, SpeedIndexChoosesTheWriteSpeed) {
  hgtest::WriteFile(source_ + "/a.txt", "a\n");
  struct Case {
    int index;
    DWORD kb;
  };
  // Each case expects a speed different from the one before, so a value left over from the
  // previous burn cannot pass. The middle of the five declared speeds is the third, 11080.
  for (const Case& c : {Case{2, 2770}, Case{1, 11080}, Case{0, 22160}}) {
    Insert(kMediaDvdPlusRw);
    BurnRequest request = Request({"a.txt"});
    request.speed = c.index;
    EXPECT_EQ(CBurnCDDlg(&request).DoModal(), 1);
    EXPECT_EQ(Open()->Speeds().writeKb, c.kb) << c.index;
  }
}

// The list a burn makes: the forms' folders, and a refused duplicate logged rather than lost.
TEST_F(BurnTest, BurnListFoldersAndDuplicates) {
  // The two names differ only in case and both land in Backup, so the second one counts as a
  // duplicate.
  hgtest::WriteFile(source_ + "/x/a.txt", "1");
  hgtest::WriteFile(source_ + "/y/A.TXT", "2");
  const std::string log = hgtest::MakeTempDir("log") + "/task.log";
  BurnRequest request = Request({"x/a.txt", "y/A.TXT"});
  request.discFolder = "Backup";
  request.eventLogPath = ToWindowsPath(log);
  request.unattended = 0;
  struct QuietView final : BurnDialogView {
  } view;  // a window that has not pressed Burn yet
  CBurnCDDlg burn(&request, &view);
  // The list is built without DoModal, so the folder tree can be inspected with nothing written.
  burn.OnBuildList();
  const CFoldersAndFiles* backup = burn.BurnList().FindSubFolder("Backup");
  ASSERT_NE(backup, nullptr);
  EXPECT_EQ(backup->Files().GetSize(), 1);
  EXPECT_EQ(burn.SelectedTotal(), 1);
  // The log must name the refused file by its full source path, which also shows that the first
  // file was the one kept.
  EXPECT_NE(hgtest::ReadFile(log).find(ToWindowsPath(source_ + "/y/A.TXT")), std::string::npos);
  // A folder path needs its leading backslash, a lone backslash means the root, and a trailing one
  // is ignored, so the last call finds the existing folder instead of making another.
  EXPECT_EQ(burn.FindOrCreateFolder("no leading backslash"), nullptr);
  EXPECT_EQ(burn.FindOrCreateFolder("\\"), &burn.BurnList());
  EXPECT_EQ(burn.FindOrCreateFolder("\\Backup\\"), backup);
}

}  // namespace
}  // namespace falkwren
