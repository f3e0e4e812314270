#pragma once
// The task dialog in a plain look (the designed look comes later): icon, main instruction,
// content, command links or custom buttons, radio buttons, expandable text, verification box,
// common buttons and footer. Every button and radio button carries the wx id of its designed id
// (command_ids.h), so tests press them by designed id. Message boxes use it as well.
#include <wx/checkbox.h>
#include <wx/dialog.h>

#include "platform/ui/task_dialog.h"

namespace platform {

class PlainTaskDialog : public wxDialog {
 public:
  // closeAnswer: the button id that Escape and the close box answer; 0 refuses them.
  PlainTaskDialog(wxWindow* parent, const TaskDialogRequest& request, int closeAnswer);

  // Meaningful once the dialog has ended.
  const TaskDialogResult& Result() const { return result_; }

 private:
  void AddRadioButtons(wxSizer* sizer, const TaskDialogRequest& request);
  void AddExpandableText(wxSizer* sizer, const TaskDialogRequest& request);
  wxSizer* MakeButtonRow(const TaskDialogRequest& request, bool commandLinks);
  void Answer(int designedId);

  TaskDialogResult result_;
  int closeAnswer_;
  wxCheckBox* verification_ = nullptr;
};

// Escape and the close box answer Cancel when the dialog allows cancellation or shows a Cancel
// button, else No where it shows a No button (a Yes/No question); otherwise they are refused.
int TaskDialogCloseAnswer(const TaskDialogRequest& request);

// Shows the dialog modally on the main thread, owned by the request's owner window when that is
// a wx window. False when it could not be shown.
bool ShowPlainTaskDialog(const TaskDialogRequest& request, int closeAnswer, TaskDialogResult& result);

}  // namespace platform
