/*
 * Builds a wx dialog from a task dialog request and reports which button, radio button and check
 * box state the user left. The constructor lays the parts out from top to bottom and then binds
 * the events. Button presses, Escape and the close box all end in Answer(), which completes
 * result_ and ends the modal run. ShowPlainTaskDialog copies that result out before the dialog is
 * destroyed.
 */
#include "platform/gui/plain_task_dialog.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/collpane.h>
#include <wx/commandlinkbutton.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace platform {

namespace {

constexpr int kMargin = 12;
constexpr int kGap = 6;
// The width texts wrap at, in dialog units.
constexpr int kTextWidthDialogUnits = 230;

// An unknown icon value, 0 included, gives an invalid bitmap; callers test IsOk() and leave the
// picture out.
wxBitmap IconBitmap(WORD icon, const wxArtClient& client) {
  switch (icon) {
    case TD_WARNING_ICON: return wxArtProvider::GetBitmap(wxART_WARNING, client);
    case TD_ERROR_ICON: return wxArtProvider::GetBitmap(wxART_ERROR, client);
    case TD_INFORMATION_ICON: return wxArtProvider::GetBitmap(wxART_INFORMATION, client);
    case TD_QUESTION_ICON: return wxArtProvider::GetBitmap(wxART_QUESTION, client);
    default: return wxNullBitmap;
  }
}

// Plain text: an '&' in it is shown, not taken as a mnemonic. Wrapped in its own font.
void AddText(wxWindow* parent, wxSizer* sizer, const std::string& text, int wrapWidth, const wxFont& font = wxNullFont) {
  // Created empty so that the font is in place before the text is set and wrapped; Wrap() measures
  // with the font the label has at that moment.
  auto* label = new wxStaticText(parent, wxID_ANY, wxString());
  if (font.IsOk()) label->SetFont(font);
  label->SetLabel(wxControl::EscapeMnemonics(wxString::FromUTF8(text)));
  label->Wrap(wrapWidth);
  sizer->Add(label, 0, wxEXPAND | wxBOTTOM, kGap);
}

}  // namespace

int TaskDialogCloseAnswer(const TaskDialogRequest& request) {
  // Cancellation is checked first, so a Yes/No dialog with TDF_ALLOW_DIALOG_CANCELLATION answers
  // IDCANCEL although it shows no Cancel button.
  const bool cancellable = (request.flags & TDF_ALLOW_DIALOG_CANCELLATION) != 0 ||
                           (request.commonButtons & TDCBF_CANCEL_BUTTON) != 0;
  if (cancellable) return IDCANCEL;
  return (request.commonButtons & TDCBF_NO_BUTTON) != 0 ? IDNO : 0;
}

