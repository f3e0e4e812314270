// The wizard on a display: three pages with a marker each, driven through the dialog's buttons.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/statbmp.h>

#include "bound_page_window.h"
#include "controls/gui/control_windows.h"
#include "controls/help_topic.h"
#include "controls/my_sheet.h"
#include "controls/control_messages.h"
#include "hgtest/test_root.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Runs a CMySheet wizard modally over a real owner frame and checks its pages, buttons, header
// band, focus and result. The scripted pages answer the sheet's callbacks from counters the test
// sets beforehand and count what reaches them. DoModal blocks, so a ModalScript has to exist
// before the call; its function then works on the dialog from inside the modal loop, and the
// checks after DoModal look at the returned id, the counters and the owner. Page windows come from
// factories registered by template id, which must be in place before the wizard runs.
constexpr int kMarkerBase = 2000;

// A page whose refusals are set in advance: a counter of 1 refuses the first request and lets the
// second through, since the value is compared before it is decremented.
class MarkedPage : public CMyPage {
 public:
  MarkedPage(UINT templateId, DWORD buttons) : CMyPage(templateId), buttons_(buttons) {
    // The tests look for these exact texts: template 101 gives "Title 101" and "Subtitle 101", and
    // TitleOf depends on the "Title " prefix.
    m_strHeaderTitle = "Title " + std::to_string(templateId);
    m_strHeaderSubTitle = "Subtitle " + std::to_string(templateId);
  }

  int nextRefusals = 0;
  int finishRefusals = 0;
  int cancelRefusals = 0;
  // Counts OnKillActive calls; the first test expects neither a refused Next nor Back to add to
  // it.
  int leftForward = 0;
  int resets = 0;
  // Runs at the end of OnSetActive, after the page's own buttons are set, so a hook can still
  // change them.
  std::function<void(CMySheet&)> onShow;

  BOOL OnSetActive() override {
    GetSheet()->SetWizardButtons(buttons_);
    if (onShow) onShow(*GetSheet());
    return TRUE;
  }
  BOOL OnKillActive() override { return ++leftForward, TRUE; }
  // -1 keeps the wizard on this page, 0 lets it go on.
  LRESULT OnWizardNext() override { return nextRefusals-- > 0 ? -1 : 0; }
  BOOL OnWizardFinish() override { return finishRefusals-- > 0 ? FALSE : TRUE; }
  BOOL OnQueryCancel() override { return cancelRefusals-- > 0 ? FALSE : TRUE; }
  void OnReset() override { ++resets; }

 private:
  DWORD buttons_;
};

class WizardDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallControlWindows();
    // The marker's id is built from the template id, so page 102 gets marker 2102 and a test can
    // tell from the ids which page is up.
    for (const UINT id : {101u, 102u, 103u})
      WizardPageWindows::Register(id, [](wxWindow& parent, CMyPage& page) -> std::unique_ptr<PageWindow> {
        return std::make_unique<BoundPageWindow>(parent, kMarkerBase + static_cast<int>(page.TemplateId()));
      });
    owner = new wxFrame(nullptr, wxID_ANY, "Owner");
    owner->Show();
  }
  // A wx frame is removed with Destroy() rather than delete, so that events still pending for it
  // can be handled first.
  void TearDown() override { owner->Destroy(); }

  static bool MarkerShown(wxDialog& dialog, UINT page) {
    wxWindow* marker = FindDesignedControl(dialog, kMarkerBase + static_cast<int>(page));
    // IsShownOnScreen also needs the marker's parents to be visible, so a page that still exists
    // but is hidden counts as not shown, as does a marker that isn't found.
    return marker && marker->IsShownOnScreen();
  }
  static wxButton& Button(wxDialog& dialog, UINT id) {
    // Only for ids of buttons the dialog has: neither the lookup nor the type is checked.
    return *static_cast<wxButton*>(FindDesignedControl(dialog, static_cast<int>(id)));
  }
  // The static text of the header band's title.
  static wxWindow* TitleOf(wxDialog& dialog) {
    wxWindow* found = nullptr;
    // Depth first; a std::function because a lambda can't call itself by name. The first match is
    // kept, and "Subtitle 101" doesn't match because the label has to start with "Title ".
    const std::function<void(wxWindow&)> search = [&](wxWindow& window) {
      for (wxWindow* child : window.GetChildren()) {
        if (!found && child->GetLabel().StartsWith("Title ")) found = child;
        search(*child);
      }
    };
    search(dialog);
    return found;
  }
  // The picture in the header band, beside the title; null when it has none.
  static wxStaticBitmap* HeaderIcon(wxDialog& dialog) {
    // Looks only among the title's siblings, so a title must be present.
    for (wxWindow* child : TitleOf(dialog)->GetParent()->GetChildren())
      if (auto* picture = dynamic_cast<wxStaticBitmap*>(child)) return picture;
    return nullptr;
  }
  static void Press(wxDialog& dialog, UINT id) {
    EXPECT_TRUE(hgtest::PressControl(dialog, static_cast<int>(id))) << "button " << id;
  }

  wxFrame* owner = nullptr;
  MarkedPage first{101, PSWIZB_NEXT};
  MarkedPage second{102, PSWIZB_BACK | PSWIZB_NEXT};
  MarkedPage third{103, PSWIZB_BACK | PSWIZB_FINISH};
};

