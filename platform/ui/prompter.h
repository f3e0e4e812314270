#pragma once
// The one way logic code reaches the user: message boxes, task dialogs, file dialogs and the
// small pickers. The GUI front end answers with windows, the headless front end with the
// answer an unattended run takes, tests with scripted answers. The current prompter is
// process-wide; any thread may ask (the GUI prompter marshals to the main thread).
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/password_prompt.h"
#include "platform/ui/pickers.h"
#include "platform/ui/task_dialog.h"

namespace platform {

class Prompter {
 public:
  virtual ~Prompter() = default;

  // The id of the button pressed; 0 when no box could be shown.
  virtual int MessageBox(const MessageBoxRequest& request) = 0;
  // False when the dialog could not be shown; the result is then untouched.
  virtual bool TaskDialog(const TaskDialogRequest& request, TaskDialogResult& result) = 0;
  // True when the user chose; false on cancel.
  virtual bool FileDialog(const FileDialogRequest& request, FileDialogResult& result) = 0;
  // The chosen folder in Windows form; false on cancel.
  virtual bool PickFolder(const FolderPickRequest& request, std::string& folder) = 0;
  virtual bool ChooseFont(const FontPickRequest& request, LOGFONT& chosen) = 0;
  virtual bool PrintSetup(const PrintSetupRequest& request, PrintSetupSettings& chosen) = 0;
  // True with the settings on OK; false on cancel.
  virtual bool PrintDialog(const PrintDialogRequest& request, PrintDialogSettings& chosen) = 0;
  // True with the answer on OK; false on cancel.
  virtual bool AskPassword(const PasswordRequest& request, PasswordAnswer& answer) = 0;
  // True when nobody is there: every question takes its unattended answer. A caller whose
  // question asks for something only a person can do (put in the next disc) says so itself
  // instead of reporting the answer as the user's.
  virtual bool AnswersItself() const { return false; }
};

// The current prompter, never null: until one is set, a headless prompter that logs to
// standard error. The caller's reference keeps it alive across a replacement.
std::shared_ptr<Prompter> CurrentPrompter();

// Makes the prompter current and returns the one it replaces; null restores the fallback.
std::shared_ptr<Prompter> SetCurrentPrompter(std::shared_ptr<Prompter> prompter);

// Makes a prompter current for a scope (a test, a headless run) and puts the old one back.
class ScopedPrompter {
 public:
  explicit ScopedPrompter(std::shared_ptr<Prompter> prompter)
      : previous_(SetCurrentPrompter(std::move(prompter))) {}
  ~ScopedPrompter() { SetCurrentPrompter(std::move(previous_)); }
  ScopedPrompter(const ScopedPrompter&) = delete;
  ScopedPrompter& operator=(const ScopedPrompter&) = delete;

 private:
  std::shared_ptr<Prompter> previous_;
};

// A message box through the current prompter.
int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);

}  // namespace platform
