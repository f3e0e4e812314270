// The insert-disc prompt: its box, the drive buttons that act and ask again, and the answer
// taken when nobody is there.
#include "harrowg9/disc/cd_prompt.h"

#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/ui/headless_prompter.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

// These two must equal the ids the prompt gives its drive buttons, because the scripted answers
// pick a button by id.
constexpr int kEject = 4;
constexpr int kCloseDoor = 8834;
constexpr char kText[] = "Please insert the disc to verify.";

class CdPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_ = platform::DeclareVirtualDrive({.folder = hgtest::MakeTempDir("disc"), .type = platform::DRIVE_CDROM});
    // The tests dereference what FindDrive returns for this letter, so they must not run without a
    // drive.
    ASSERT_NE(drive_, 0);
  }
  void TearDown() override { platform::RemoveVirtualDrive(drive_); }

  // Declared before scoped_, which is built from it and is destroyed first.
  std::shared_ptr<platform::ScriptedPrompter> prompter_ = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scoped_{prompter_};
  char drive_ = 0;
};

TEST_F(CdPromptTest, DriveButtonsActOnTheDriveAndTheAnswerIsOkOrCancel) {
  const struct {
    std::vector<int> buttons;
    int result;
    unsigned ejects, loads;
  } cases[] = {
      {{platform::IDOK}, platform::IDOK, 0, 0},
      {{platform::IDCANCEL}, platform::IDCANCEL, 0, 0},
      {{kEject, kCloseDoor, platform::IDOK}, platform::IDOK, 1, 1},
      {{kEject, platform::IDCANCEL}, platform::IDCANCEL, 1, 0},
  };
  for (const auto& c : cases) {
    // One answer is queued per box, since a drive button acts and then asks again. The third case
    // queues Eject, Close Door and OK, and so expects three boxes, one eject, one load and IDOK.
    for (const int button : c.buttons) prompter_->AnswerTaskDialog({button, 0, false}, kText);
    // A copy, not the pointer: the drive's counters run on through all the cases, so each case
    // compares the difference from its own start.
    const platform::DriveEntry before = *platform::FindDrive(drive_);
    const std::size_t asked = prompter_->Asked().size();
    EXPECT_EQ(CCDPromt(0, kText, drive_).DoModal(), c.result);
    EXPECT_EQ(prompter_->Asked().size() - asked, c.buttons.size());
    EXPECT_EQ(platform::FindDrive(drive_)->ejectRequests - before.ejectRequests, c.ejects);
    EXPECT_EQ(platform::FindDrive(drive_)->loadRequests - before.loadRequests, c.loads);
  }
  // Looks at the last box asked; the text and buttons are the same for each case.
  const auto box = std::get<platform::TaskDialogRequest>(prompter_->Asked().back().request);
  EXPECT_EQ(box.windowTitle, "Harrowgleam");
  EXPECT_EQ(box.content, kText);
  EXPECT_EQ(box.commonButtons, platform::TDCBF_OK_BUTTON | platform::TDCBF_CANCEL_BUTTON);
  ASSERT_EQ(box.buttons.size(), 2u);
  EXPECT_EQ(box.buttons[0].text, "Eject");
  EXPECT_EQ(box.buttons[1].text, "Close Door");
}

TEST_F(CdPromptTest, NobodyToAnswerStops) {
  // Takes the place of the fixture's scripted prompter until the test ends. With nobody to answer,
  // both prompts must come back with Cancel instead of asking again without end.
  platform::ScopedPrompter headless(std::make_shared<platform::HeadlessPrompter>([](const std::string&) {}));
  EXPECT_EQ(CCDPromt(0, kText, drive_).DoModal(), platform::IDCANCEL);
  EXPECT_EQ(CCDChangeDrive(0, kText, drive_, 0).DoModal(), platform::IDCANCEL);
}

// The change-drive prompt: Change Drive ends it with its own answer; its flag hides the drive
// buttons.
TEST_F(CdPromptTest, ChangeDrivePromptOffersTheDriveButtonsUnlessHidden) {
  for (const int hide : {0, 1}) {
    SCOPED_TRACE(hide);
    // A single answer is enough, because Change Drive closes the prompt where Eject and Close Door
    // would ask again.
    prompter_->AnswerTaskDialog({kChangeDriveAnswer, 0, false}, kText);
    EXPECT_EQ(CCDChangeDrive(0, kText, drive_, hide).DoModal(), kChangeDriveAnswer);
    const auto box = std::get<platform::TaskDialogRequest>(prompter_->Asked().back().request);
    std::vector<std::string> buttons;
    for (const auto& button : box.buttons) buttons.push_back(button.text);
    // The order counts too: the drive buttons come before Change Drive.
    const std::vector<std::string> expected =
        hide ? std::vector<std::string>{"Change Drive"} : std::vector<std::string>{"Eject", "Close Door", "Change Drive"};
    EXPECT_EQ(buttons, expected);
  }
}

}  // namespace
}  // namespace harrowg9