TEST_F(WizardDialogTest, NextRefusedKeepsThePageBackDoesNotCheckAndFinishEndsTheWizard) {
  CMySheet wizard(48315, WindowHandleOf(owner));
  wizard.SetCaption(48457);
  wizard.SetIcon(kProgramIconId);
  for (MarkedPage* page : {&first, &second, &third}) wizard.AddPage(page);
  second.nextRefusals = 1;
  third.finishRefusals = 1;
  third.onShow = [](CMySheet& shown) {
    shown.SetButtonText(PSWIZB_FINISH, "&Restore");
    shown.SetButtonText(PSWIZB_CANCEL, "Close");
  };

  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Harrowgleam Backup Wizard");
    EXPECT_FALSE(owner->IsEnabled());
    EXPECT_TRUE(MarkerShown(dialog, 101));
    EXPECT_NE(hgtest::WindowTexts(dialog).find("Title 101\nSubtitle 101"), std::string::npos);
    EXPECT_FALSE(Button(dialog, ID_WIZBACK).IsEnabled());
    EXPECT_TRUE(Button(dialog, ID_WIZNEXT).IsEnabled());
    EXPECT_FALSE(Button(dialog, ID_WIZFINISH).IsShown());

    // The header band, in the window colour, lies above the page.
    const std::string picture = hgtest::Root() + "/wizard.png";
    ASSERT_TRUE(hgtest::SaveScreenshot(dialog, picture));
    const wxImage screen(wxString::FromUTF8(picture), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(screen.IsOk());
    const auto colourAt = [&](const wxPoint& onScreen) {
      // The picture begins at the dialog's top left corner, so screen points are made relative to
      // it: with the dialog at (100, 80), screen point (110, 95) is pixel (10, 15).
      const wxPoint at = onScreen - dialog.GetScreenPosition();
      return wxColour(screen.GetRed(at.x, at.y), screen.GetGreen(at.x, at.y), screen.GetBlue(at.x, at.y));
    };
    const wxRect band = TitleOf(dialog)->GetParent()->GetScreenRect();
    const wxRect marker = FindDesignedControl(dialog, kMarkerBase + 101)->GetScreenRect();
    EXPECT_EQ(colourAt(band.GetTopLeft() + wxPoint(2, 2)), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    EXPECT_EQ(colourAt(marker.GetTopLeft() + wxPoint(5, 5)), *wxRED);
    // GetBottom() is the last row inside the band: a band at y 0 with height 60 gives 59, and a
    // page right under it starts at 60.
    EXPECT_LE(band.GetBottom(), marker.y);
    // The program's icon: in the band, right of the texts, and on the window.
    EXPECT_TRUE(dialog.GetIcon().IsOk());
    wxStaticBitmap* icon = HeaderIcon(dialog);
    ASSERT_NE(icon, nullptr);
    const wxRect iconRect = icon->GetScreenRect();
    EXPECT_TRUE(band.Contains(iconRect));
    EXPECT_GT(iconRect.x, TitleOf(dialog)->GetScreenRect().GetRight());
    EXPECT_EQ(colourAt(iconRect.GetTopLeft() + wxPoint(iconRect.width / 2, iconRect.height / 4)),
              wxColour(50, 90, 135));

    Press(dialog, ID_WIZNEXT);
    EXPECT_TRUE(MarkerShown(dialog, 102));
    EXPECT_FALSE(MarkerShown(dialog, 101));
    EXPECT_NE(hgtest::WindowTexts(dialog).find("Title 102\nSubtitle 102"), std::string::npos);

    Press(dialog, ID_WIZNEXT);  // refused by the page
    EXPECT_TRUE(MarkerShown(dialog, 102));
    EXPECT_FALSE(MarkerShown(dialog, 103));

    Press(dialog, ID_WIZBACK);
    EXPECT_TRUE(MarkerShown(dialog, 101));
    // Page 102 has by now refused Next once and been left by Back, and neither called
    // OnKillActive.
    EXPECT_EQ(second.leftForward, 0);

    Press(dialog, ID_WIZNEXT);
    // The single refusal is used up, so this press passes from page 102 to 103.
    Press(dialog, ID_WIZNEXT);
    EXPECT_TRUE(MarkerShown(dialog, 103));
    EXPECT_NE(hgtest::WindowTexts(dialog).find("Title 103\nSubtitle 103"), std::string::npos);
    EXPECT_FALSE(Button(dialog, ID_WIZNEXT).IsShown());
    EXPECT_TRUE(Button(dialog, ID_WIZFINISH).IsShown());
    // GetLabelText drops the mnemonic mark, so "&Restore" reads "Restore".
    EXPECT_EQ(Button(dialog, ID_WIZFINISH).GetLabelText(), "Restore");
    EXPECT_EQ(Button(dialog, IDCANCEL).GetLabelText(), "Close");

    Press(dialog, ID_WIZFINISH);  // refused: the wizard stays open
    EXPECT_TRUE(dialog.IsModal());
    EXPECT_TRUE(MarkerShown(dialog, 103));
    Press(dialog, ID_WIZFINISH);
  });
  EXPECT_EQ(wizard.DoModal(), static_cast<int>(ID_WIZFINISH));
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_TRUE(owner->IsEnabled());
  // The counters only go up, so a sum of 0 means that no page was reset by finishing.
  EXPECT_EQ(first.resets + second.resets + third.resets, 0);
}

