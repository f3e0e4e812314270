// The skip report and the backup drive question without windows, and the drive text's rule.
#include <gtest/gtest.h>

#include "controls/backup_drive_question.h"
#include "controls/skip_report.h"
#include "hgtest/test_root.h"
#include "host_log_capture.h"
#include "platform/base/path_map.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Checks how typed drive text is taken, and what the skip report and the drive question do when
// there is no window to show them. The scripted prompter answers the message that empty text
// raises, and the log capture receives the lines meant for the program's log. The capture puts the
// old sink back by itself, but the drive window has to be cleared by hand.
TEST(BackupDriveText, EmptyIsRefusedALetterGetsItsColonAndPathsStayAsTyped) {
  auto prompter = std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scope(prompter);
  prompter->AnswerMessageBox(IDOK, "Please enter a file name");
  std::string text;
  EXPECT_FALSE(ExchangeDrivePath(0, text));
  const struct {
    const char* typed;
    const char* taken;
  } cases[] = {{"e", "e:"}, {"E:", "E:"}, {"D:\\Backups\\Monday", "D:\\Backups\\Monday"}, {"\\\\srv\\docs", "\\\\srv\\docs"}};
  for (const auto& c : cases) {
    text = c.typed;
    EXPECT_TRUE(ExchangeDrivePath(0, text));
    EXPECT_EQ(text, c.taken);
  }
  // The one prepared answer was used, so the empty text did raise its message.
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
}

TEST(SmallRestoreQuestions, WithoutWindowsTheSkippedNamesAndTheUnansweredQuestionGoToTheProgramLog) {
  HostLogCapture capture;
  ShowSkipReport(0, {"C:\\Data\\a.doc", "C:\\Data\\b.xls"});
  EXPECT_EQ(AskBackupDrive(0), std::nullopt);
  const std::string& log = capture.Text();
  // Names are logged in their POSIX form, so the search converts them too. The position is kept to
  // check that the second name follows the first.
  const std::size_t first = log.find(ToPosixPath("C:\\Data\\a.doc"));
  EXPECT_NE(log.find("The following files have been skipped:"), std::string::npos);
  ASSERT_NE(first, std::string::npos);
  EXPECT_GT(log.find(ToPosixPath("C:\\Data\\b.xls")), first);
  EXPECT_NE(log.find("Enter Backup Drive: no window"), std::string::npos);

  SetBackupDriveWindow([](HWND) { return std::optional<std::string>("F:"); });
  EXPECT_EQ(AskBackupDrive(0), "F:");
  // An empty function takes the window away again, so later tests start without one.
  SetBackupDriveWindow({});
}

}  // namespace
}  // namespace harrowg9
