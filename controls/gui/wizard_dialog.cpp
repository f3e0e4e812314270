#include "controls/gui/wizard_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "controls/gui/modal_owner.h"
#include "controls/gui/program_icon.h"
#include "controls/gui/sheet_dialog_parts.h"
#include "controls/control_messages.h"
#include "platform/gui/command_ids.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

using platform::WxIdFromDesigned;

// The smallest page area, in dialog units: a wizard page as the templates draw them.
constexpr int kPageWidth = 317;
constexpr int kPageHeight = 143;
// Margins in dialog units.
constexpr int kMargin = 7;
constexpr int kHeaderIconSize = 32;

class WizardDialog : public wxDialog, public WizardWindow {
 public:
  explicit WizardDialog(CMySheet& sheet)
      : wxDialog(ModalOwner::Find(sheet.ParentWindow()), wxID_ANY, wxString::FromUTF8(sheet.Caption())), sheet_(sheet) {
    const int margin = ConvertDialogToPixels(wxSize(kMargin, 0)).x;

    header_ = new wxPanel(this);
    header_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    title_ = new wxStaticText(header_, wxID_ANY, "");
    title_->SetFont(title_->GetFont().Bold());
    subtitle_ = new wxStaticText(header_, wxID_ANY, "");
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(title_, 0, wxBOTTOM, margin / 2);
    texts->Add(subtitle_, 0, wxLEFT, margin);
    auto* band = new wxBoxSizer(wxHORIZONTAL);
    band->Add(texts, 1, wxALL | wxALIGN_CENTER_VERTICAL, margin);
    // The program's icon is the only icon resource there is.
    if (sheet.GetIconId() == kProgramIconId) {
      SetIcons(ProgramIcons());
      band->Add(new wxStaticBitmap(header_, wxID_ANY, ProgramIconBitmap(kHeaderIconSize)), 0,
                wxALL | wxALIGN_CENTER_VERTICAL, margin);
    }
    header_->SetSizer(band);

    pageArea_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    pageArea_->SetMinSize(ConvertDialogToPixels(wxSize(kPageWidth, kPageHeight)));

    help_ = MakeButton(ID_HELP, "&Help");
    back_ = MakeButton(ID_WIZBACK, "");
    next_ = MakeButton(ID_WIZNEXT, "");
    finish_ = MakeButton(ID_WIZFINISH, "");
    cancel_ = MakeButton(platform::IDCANCEL, "");
    SetEscapeId(cancel_->GetId());
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(help_);
    buttons->AddStretchSpacer();
    buttons->Add(back_);
    buttons->Add(next_);
    buttons->Add(finish_);
    buttons->Add(cancel_, 0, wxLEFT, margin);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(header_, 0, wxEXPAND);
    layout->Add(new wxStaticLine(this), 0, wxEXPAND);
    layout->Add(pageArea_, 1, wxEXPAND | wxALL, margin);
    layout->Add(new wxStaticLine(this), 0, wxEXPAND);
    layout->Add(buttons, 0, wxEXPAND | wxALL, margin);
    SetSizer(layout);

    Bind(wxEVT_BUTTON, &WizardDialog::OnButton, this);
    Bind(wxEVT_CHAR_HOOK, &WizardDialog::OnCharHook, this);
    CloseBoxPressesCancel(*this, [this] { sheet_.PressCancel(); });
    UpdateButtons();
  }

  int RunModal(const std::function<bool()>& start) override { return run_.Run(*this, start); }
  PageView* CreatePageView(CMyPage& page) override { return pages_.Create(*pageArea_, page); }
  void DestroyPageView(CMyPage& page) override { pages_.Destroy(page); }

  void ShowPage(CMyPage& page) override {
    pages_.Show(&page, wxPoint(0, 0));
    ShowHeader(page);
    if (wxWindow* shown = pages_.Shown()) shown->SetFocus();
    Layout();
  }

