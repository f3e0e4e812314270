/*
 * Answers prompts from whichever thread asks by showing the dialogs on the main thread. A method
 * passes on a lambda that writes to its local variable and to the caller's result object by
 * reference, so it relies on the lambda having finished when the call returns. The password and
 * task dialogs are functions registered beforehand; the others are called directly.
 */
#include "platform/gui/wx_prompter.h"

#include "platform/gui/file_dialog_window.h"
#include "platform/gui/folder_picker_dialog.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/message_box_dialog.h"
#include "platform/gui/picker_windows.h"
#include "platform/gui/plain_task_dialog.h"

namespace platform {

namespace {

// Main thread only: set at start-up, read while showing.
PasswordDialog& RegisteredPasswordDialog() {
  static PasswordDialog dialog;
  return dialog;
}

TaskDialogWindow& RegisteredTaskDialogWindow() {
  static TaskDialogWindow window;
  return window;
}

}  // namespace

void SetPasswordDialog(PasswordDialog dialog) { RegisteredPasswordDialog() = std::move(dialog); }

// Setting an empty window brings back the plain task dialog.
void SetTaskDialogWindow(TaskDialogWindow window) { RegisteredTaskDialogWindow() = std::move(window); }

int WxPrompter::MessageBox(const MessageBoxRequest& request) {
  // The caller gets 0 unless the dialog supplies an answer.
  int answer = 0;
  RunOnMainThread([&] { answer = ShowMessageBoxDialog(request); });
  return answer;
}

bool WxPrompter::TaskDialog(const TaskDialogRequest& request, TaskDialogResult& result) {
  bool shown = false;
  RunOnMainThread([&] {
    const TaskDialogWindow& window = RegisteredTaskDialogWindow();
    // The registered window is tested at the time of showing, so one set later serves the next
    // request.
    shown = window ? window(request, result) : ShowPlainTaskDialog(request, TaskDialogCloseAnswer(request), result);
  });
  return shown;
}

bool WxPrompter::FileDialog(const FileDialogRequest& request, FileDialogResult& result) {
  bool chosen = false;
  RunOnMainThread([&] { chosen = ShowFileDialog(request, result); });
  return chosen;
}

bool WxPrompter::PickFolder(const FolderPickRequest& request, std::string& folder) {
  bool chosen = false;
  RunOnMainThread([&] { chosen = ShowFolderPickerDialog(request, folder); });
  return chosen;
}

bool WxPrompter::ChooseFont(const FontPickRequest& request, LOGFONT& chosen) {
  bool picked = false;
  RunOnMainThread([&] { picked = ShowFontPicker(request, chosen); });
  return picked;
}

bool WxPrompter::PrintSetup(const PrintSetupRequest& request, PrintSetupSettings& chosen) {
  bool picked = false;
  RunOnMainThread([&] { picked = ShowPrintSetup(request, chosen); });
  return picked;
}

bool WxPrompter::PrintDialog(const PrintDialogRequest& request, PrintDialogSettings& chosen) {
  bool picked = false;
  RunOnMainThread([&] { picked = ShowPrintDialog(request, chosen); });
  return picked;
}

bool WxPrompter::AskPassword(const PasswordRequest& request, PasswordAnswer& answer) {
  bool confirmed = false;
  // Goes through RunOnMainThreadServing, where the other prompts use RunOnMainThread.
  RunOnMainThreadServing([&] {
    const PasswordDialog& dialog = RegisteredPasswordDialog();
    // Without a registered dialog nothing is called: `answer` stays as the caller passed it and
    // the result is false, the same as for a password that was not confirmed.
    confirmed = dialog && dialog(request, answer);
  });
  return confirmed;
}

}  // namespace platform
