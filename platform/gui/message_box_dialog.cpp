/*
 * Turns a message box request into a task dialog request, works out what Escape and the close box
 * answer, and shows the result as a plain task dialog.
 */
#include "platform/gui/message_box_dialog.h"

#include <algorithm>

#include "platform/gui/plain_task_dialog.h"

namespace platform {

namespace {

WORD IconOf(UINT type) {
  // The mask isolates the icon bits, so button and default-button bits in the same value don't
  // disturb the match.
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return TD_ERROR_ICON;
    case MB_ICONQUESTION: return TD_QUESTION_ICON;
    case MB_ICONWARNING: return TD_WARNING_ICON;
    case MB_ICONINFORMATION: return TD_INFORMATION_ICON;
    default: return 0;
  }
}

}  // namespace

TaskDialogRequest MessageBoxAsTaskDialog(const MessageBoxRequest& request) {
  TaskDialogRequest dialog;
  dialog.owner = request.owner;
  dialog.windowTitle = request.caption;
  dialog.mainIcon = IconOf(request.type);
  dialog.content = request.text;
  for (const int id : MessageBoxButtons(request.type)) dialog.buttons.push_back({id, ButtonName(id)});
  dialog.defaultButton = MessageBoxDefaultButton(request.type);
  return dialog;
}

int MessageBoxCloseAnswer(UINT type) {
  // Cancel is tried before No, so Yes/No/Cancel gives IDCANCEL and Yes/No gives IDNO.
  // Abort/Retry/Ignore has neither and isn't a lone OK, so it gives 0, which refuses closing.
  const std::vector<int> buttons = MessageBoxButtons(type);
  for (const int answer : {IDCANCEL, IDNO})
    if (std::find(buttons.begin(), buttons.end(), answer) != buttons.end()) return answer;
  return buttons == std::vector<int>{IDOK} ? IDOK : 0;
}

int ShowMessageBoxDialog(const MessageBoxRequest& request) {
  TaskDialogResult result;
  if (!ShowPlainTaskDialog(MessageBoxAsTaskDialog(request), MessageBoxCloseAnswer(request.type), result)) return 0;
  return result.button;
}

}  // namespace platform
