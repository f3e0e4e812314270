/*
 * Checks the answer computed for a task dialog that is confirmed untouched: its button, its radio
 * button and its verification state. A shared helper builds the base request, and each test
 * changes a few fields and computes the result again.
 */
#include "platform/ui/task_dialog.h"

#include <gtest/gtest.h>

#include "platform/ui/message_box.h"

namespace platform {
namespace {

// Two custom buttons plus a common Cancel, with no default button, radio buttons or verification
// flag set.
TaskDialogRequest CommandLinkQuestion() {
  TaskDialogRequest request;
  request.flags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_USE_COMMAND_LINKS;
  request.commonButtons = TDCBF_CANCEL_BUTTON;
  request.buttons = {{100, "Replace the archive"}, {101, "Keep both"}};
  return request;
}

TEST(TaskDialogTest, DefaultButtonIsTheDeclaredOneWhenShown) {
  TaskDialogRequest request = CommandLinkQuestion();
  request.defaultButton = 101;
  EXPECT_EQ(TaskDialogDefaultResult(request).button, 101);
  // Common buttons are eligible as defaults too, although they stand behind the custom ones.
  request.defaultButton = IDCANCEL;
  EXPECT_EQ(TaskDialogDefaultResult(request).button, IDCANCEL);
  // A default that is not among the buttons falls back to the first custom button.
  request.defaultButton = 555;
  EXPECT_EQ(TaskDialogDefaultResult(request).button, 100);
}

TEST(TaskDialogTest, WithoutCustomButtonsTheFirstCommonButtonIsDefault) {
  TaskDialogRequest request;
  // The flags are combined in reverse, yet the ids come out as Yes, No, Cancel, which makes Yes
  // the default.
  request.commonButtons = TDCBF_CANCEL_BUTTON | TDCBF_NO_BUTTON | TDCBF_YES_BUTTON;
  EXPECT_EQ(TaskDialogCommonButtonIds(request.commonButtons), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
  EXPECT_EQ(TaskDialogDefaultResult(request).button, IDYES);
  request.commonButtons = 0;
  EXPECT_EQ(TaskDialogDefaultResult(request).button, IDOK);
}

TEST(TaskDialogTest, RadioAndVerificationDefaults) {
  TaskDialogRequest request = CommandLinkQuestion();
  EXPECT_EQ(TaskDialogDefaultResult(request).radioButton, 0);
  EXPECT_FALSE(TaskDialogDefaultResult(request).verificationChecked);

  request.radioButtons = {{200, "Full"}, {201, "Incremental"}};
  EXPECT_EQ(TaskDialogDefaultResult(request).radioButton, 200);
  request.defaultRadioButton = 201;
  EXPECT_EQ(TaskDialogDefaultResult(request).radioButton, 201);
  // Zero names no default; together with the flag below it leaves the radio choice at 0 instead of
  // falling back to 200.
  request.defaultRadioButton = 0;
  request.flags |= TDF_NO_DEFAULT_RADIO_BUTTON | TDF_VERIFICATION_FLAG_CHECKED;
  EXPECT_EQ(TaskDialogDefaultResult(request).radioButton, 0);
  EXPECT_TRUE(TaskDialogDefaultResult(request).verificationChecked);
}

}  // namespace
}  // namespace platform