TEST_F(WizardDialogTest, ButtonsFollowTheStateAskedForAndCancelMayBeRefused) {
  CMySheet wizard(48315, WindowHandleOf(owner));
  wizard.AddPage(&first);
  wizard.AddPage(&second);
  first.cancelRefusals = 1;
  std::vector<UINT> helpAsked;
  // The handler holds a reference to the local helpAsked, so the previous one is put back once the
  // wizard has closed.
  const HelpTopicHandler previous = SetHelpTopicHandler([&](UINT id) { helpAsked.push_back(id); });

  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(HeaderIcon(dialog), nullptr) << "no icon was given";
    wizard.SetWizardButtons(0);
    EXPECT_FALSE(Button(dialog, ID_WIZBACK).IsEnabled());
    EXPECT_FALSE(Button(dialog, ID_WIZNEXT).IsEnabled());
    EXPECT_FALSE(Button(dialog, ID_WIZFINISH).IsShown());

    wizard.SetWizardButtons(PSWIZB_DISABLEDFINISH);
    EXPECT_FALSE(Button(dialog, ID_WIZNEXT).IsShown());
    EXPECT_TRUE(Button(dialog, ID_WIZFINISH).IsShown());
    EXPECT_FALSE(Button(dialog, ID_WIZFINISH).IsEnabled());

    // Back becomes enabled even on the first page: the flags decide, not the page's position.
    wizard.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EXPECT_TRUE(Button(dialog, ID_WIZBACK).IsEnabled());
    EXPECT_TRUE(Button(dialog, ID_WIZNEXT).IsEnabled());

    Press(dialog, ID_HELP);
    Press(dialog, IDCANCEL);  // refused by the page
    EXPECT_TRUE(dialog.IsModal());
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(wizard.DoModal(), IDCANCEL);
  SetHelpTopicHandler(previous);
  EXPECT_FALSE(script.LeftOpen());
  // Help reports the template id of the page being shown.
  EXPECT_EQ(helpAsked, (std::vector<UINT>{101}));
  EXPECT_EQ(first.resets, 1);
  // The second page was never shown, and cancelling doesn't reset it.
  EXPECT_EQ(second.resets, 0);
  EXPECT_TRUE(owner->IsEnabled());
}