  void UpdateButtons() override {
    // A page tells what became of its work in its header (the restore's status page).
    if (CMyPage* shown = sheet_.GetActivePage()) ShowHeader(*shown);
    const platform::DWORD flags = sheet_.GetWizardButtons();
    const bool finishInsteadOfNext = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    SetTitle(wxString::FromUTF8(sheet_.Caption()));
    wxButton* defaultButton = finishInsteadOfNext ? finish_ : next_;
    const bool defaultWasEnabled = defaultButton->IsEnabled();
    Set(*back_, PSWIZB_BACK, true, (flags & PSWIZB_BACK) != 0);
    Set(*next_, PSWIZB_NEXT, !finishInsteadOfNext, (flags & PSWIZB_NEXT) != 0);
    Set(*finish_, PSWIZB_FINISH, finishInsteadOfNext, (flags & PSWIZB_FINISH) != 0);
    Set(*cancel_, PSWIZB_CANCEL, true, true);
    SetDefaultItem(defaultButton);
    Layout();
    // While a run goes every button but Cancel is disabled: a focus that stood on one of them, or
    // on a control of the page the run disabled, is left nowhere or handed by the toolkit to
    // Cancel (which reads "Close" once a restore ends). When the default button comes back the
    // focus goes to it, so Return after the run finishes instead of cancelling; and a window that
    // lost its focus any other way gives it to the default button, or the keys would reach nothing.
    const wxWindow* focused = FindFocus();
    const bool nowhere = focused == nullptr || !focused->IsEnabled();
    const bool keptByButtons = focused == cancel_ || focused == defaultButton;
    if (defaultButton->IsEnabled() && ((!defaultWasEnabled && (nowhere || keptByButtons)) || (IsActive() && nowhere)))
      defaultButton->SetFocus();
  }

  void EndDialog(int result) override { run_.End(*this, result); }

 private:
  wxButton* MakeButton(platform::UINT designedId, const wxString& label) {
    return new wxButton(this, WxIdFromDesigned(static_cast<int>(designedId)), label);
  }

  void ShowHeader(const CMyPage& page) {
    title_->SetLabelText(wxString::FromUTF8(page.m_strHeaderTitle));
    subtitle_->SetLabelText(wxString::FromUTF8(page.m_strHeaderSubTitle));
    header_->Layout();
  }

  void Set(wxButton& button, platform::DWORD which, bool shown, bool enabled) {
    button.SetLabel(wxString::FromUTF8(sheet_.GetButtonText(which)));
    button.Show(shown);
    button.Enable(enabled);
  }

  // Return presses the default button (Next, or Finish) from any control that does not take the
  // key itself, as a dialog's keyboard user expects; a focused button presses itself.
  void OnCharHook(wxKeyEvent& event) {
    if (!ReturnPressesDefault(event, FindFocus())) {
      event.Skip();
      return;
    }
    const bool finishInsteadOfNext = (sheet_.GetWizardButtons() & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    wxButton& button = finishInsteadOfNext ? *finish_ : *next_;
    if (!button.IsEnabled()) return;
    if (finishInsteadOfNext) {
      sheet_.PressFinish();
    } else {
      sheet_.PressNext();
    }
  }

  void OnButton(wxCommandEvent& event) {
    switch (platform::DesignedIdFromWx(event.GetId())) {
      case ID_WIZBACK: sheet_.PressBack(); break;
      case ID_WIZNEXT: sheet_.PressNext(); break;
      case ID_WIZFINISH: sheet_.PressFinish(); break;
      case platform::IDCANCEL: sheet_.PressCancel(); break;
      case ID_HELP: sheet_.PressHelp(); break;
      default: event.Skip();
    }
  }

  CMySheet& sheet_;
  wxPanel* header_ = nullptr;
  wxStaticText* title_ = nullptr;
  wxStaticText* subtitle_ = nullptr;
  wxPanel* pageArea_ = nullptr;
  wxButton* help_ = nullptr;
  wxButton* back_ = nullptr;
  wxButton* next_ = nullptr;
  wxButton* finish_ = nullptr;
  wxButton* cancel_ = nullptr;
  SheetPageWindows<CMyPage> pages_;
  SheetModalRun run_;
};

}  // namespace

std::unique_ptr<WizardWindow> MakeWizardDialog(CMySheet& sheet) {
  // Deleted once its modal run is over, as a dialog on the stack would be.
  return std::make_unique<WizardDialog>(sheet);
}

}  // namespace harrowg9
