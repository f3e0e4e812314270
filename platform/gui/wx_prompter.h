#pragma once
// The prompter of the GUI front end. Asked from any thread, it shows the message box, task
// dialog, file dialog or picker on the main thread and waits while the caller's own message
// queue keeps being served (its timers keep ticking); asked on the main thread it shows the
// dialog at once. The bootstrap makes it current in GUI mode.
//
// A password question shows the dialog the program registered with SetPasswordDialog (none:
// the question is cancelled); its asker waits serving only sent messages and timers, since
// logins ask in the middle of their socket's work.
#include <functional>

#include "platform/ui/prompter.h"

namespace platform {

// Shows the password dialog on the main thread; true on OK with the answer filled in.
using PasswordDialog = std::function<bool(const PasswordRequest& request, PasswordAnswer& answer)>;
void SetPasswordDialog(PasswordDialog dialog);

// Shows a task dialog on the main thread; false when it could not be shown. Without one
// registered, task dialogs show the plain window.
using TaskDialogWindow = std::function<bool(const TaskDialogRequest& request, TaskDialogResult& result)>;
void SetTaskDialogWindow(TaskDialogWindow window);

class WxPrompter : public Prompter {
 public:
  int MessageBox(const MessageBoxRequest& request) override;
  bool TaskDialog(const TaskDialogRequest& request, TaskDialogResult& result) override;
  bool FileDialog(const FileDialogRequest& request, FileDialogResult& result) override;
  bool PickFolder(const FolderPickRequest& request, std::string& folder) override;
  bool ChooseFont(const FontPickRequest& request, LOGFONT& chosen) override;
  bool PrintSetup(const PrintSetupRequest& request, PrintSetupSettings& chosen) override;
  bool PrintDialog(const PrintDialogRequest& request, PrintDialogSettings& chosen) override;
  bool AskPassword(const PasswordRequest& request, PasswordAnswer& answer) override;
};

}  // namespace platform
