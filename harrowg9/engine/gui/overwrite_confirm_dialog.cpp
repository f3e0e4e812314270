/*
 * Lays out the replace question from two tables, one for the text lines and one for the buttons,
 * and returns the choice as the modal result. The texts are made once in the constructor from the
 * existing path and the archive entry, and the dialog keeps neither. A button's table id is also
 * its answer, so the one handler serves them all.
 */
#include "harrowg9/engine/gui/overwrite_confirm_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include <cassert>

#include "common/resource_strings.h"
#include "harrowg9/engine/overwrite_dialog_texts.h"
#include "harrowg9/engine/restore_questions.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"

namespace harrowg9 {
namespace {

constexpr int IDD_OVERWRITE_CONFIRM = 131;
constexpr int IDC_QUESTION = 1001;
constexpr int IDC_EXISTING_ICON = 1002;
constexpr int IDC_ENTRY_ICON = 1003;
constexpr int IDC_EXISTING_SIZE = 1004;
constexpr int IDC_EXISTING_DATE = 1005;
constexpr int IDC_ENTRY_DATE = 1007;
constexpr int IDC_ENTRY_SIZE = 1008;
constexpr int kOverwriteDialogWidth = 280;
constexpr int kOverwriteDialogHeight = 119;
constexpr platform::UINT kReplaceTip = 57363;
constexpr platform::UINT kKeepTip = 57364;
constexpr platform::UINT kKeepAllTip = 57365;
constexpr platform::UINT kReplaceAllTip = 57366;

// One read-only text line; the pointer to member picks which string of OverwriteDialogTexts it
// shows.
struct Field {
  int id;
  platform::DialogRect rect;
  std::string OverwriteDialogTexts::*text;
};

// Size and date follow their group's sentence by 11 and 22 units: the existing file's sentence
// stands at 23 with 34 and 45 below it, the entry's at 59 with 70 and 81. Moving a group means
// moving its sentence and icon in the constructor too.
const Field kFields[] = {
    {IDC_QUESTION, {7, 7, 266, 10}, &OverwriteDialogTexts::question},
    {IDC_EXISTING_SIZE, {40, 34, 233, 10}, &OverwriteDialogTexts::existingSize},
    {IDC_EXISTING_DATE, {40, 45, 233, 10}, &OverwriteDialogTexts::existingDate},
    {IDC_ENTRY_SIZE, {40, 70, 233, 10}, &OverwriteDialogTexts::entrySize},
    {IDC_ENTRY_DATE, {40, 81, 233, 10}, &OverwriteDialogTexts::entryDate},
};

// A tip of 0 means that the button gets no tooltip.
struct ButtonLayout {
  int id;
  const char* label;
  platform::UINT tip;
  platform::DialogRect rect;
};

// The first four buttons start 53 units apart (7, 60, 113, 166). Cancel stands off at 225 and ends
// at 273, level with the right edge of the texts.
const ButtonLayout kButtons[] = {
    {kReplaceFile, "Yes", kReplaceTip, {7, 98, 48, 14}},
    {kReplaceAll, "Yes To All", kReplaceAllTip, {60, 98, 48, 14}},
    {kKeepFile, "No", kKeepTip, {113, 98, 48, 14}},
    {kKeepAll, "No To All", kKeepAllTip, {166, 98, 48, 14}},
    {kCancelRestore, "Cancel", 0, {225, 98, 48, 14}},
};

}  // namespace

COvrConfirmDlg::COvrConfirmDlg(const std::string& existingPath, const ArchiveEntry& entry, wxWindow* owner)
    : wxDialog(owner, platform::WxIdFromDesigned(IDD_OVERWRITE_CONFIRM), "Harrowgleam - Confirm File Replace") {
  assert(wxIsMainThread() && "windows only on the main thread");
  platform::SetDesignedClientSize(*this, kOverwriteDialogWidth, kOverwriteDialogHeight);
  SetIcon(wxArtProvider::GetIcon(wxART_QUESTION, wxART_MESSAGE_BOX));
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  const OverwriteDialogTexts texts = MakeOverwriteDialogTexts(existingPath, entry);
  for (const Field& field : kFields) {
    const wxString text = wxString::FromUTF8(texts.*field.text);
    // A borderless read-only edit in the dialog's colour looks like a label, but its text can be
    // selected and copied. The tooltip repeats the text for when it is too long for the field.
    auto* edit = new wxTextCtrl(this, platform::WxIdFromDesigned(field.id), text, wxDefaultPosition, wxDefaultSize,
                                wxTE_READONLY | wxBORDER_NONE);
    edit->SetBackgroundColour(GetBackgroundColour());
    edit->SetToolTip(text);
    place(edit, field.rect);
  }
  place(new wxStaticBitmap(this, platform::WxIdFromDesigned(IDC_EXISTING_ICON),
                           wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_MESSAGE_BOX)),
        {7, 24, 28, 24});
  place(new wxStaticText(this, wxID_ANY, "Would you like to replace the existing file"), {40, 23, 233, 10});
  place(new wxStaticBitmap(this, platform::WxIdFromDesigned(IDC_ENTRY_ICON),
                           wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_MESSAGE_BOX)),
        {7, 60, 28, 24});
  place(new wxStaticText(this, wxID_ANY, "with this one?"), {40, 59, 233, 10});
  for (const ButtonLayout& layout : kButtons) {
    auto* button = new wxButton(this, platform::WxIdFromDesigned(layout.id), layout.label);
    if (layout.tip != 0) button->SetToolTip(wxString::FromUTF8(LoadResString(layout.tip)));
    place(button, layout.rect);
    // Enter right after opening answers Yes. The focus is set as well because the read-only edits
    // were created first and could otherwise take it.
    if (layout.id == kReplaceFile) {
      button->SetDefault();
      button->SetFocus();
    }
  }
  // The wx id is mapped back to the designed one, so the caller can compare ShowModal's result
  // with the answer constants directly.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { EndModal(platform::DesignedIdFromWx(event.GetId())); });
  SetEscapeId(platform::WxIdFromDesigned(kCancelRestore));
}

}  // namespace harrowg9