// result_ starts with the request's defaults, and the helpers called below read it to preselect
// the radio button and the check box. The request itself is used only during construction; the
// event handlers rely on members and their own copies.
PlainTaskDialog::PlainTaskDialog(wxWindow* parent, const TaskDialogRequest& request, int closeAnswer)
    : wxDialog(parent, wxID_ANY,
               request.windowTitle.empty() ? wxTheApp->GetAppDisplayName() : wxString::FromUTF8(request.windowTitle)),
      result_(TaskDialogDefaultResult(request)),
      closeAnswer_(closeAnswer) {
  const int wrapWidth = ConvertDialogToPixels(wxSize(kTextWidthDialogUnits, 0)).x;
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* header = new wxBoxSizer(wxHORIZONTAL);
  if (const wxBitmap icon = IconBitmap(request.mainIcon, wxART_MESSAGE_BOX); icon.IsOk())
    header->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxRIGHT, kMargin);
  auto* texts = new wxBoxSizer(wxVERTICAL);
  if (!request.mainInstruction.empty())
    AddText(this, texts, request.mainInstruction, wrapWidth, GetFont().Bold().Scaled(1.2f));
  if (!request.content.empty()) AddText(this, texts, request.content, wrapWidth);
  header->Add(texts, 1, wxEXPAND);
  top->Add(header, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);

  const bool expandInFooter = (request.flags & TDF_EXPAND_FOOTER_AREA) != 0;
  // The expandable text goes either here, under the content, or below the footer, depending on
  // TDF_EXPAND_FOOTER_AREA.
  if (!expandInFooter) AddExpandableText(top, request);

  const bool commandLinks = (request.flags & (TDF_USE_COMMAND_LINKS | TDF_USE_COMMAND_LINKS_NO_ICON)) != 0;
  if (commandLinks) {
    for (const TaskDialogButton& button : request.buttons) {
      // The first line break splits the title from the note: "Save\nKeep the changes" gives "Save"
      // and "Keep the changes". Without a break, substr(0, npos) takes the whole text as title and
      // the note stays empty.
      const std::string::size_type lineBreak = button.text.find('\n');
      const std::string title = button.text.substr(0, lineBreak);
      const std::string note = lineBreak == std::string::npos ? std::string() : button.text.substr(lineBreak + 1);
      auto* link = new wxCommandLinkButton(this, WxIdFromDesigned(button.id), wxString::FromUTF8(title),
                                           wxString::FromUTF8(note));
      top->Add(link, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);
    }
  }
  AddRadioButtons(top, request);
  top->Add(MakeButtonRow(request, commandLinks), 0, wxEXPAND | wxALL, kMargin);

  // The footer area is also built when it has no text of its own but must hold the expandable
  // text.
  if (!request.footer.empty() || (expandInFooter && !request.expandedInformation.empty())) {
    top->Add(new wxStaticLine(this), 0, wxEXPAND);
    auto* footer = new wxBoxSizer(wxHORIZONTAL);
    if (const wxBitmap icon = IconBitmap(request.footerIcon, wxART_OTHER); icon.IsOk())
      footer->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxRIGHT, kGap);
    auto* footerTexts = new wxBoxSizer(wxVERTICAL);
    if (!request.footer.empty()) AddText(this, footerTexts, request.footer, wrapWidth);
    footer->Add(footerTexts, 1, wxEXPAND);
    top->Add(footer, 0, wxEXPAND | wxALL, kMargin);
    if (expandInFooter) AddExpandableText(top, request);
  }

  // Must follow the last sizer addition, since it computes the dialog's size from the contents.
  // Centring then uses that final size.
  SetSizerAndFit(top);
  CentreOnParent();

  // FindWindow gives null when no child carries the default id, and the cast then leaves wx's own
  // default and focus alone. Command links are found too, as they derive from wxButton.
  if (auto* button = dynamic_cast<wxButton*>(FindWindow(WxIdFromDesigned(result_.button)))) {
    button->SetDefault();
    button->SetFocus();
  }

  // Only buttons with designed ids answer; others (the expander's own) go on as usual.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    if (const int designedId = DesignedIdFromWx(event.GetId())) {
      Answer(designedId);
    } else {
      event.Skip();
    }
  });
  // Switches off wx's own Escape handling, which would otherwise look for a Cancel button. The
  // handler below decides from closeAnswer_ alone.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && closeAnswer_ != 0) {
      Answer(closeAnswer_);
    } else {
      event.Skip();
    }
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (closeAnswer_ != 0) {
      Answer(closeAnswer_);
    } else if (event.CanVeto()) {
      event.Veto();
    }
  });
}

