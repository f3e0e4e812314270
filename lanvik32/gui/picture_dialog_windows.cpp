/*
 * Puts the library's picture questions to the user in modal dialogs, built control by control at
 * positions in dialog units. Each question is one lambda on the main thread that fills variables
 * of the calling function by reference, so the code relies on RunOnMainThread returning only after
 * the lambda has finished. The result starts out as the refusal and changes only on an accepting
 * action, so Escape and a closed window need no handling of their own. The small helpers create,
 * place and name the controls, and RunHeld runs the modal loop.
 */
#include "lanvik32/gui/picture_dialog_windows.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "lanvik32/image/library_state.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace lanvik32 {

using namespace platform;

namespace {

// These are designed ids. WxIdFromDesigned maps each one before wx sees it, so an end code has to
// be compared with the mapped id, not with the number here.
constexpr int kWidthEditId = 3422;
constexpr int kHeightEditId = 3423;
constexpr int kFrameEditId = 3001;
constexpr int kFrameLabelId = 3705;
constexpr int kSizeListId = 3461;
constexpr int kReplaceNameId = 3151;
constexpr int kWithNameId = 3152;
constexpr int kReplaceDetailsId = 3153;
constexpr int kWithDetailsId = 3154;
constexpr unsigned long kFrameTextLimit = 11;

// The replace question's buttons besides "&Cancel" (IDCANCEL, also Escape).
constexpr int kYesButtonId = 6;
constexpr int kYesToAllButtonId = 3155;
constexpr int kNoButtonId = 7;

// Null when there is no settings block; wxDialog accepts a null parent.
wxWindow* OwnerWindow() {
  const ViewerSettingsBlock* block = SettingsBlock();
  return block != nullptr ? WindowFromHandle(block->OwnerWindow) : nullptr;
}

// Shows the dialog modally with its handle in ActiveDialog; its end code.
int RunHeld(wxDialog& dialog) {
  // The block pointer is taken once and used on both sides of the modal loop, so the block has to
  // outlive the dialog.
  ViewerSettingsBlock* block = SettingsBlock();
  if (block != nullptr) block->ActiveDialog = WindowHandleOf(&dialog);
  const int code = dialog.ShowModal();
  // Cleared while the caller's dialog object still exists, so ActiveDialog does not hold the
  // handle of a destroyed window.
  if (block != nullptr) block->ActiveDialog = 0;
  return code;
}

// The dialog owns the control as its parent and deletes it, so the returned pointer is good only
// while the dialog lives. The same goes for the labels and edits below.
wxButton* AddButton(wxDialog& dialog, int designedId, const wxString& label, const DialogRect& rect) {
  auto* button = new wxButton(&dialog, WxIdFromDesigned(designedId), label);
  PlaceControl(dialog, *button, rect);
  return button;
}

void AddLabel(wxDialog& dialog, int designedId, const wxString& label, const DialogRect& rect) {
  auto* text = new wxStaticText(&dialog, WxIdFromDesigned(designedId), label);
  PlaceControl(dialog, *text, rect);
}

// The value is taken as UTF-8, and the callers read the edit back with utf8_string, so text keeps
// its encoding both ways.
wxTextCtrl* AddEdit(wxDialog& dialog, int designedId, const std::string& value, const DialogRect& rect) {
  auto* edit = new wxTextCtrl(&dialog, WxIdFromDesigned(designedId), wxString::FromUTF8(value));
  PlaceControl(dialog, *edit, rect);
  return edit;
}

// OK (the default) and Cancel, stacked at the right edge.
void AddOkCancel(wxDialog& dialog, int left) {
  // Both buttons are 50 units wide. The callers pass 103 in a client area 160 wide: 103 + 50 = 153
  // leaves a 7 unit margin, the same as at the left edge.
  AddButton(dialog, IDOK, "OK", {left, 7, 50, 14})->SetDefault();
  AddButton(dialog, IDCANCEL, "Cancel", {left, 25, 50, 14});
  // wxDialog closes by itself on the button with the affirmative id and returns that id as the end
  // code, which is what callers compare with. Another end code counts as a refusal.
  dialog.SetAffirmativeId(WxIdFromDesigned(IDOK));
  dialog.SetEscapeId(WxIdFromDesigned(IDCANCEL));
}

}  // namespace