// Refuses to be shown, noting whether the owner was disabled at that moment.
class RefusingPage : public CMyPage {
 public:
  RefusingPage(wxWindow& owner, bool& ownerEnabled) : CMyPage(101), owner_(owner), ownerEnabled_(ownerEnabled) {}
  // The comma stores the owner's state first and then returns FALSE, which refuses activation.
  BOOL OnSetActive() override { return ownerEnabled_ = owner_.IsEnabled(), FALSE; }

 private:
  wxWindow& owner_;
  bool& ownerEnabled_;
};

TEST_F(WizardDialogTest, TheOwnerIsDisabledDuringARunThatFailsAndEnabledAfterIt) {
  // Starts as true, so the check for false below passes only if OnSetActive ran and found the
  // owner disabled.
  bool ownerEnabledMeanwhile = true;
  RefusingPage refusing(*owner, ownerEnabledMeanwhile);
  CMySheet wizard(48315, WindowHandleOf(owner));
  wizard.AddPage(&refusing);
  EXPECT_EQ(wizard.DoModal(), -1);
  EXPECT_FALSE(ownerEnabledMeanwhile);
  EXPECT_TRUE(owner->IsEnabled());
}

TEST_F(WizardDialogTest, ReturnInAnEditPressesNextAndOnTheLastPageFinish) {
  std::string typed;
  // Replaces the factories from SetUp for the same ids, adding an edit to each page: 3101, 3102
  // and 3103, all bound to the one string.
  for (const UINT id : {101u, 102u, 103u})
    WizardPageWindows::Register(id, [&typed](wxWindow& parent, CMyPage& page) -> std::unique_ptr<PageWindow> {
      auto window = std::make_unique<BoundPageWindow>(parent, kMarkerBase + static_cast<int>(page.TemplateId()));
      window->AddText(3000 + static_cast<int>(page.TemplateId()), typed);
      return window;
    });
  CMySheet wizard(48315, WindowHandleOf(owner));
  for (MarkedPage* page : {&first, &second, &third}) wizard.AddPage(page);
  std::vector<UINT> reached;
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        for (const UINT page : {101u, 102u, 103u}) {
          // The key press of the previous round is handled asynchronously, so wait for the new
          // page before touching its edit.
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return MarkerShown(dialog, page); })) << page;
          reached.push_back(page);
          auto* edit = FindDesignedControl(dialog, 3000 + static_cast<int>(page));
          ASSERT_NE(edit, nullptr);
          edit->SetFocus();
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->HasFocus(); }));
          // xdotool sends keys to the window that has the display's focus, so focus inside the
          // dialog isn't enough.
          ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
          ASSERT_TRUE(hgtest::Xdotool("key Return"));
        }
      },
      hgtest::ModalScript::Ending::ByInput);
  EXPECT_EQ(wizard.DoModal(), static_cast<int>(ID_WIZFINISH));
  // An ASSERT in the script returns only from the lambda; this comparison shows whether all three
  // pages were reached.
  EXPECT_EQ(reached, (std::vector<UINT>{101, 102, 103}));
  EXPECT_FALSE(script.LeftOpen());
}

// A run started from the focused Finish button disables it; whether the toolkit then leaves the
// window without a focus or hands it to Cancel, Return after the run must finish, not cancel.
TEST_F(WizardDialogTest, FinishDisabledForARunTakesTheFocusBackAndReturnFinishes) {
  CMySheet wizard(48315, WindowHandleOf(owner));
  wizard.AddPage(&third);
  // The same sheet and page run twice, and no refusals are set, so Finish is accepted both times.
  for (const bool handedToCancel : {false, true}) {
    SCOPED_TRACE(handedToCancel);
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          wxButton& finish = Button(dialog, ID_WIZFINISH);
          finish.SetFocus();
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return finish.HasFocus(); }));
          wizard.SetWizardButtons(0);
          // Forces the second case instead of depending on where the toolkit moves the focus.
          if (handedToCancel) Button(dialog, IDCANCEL).SetFocus();
          wizard.SetWizardButtons(PSWIZB_FINISH);
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return finish.HasFocus(); }));
          ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
          ASSERT_TRUE(hgtest::Xdotool("key Return"));
        },
        hgtest::ModalScript::Ending::ByInput);
    // The result tells the buttons apart: had Return reached Cancel, this would be IDCANCEL.
    EXPECT_EQ(wizard.DoModal(), static_cast<int>(ID_WIZFINISH));
    EXPECT_FALSE(script.LeftOpen());
  }
}

}  // namespace
}  // namespace harrowg9
