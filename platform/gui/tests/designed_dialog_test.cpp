// A dialog built from its designed numbers (dialog units, control ids) shows at its designed
// size, its controls at their designed places, and answers by designed id.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <filesystem>

#include "hgtest/test_root.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/ui/message_box.h"

namespace {

using namespace platform;

constexpr int IDD_NEW_TASK = 131;
constexpr int kDesignedWidth = 186;
constexpr int kDesignedHeight = 95;
constexpr int IDC_NAME_LABEL = 1001;
constexpr int IDC_NAME = 1002;
// Positions and sizes in dialog units, as x, y, width, height. The label spans 7 + 172 = 179 of
// 186, leaving a margin of 7 on the right; the buttons end at 74 + 14 = 88 of 95, the same margin
// below.
constexpr DialogRect kLabelRect{7, 7, 172, 8};
constexpr DialogRect kNameRect{7, 18, 172, 14};
constexpr DialogRect kOkRect{75, 74, 50, 14};
constexpr DialogRect kCancelRect{129, 74, 50, 14};

// A small "new task name" dialog as its template designs it.
class SampleDialog : public wxDialog {
 public:
  SampleDialog() : wxDialog(nullptr, WxIdFromDesigned(IDD_NEW_TASK), "New Task") {
    SetDesignedClientSize(*this, kDesignedWidth, kDesignedHeight);
    PlaceControl(*this, *new wxStaticText(this, WxIdFromDesigned(IDC_NAME_LABEL), "Task name:"), kLabelRect);
    PlaceControl(*this, *new wxTextCtrl(this, WxIdFromDesigned(IDC_NAME), "Daily"), kNameRect);
    PlaceControl(*this, *new wxButton(this, WxIdFromDesigned(IDOK), "OK"), kOkRect);
    PlaceControl(*this, *new wxButton(this, WxIdFromDesigned(IDCANCEL), "Cancel"), kCancelRect);
    // Button events from both children travel up to the dialog, so one handler serves OK and
    // Cancel. The modal result is the wx id, which callers turn back with DesignedIdFromWx.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { EndModal(event.GetId()); });
  }
};

TEST(DesignedDialog, ShowsAtItsDesignedSizeWithControlsInPlace) {
  // On the heap because Destroy(), at the end of the test, deletes it.
  auto* dialog = new SampleDialog;
  dialog->Show();
  ASSERT_EQ(hgtest::WaitForWindow("New Task"), dialog);
  EXPECT_EQ(hgtest::WaitForWindowWithId(IDD_NEW_TASK), dialog);

  // The pixel size of a dialog unit depends on the dialog's font, so the expected size is
  // converted by the dialog itself instead of being written as a number.
  EXPECT_EQ(dialog->GetClientSize(), dialog->ConvertDialogToPixels(wxSize(kDesignedWidth, kDesignedHeight)));
  wxWindow* ok = FindDesignedControl(*dialog, IDOK);
  // Stops the test here, since the next line dereferences the button.
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->GetRect(), DialogRectToPixels(*dialog, kOkRect));
  EXPECT_NE(FindDesignedControl(*dialog, IDC_NAME), nullptr);

  const std::string picture = hgtest::Root() + "/designed_dialog.png";
  EXPECT_TRUE(hgtest::SaveScreenshot(*dialog, picture));
  // file_size throws when the file is missing, so this checks both that the picture exists and
  // that it is not empty.
  EXPECT_GT(std::filesystem::file_size(picture), 0u);
  std::printf("screenshot: %s\n", picture.c_str());
  dialog->Destroy();
}

TEST(DesignedDialog, AnswersTheDesignedIdPressed) {
  hgtest::DialogAnswerer answerer;
  // The answer is set up before ShowModal, which does not return until the dialog has ended.
  answerer.Press({IDCANCEL});
  SampleDialog dialog;
  EXPECT_EQ(DesignedIdFromWx(dialog.ShowModal()), IDCANCEL);
  ASSERT_EQ(answerer.Dialogs().size(), 1u);
  // The label's text shows that the dialog answered was this one.
  EXPECT_NE(answerer.Dialogs()[0].texts.find("Task name:"), std::string::npos);
}

}  // namespace