// Both strings prefill the edits and are overwritten together, only after OK; a refusal leaves
// them as they were. The text comes back as typed, with no check that it is a number.
bool PictureDialogWindows::AskAreaSize(std::string& width, std::string& height) {
  bool accepted = false;
  RunOnMainThread([&] {
    wxDialog dialog(OwnerWindow(), wxID_ANY, "Define Area Size");
    SetDesignedClientSize(dialog, 160, 48);
    AddLabel(dialog, wxID_ANY, "&Width:", {7, 9, 36, 8});
    wxTextCtrl* widthEdit = AddEdit(dialog, kWidthEditId, width, {45, 7, 50, 12});
    AddLabel(dialog, wxID_ANY, "&Height:", {7, 27, 36, 8});
    wxTextCtrl* heightEdit = AddEdit(dialog, kHeightEditId, height, {45, 25, 50, 12});
    AddOkCancel(dialog, 103);
    // With the width focused and selected, the first key typed replaces the prefilled value.
    widthEdit->SetFocus();
    widthEdit->SelectAll();
    // Leaves only the lambda; accepted is still false, so the method reports a refusal.
    if (RunHeld(dialog) != WxIdFromDesigned(IDOK)) return;
    width = widthEdit->GetValue().utf8_string();
    height = heightEdit->GetValue().utf8_string();
    accepted = true;
  });
  return accepted;
}

// The number itself is not returned: accept receives the text and keeps what it needs. It runs on
// the main thread with the dialog still open, once for each press of OK, whichever thread asked.
bool PictureDialogWindows::AskFrameNumber(const std::function<bool(const std::string&)>& accept) {
  bool accepted = false;
  RunOnMainThread([&] {
    wxDialog dialog(OwnerWindow(), wxID_ANY, "Enter Frame");
    SetDesignedClientSize(dialog, 160, 46);
    AddLabel(dialog, kFrameLabelId, "&Frame number:", {7, 9, 50, 8});
    wxTextCtrl* edit = AddEdit(dialog, kFrameEditId, "0", {59, 7, 40, 12});
    edit->SetMaxLength(kFrameTextLimit);
    AddOkCancel(dialog, 103);
    // A number the library refuses keeps the window open; the library has said why.
    dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
      // This handler does not skip the event, so wxDialog's own OK handling, which would close the
      // window whatever accept says, does not run.
      if (accept(edit->GetValue().utf8_string())) {
        accepted = true;
        dialog.EndModal(WxIdFromDesigned(IDOK));
      } else {
        edit->SetFocus();
        edit->SelectAll();
      }
    }, WxIdFromDesigned(IDOK));
    edit->SetFocus();
    edit->SelectAll();
    // The end code is not needed, because the OK handler has already set accepted.
    RunHeld(dialog);
  });
  return accepted;
}