void PlainTaskDialog::AddRadioButtons(wxSizer* sizer, const TaskDialogRequest& request) {
  bool first = true;
  for (const TaskDialogButton& radio : request.radioButtons) {
    // wxRB_GROUP on the first button starts a new group and the later ones join it, which makes
    // them exclude one another.
    auto* button = new wxRadioButton(this, WxIdFromDesigned(radio.id), wxString::FromUTF8(radio.text),
                                     wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
    first = false;
    if (radio.id == result_.radioButton) button->SetValue(true);
    // The id is copied into the handler because `radio` refers to the request, which the handler
    // may outlive. The choice is recorded at each click, so Answer() needn't read the radio
    // buttons.
    button->Bind(wxEVT_RADIOBUTTON, [this, id = radio.id](wxCommandEvent&) { result_.radioButton = id; });
    sizer->Add(button, 0, wxLEFT | wxRIGHT | wxTOP, kMargin);
  }
}

void PlainTaskDialog::AddExpandableText(wxSizer* sizer, const TaskDialogRequest& request) {
  if (request.expandedInformation.empty()) return;
  const wxString collapsedLabel =
      request.collapsedControlText.empty() ? wxString("See details") : wxString::FromUTF8(request.collapsedControlText);
  const wxString expandedLabel =
      request.expandedControlText.empty() ? wxString("Hide details") : wxString::FromUTF8(request.expandedControlText);
  auto* pane = new wxCollapsiblePane(this, wxID_ANY, collapsedLabel);
  auto* paneSizer = new wxBoxSizer(wxVERTICAL);
  // The text belongs to the inner pane, not to the dialog; otherwise it wouldn't hide when the
  // pane collapses.
  AddText(pane->GetPane(), paneSizer, request.expandedInformation, ConvertDialogToPixels(wxSize(kTextWidthDialogUnits, 0)).x);
  pane->GetPane()->SetSizer(paneSizer);
  if (request.flags & TDF_EXPANDED_BY_DEFAULT) {
    pane->Expand();
    pane->SetLabel(expandedLabel);
  }
  // Both labels are captured by value, since the locals are gone when the user clicks. Fit()
  // resizes the dialog to the opened or closed pane.
  pane->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED, [this, pane, collapsedLabel, expandedLabel](wxCollapsiblePaneEvent&) {
    pane->SetLabel(pane->IsExpanded() ? expandedLabel : collapsedLabel);
    Fit();
  });
  sizer->Add(pane, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);
}

wxSizer* PlainTaskDialog::MakeButtonRow(const TaskDialogRequest& request, bool commandLinks) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  if (!request.verificationText.empty()) {
    verification_ = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8(request.verificationText));
    verification_->SetValue(result_.verificationChecked);
    row->Add(verification_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kMargin);
  }
  // Takes up the free width, so the check box stays at the left and the buttons sit at the right.
  row->AddStretchSpacer();

  std::vector<TaskDialogButton> pushButtons;
  // Custom buttons shown as command links are already in the dialog, so adding them here would
  // show them twice.
  if (!commandLinks) pushButtons = request.buttons;
  for (const int id : TaskDialogCommonButtonIds(request.commonButtons)) pushButtons.push_back({id, ButtonName(id)});
  // OK is the fallback when there would be nothing to press. With command links present and no
  // common buttons the row stays without push buttons, since the links answer.
  if (pushButtons.empty() && (request.buttons.empty() || !commandLinks)) pushButtons.push_back({IDOK, ButtonName(IDOK)});
  for (const TaskDialogButton& button : pushButtons)
    row->Add(new wxButton(this, WxIdFromDesigned(button.id), wxString::FromUTF8(button.text)), 0, wxLEFT, kGap);
  return row;
}

// Stores the answer before ending the modal run, because ShowPlainTaskDialog reads result_ and
// ignores the value ShowModal() returns. EndModal() is valid only for a modal dialog, so one shown
// otherwise is just hidden.
void PlainTaskDialog::Answer(int designedId) {
  result_.button = designedId;
  if (verification_) result_.verificationChecked = verification_->GetValue();
  if (IsModal()) {
    EndModal(WxIdFromDesigned(designedId));
  } else {
    Hide();
  }
}

bool ShowPlainTaskDialog(const TaskDialogRequest& request, int closeAnswer, TaskDialogResult& result) {
  // Without a wx application no window can be made; `result` is then left untouched.
  if (!wxTheApp) return false;
  PlainTaskDialog dialog(WindowFromHandle(request.owner), request, closeAnswer);
  dialog.ShowModal();
  result = dialog.Result();
  return true;
}

}  // namespace platform
