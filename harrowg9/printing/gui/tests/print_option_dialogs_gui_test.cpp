// The print option dialogs on a display. "Print Image": choosing "Margins" with the pointer opens the four
// margin edits (their text turns from the disabled grey to black), and the
// pointer resting on "Driver Setup..." shows its tooltip.
#include <gtest/gtest.h>

#include <wx/mstream.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "common/preview_host.h"
#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/printing/gui/print_image_dialog.h"
#include "harrowg9/printing/gui/print_text_dialog.h"
#include "platform/draw/printing.h"
#include "hgtest/test_root.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"

namespace harrowg9 {
namespace {

// The darkest pixel inside the edit in the screenshot of the dialog: the margin "1.0" in it is
// black while the edit takes input, grey while it is shut (this theme keeps both backgrounds
// near white).
int DarkestInEdit(wxWindow& dialog, wxWindow& edit) {
  wxImage shot;
  // -1 lies outside the 0 to 255 of a real reading, so callers can tell a failed capture from a
  // black pixel.
  if (!hgtest::CaptureScreen(dialog, shot)) return -1;
  // The screenshot starts at the dialog's corner, so the edit's screen position is turned into an
  // offset from there.
  const wxRect area(edit.GetScreenPosition() - dialog.GetScreenPosition(), edit.GetSize());
  int darkest = 255;
  // Three pixels are left out on each side to keep the edit's border from being taken for its
  // text.
  for (int y = area.y + 3; y < area.GetBottom() - 3; ++y)
    for (int x = area.x + 3; x < area.GetRight() - 3; ++x)
      darkest = std::min(darkest, (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y)) / 3);
  return darkest;
}

wxPoint CentreOf(wxWindow& control) {
  // Screen coordinates are used because the pointer is placed on the display and not inside a
  // window.
  const wxRect area = control.GetScreenRect();
  return {area.x + area.width / 2, area.y + area.height / 2};
}

TEST(PrintImageDialogGui, MarginsOpenTheirEditsAndDriverSetupShowsItsTip) {
  NameSettingsStore();
  ViewerSettingsBlock block{};
  // The host keeps a plain pointer to a block on this test's stack, which is why it is set back to
  // null at the end. It is set before InitDialog so that the choices open with it in place.
  PreviewHost().settings = &block;
  CPrintImage choices;
  choices.InitDialog();
  auto* dialog = new PrintImageDialog(nullptr, choices);
  // Show, unlike ShowModal, returns at once and leaves the test to run the events itself.
  dialog->Show();
  ASSERT_NE(hgtest::WaitForWindow("Print Image"), nullptr);
  auto* top = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(platform::WxIdFromDesigned(3858)));
  wxWindow* margins = dialog->FindWindow(platform::WxIdFromDesigned(3703));
  wxWindow* setup = dialog->FindWindow(platform::WxIdFromDesigned(3712));
  ASSERT_TRUE(top && margins && setup);
  EXPECT_FALSE(top->IsEnabled()) << "best fit leaves the margins shut";
  // The grey text is measured before the click, as the reference for the black text later.
  const int disabled = DarkestInEdit(*dialog, *top);

  ASSERT_TRUE(hgtest::MouseAt(CentreOf(*margins)));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return top->IsEnabled(); }));
  for (int edit = 3858; edit <= 3861; ++edit)
    EXPECT_TRUE(dialog->FindWindow(platform::WxIdFromDesigned(edit))->IsEnabled()) << edit;
  int enabled = -1;
  // IsEnabled can turn true before the edit is repainted, so the capture is repeated until the
  // text is clearly darker. With a reading of 150 while shut, it has to fall below 90; a failed
  // capture of -1 counts as not yet.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    enabled = DarkestInEdit(*dialog, *top);
    return enabled >= 0 && enabled + 60 < disabled;
  })) << "disabled " << disabled << ", enabled " << enabled;
  hgtest::SaveScreenshot(*dialog, hgtest::Root() + "/print_image_margins.png");

  // The tip shows beside the pointer, outside the dialog: read the screen around the button.
  ASSERT_TRUE(hgtest::MouseAt(CentreOf(*setup), ""));
  std::string read;
  const bool tipShown = hgtest::RunEventsUntil(
      [&] {
        // The search area reaches 260 pixels past the button on the left and right and 80 above
        // and below, to take in a tip that lies beside the pointer.
        const wxRect around = setup->GetScreenRect().Inflate(260, 80);
        // The tool writes the picture as PNG to its standard output. Negative offsets are raised
        // to 0: a button at x 100 would otherwise ask for -160.
        const auto shot = hgtest::RunDisplayTool({"import", "-silent", "-window", "root", "-crop",
                                                  wxString::Format("%dx%d+%d+%d", around.width, around.height,
                                                                   std::max(0, around.x), std::max(0, around.y))
                                                      .utf8_string(),
                                                  "png:-"});
        wxImage screen;
        if (!shot || shot->empty()) return false;
        // The stream reads straight from the buffer of shot, which therefore has to live until
        // LoadFile is done.
        wxMemoryInputStream stream(shot->data(), shot->size());
        if (!screen.LoadFile(stream, wxBITMAP_TYPE_PNG)) return false;
        read = hgtest::ReadText(screen);
        return read.find("setup printer") != std::string::npos;
      },
      std::chrono::milliseconds(15000));
  EXPECT_TRUE(tipShown) << read;
  dialog->Destroy();
  PreviewHost().settings = nullptr;
}

TEST(PrintTextDialogGui, WithoutAPrinterFontDraftIsForcedUntilTheUserClearsIt) {
  NameSettingsStore();
  ViewerSettingsBlock block{};
  PreviewHost().settings = &block;
  // The spooler is removed before InitDialog, so the choices are opened with no printer to offer a
  // font.
  platform::SetPrintSpooler(nullptr);
  CPrintText choices;
  choices.InitDialog();
  auto* dialog = new PrintTextDialog(nullptr, choices);
  dialog->Show();
  ASSERT_NE(hgtest::WaitForWindow("Print Text"), nullptr);
  wxWindow* draft = dialog->FindWindow(platform::WxIdFromDesigned(3611));
  ASSERT_NE(draft, nullptr);
  const int shut[] = {3612, 3613, 3616, 3617, 3618, 3623, 3624, 3615};
  for (int id : shut) EXPECT_FALSE(dialog->FindWindow(platform::WxIdFromDesigned(id))->IsEnabled()) << id;
  // The ActiveX box is checked apart from the list because it is not one of the options that draft
  // output opens and shuts.
  EXPECT_FALSE(dialog->FindWindow(platform::WxIdFromDesigned(1251))->IsEnabled());
  hgtest::SaveScreenshot(*dialog, hgtest::Root() + "/print_text_draft.png");

  ASSERT_TRUE(hgtest::MouseAt(CentreOf(*draft)));
  // The wait is on the bound choice, not on the check box. The click handler changes the choice
  // and then the controls within one event, so the options can be checked as soon as the wait
  // ends.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return choices.m_bDraftOutput == 0; }));
  for (int id : shut) EXPECT_TRUE(dialog->FindWindow(platform::WxIdFromDesigned(id))->IsEnabled()) << id;
  const std::string texts = hgtest::WindowTexts(*dialog);
  EXPECT_NE(texts.find("Tab length (in spaces):"), std::string::npos) << texts;
  dialog->Destroy();
  PreviewHost().settings = nullptr;
}

}  // namespace
}  // namespace harrowg9