// On OK, chosen is an index into lines, or -1 when nothing is selected, as with an empty list. On
// a refusal it is left untouched.
bool PictureDialogWindows::ChooseSize(const std::vector<std::string>& lines, int& chosen) {
  bool accepted = false;
  RunOnMainThread([&] {
    wxDialog dialog(OwnerWindow(), wxID_ANY, "Select Size");
    SetDesignedClientSize(dialog, 160, 100);
    AddLabel(dialog, wxID_ANY, "&Select size:", {7, 7, 80, 8});
    // Created without wxLB_SORT: the rows have to stay in the order of lines, or the selected row
    // would not be the index the caller expects.
    auto* list = new wxListBox(&dialog, WxIdFromDesigned(kSizeListId), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_SINGLE);
    PlaceControl(dialog, *list, {7, 17, 88, 76});
    for (const std::string& line : lines) list->Append(wxString::FromUTF8(line));
    // An empty list has no row 0 to select.
    if (!lines.empty()) list->SetSelection(0);
    AddOkCancel(dialog, 103);
    // The list keeps Enter for itself on this toolkit; here it means OK.
    dialog.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
      // Enter is taken over only while the list has the focus, so on the Cancel button it still
      // cancels. Other keys are skipped onwards; otherwise the arrows and Escape would stop
      // working.
      const int key = event.GetKeyCode();
      if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && wxWindow::FindFocus() == list)
        dialog.EndModal(WxIdFromDesigned(IDOK));
      else
        event.Skip();
    });
    list->Bind(wxEVT_LISTBOX_DCLICK, [&](wxCommandEvent&) { dialog.EndModal(WxIdFromDesigned(IDOK)); });
    list->SetFocus();
    if (RunHeld(dialog) != WxIdFromDesigned(IDOK)) return;
    chosen = list->GetSelection() == wxNOT_FOUND ? -1 : list->GetSelection();
    accepted = true;
  });
  return accepted;
}

// Each button stores its own answer, and closing the window without one leaves kReplaceCancel.
int PictureDialogWindows::ConfirmReplace(const ReplaceQuestion& question) {
  int answer = kReplaceCancel;
  RunOnMainThread([&] {
    wxDialog dialog(OwnerWindow(), wxID_ANY, "Confirm File Replace");
    SetDesignedClientSize(dialog, 250, 96);
    AddLabel(dialog, wxID_ANY, "Replace:", {7, 7, 40, 8});
    AddLabel(dialog, kReplaceNameId, wxString::FromUTF8(question.targetPath), {17, 17, 226, 8});
    AddLabel(dialog, kReplaceDetailsId, wxString::FromUTF8(question.targetDetails), {17, 27, 226, 8});
    AddLabel(dialog, wxID_ANY, "With:", {7, 41, 40, 8});
    AddLabel(dialog, kWithNameId, wxString::FromUTF8(question.sourcePath), {17, 51, 226, 8});
    AddLabel(dialog, kWithDetailsId, wxString::FromUTF8(question.sourceDetails), {17, 61, 226, 8});
    // One row per button ties the id and label to the answer, so a new choice needs a row here and
    // room in the dialog's width.
    const struct {
      int id;
      const char* label;
      int answer;
    } buttons[] = {{kYesButtonId, "&Yes", kReplaceYes},
                   {kYesToAllButtonId, "Yes to &All", kReplaceYesToAll},
                   {kNoButtonId, "&No", kReplaceNo},
                   {IDCANCEL, "&Cancel", kReplaceCancel}};
    // Buttons are 55 units wide with a gap of 6, so the left edges are 7, 68, 129 and 190, and the
    // last button ends at 245 of the 250 units.
    int left = 7;
    for (const auto& button : buttons) {
      wxButton* made = AddButton(dialog, button.id, button.label, {left, 75, 55, 14});
      // The answer is copied into the handler because the loop variable is gone by the time of a
      // click. The dialog and answer outlive the loop and can be held by reference.
      made->Bind(wxEVT_BUTTON, [&dialog, &answer, result = button.answer](wxCommandEvent&) {
        answer = result;
        dialog.EndModal(result);
      });
      left += 61;
    }
    // Enter replaces nothing: "&No" is the default.
    auto* no = static_cast<wxButton*>(FindDesignedControl(dialog, kNoButtonId));
    no->SetDefault();
    no->SetFocus();
    // Escape acts as a click on Cancel and so runs that button's handler.
    dialog.SetEscapeId(WxIdFromDesigned(IDCANCEL));
    answer = kReplaceCancel;
    RunHeld(dialog);
  });
  return answer;
}

}  // namespace lanvik32
