#pragma once
// One task dialog's configuration and its run: the setters fill the request, DoModal shows it
// through the current prompter (the designed window in the GUI, the declared answer headless)
// and the dialog's notifications arrive at the virtual operations below. ShowMessageTask turns a
// message-box request (text plus MB_* type) into such a dialog and answers the message-box id.
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/ui/task_dialog.h"

namespace harrowg9 {

class CXTaskDialogMFCClient {
 public:
  explicit CXTaskDialogMFCClient(platform::HWND owner = 0);
  virtual ~CXTaskDialogMFCClient() = default;
  CXTaskDialogMFCClient(const CXTaskDialogMFCClient&) = delete;
  CXTaskDialogMFCClient& operator=(const CXTaskDialogMFCClient&) = delete;

  void SetOwner(platform::HWND owner) { config_.owner = owner; }
  void SetWindowTitle(std::string text) { config_.windowTitle = std::move(text); }
  void SetContent(std::string text) { config_.content = std::move(text); }
  void SetVerificationText(std::string text) { config_.verificationText = std::move(text); }
  // helpPromptId: the help topic F1 asks for while the dialog is up (0: the owner's own).
  void SetMainInstruction(std::string text, platform::UINT helpPromptId);
  void SetMainIcon(platform::WORD iconId);
  void SetCommonButtons(platform::DWORD commonButtons) { config_.commonButtons = commonButtons; }
  void SetDefaultButton(int id) { config_.defaultButton = id; }
  // The default button changes only when defaultId is not 0.
  void SetButtons(std::vector<platform::TaskDialogButton> buttons, int defaultId);
  // flags = values | (flags & ~mask)
  void ModifyFlags(platform::DWORD mask, platform::DWORD values);
  // What an unattended run answers instead of showing the dialog.
  void SetUnattendedAnswer(const platform::TaskDialogResult& answer) { config_.unattendedAnswer = answer; }

  const platform::TaskDialogRequest& Config() const { return config_; }
  int GetButtonClicked() const { return buttonClicked_; }
  int GetRadioButtonClicked() const { return radioButtonClicked_; }
  bool IsVerificationChecked() const { return verificationChecked_; }
  // The dialog's window while it is shown, else 0.
  platform::HWND DialogWindow() const { return dialog_; }

  // S_OK once the dialog ran, a failure when it could not be shown. There is one dialog on this
  // system: the native and the emulated run both show it, and DoModal tries the second after a
  // failure of the first.
  platform::HRESULT DoModal();
  platform::HRESULT DoModalNative();
  platform::HRESULT DoModalEmulated();

  // The configuration's callback: hands each notification to the operation below.
  platform::HRESULT TaskDialogCallback(platform::HWND dialog, platform::UINT notification, platform::WPARAM wParam,
                                       platform::LPARAM lParam);

 protected:
  virtual void OnDialogConstructed() {}
  virtual void OnCreated() {}
  // Nonzero keeps the dialog open.
  virtual platform::BOOL OnButtonClicked(int /*id*/) { return platform::FALSE; }
  virtual void OnRadioButtonClicked(int /*id*/) {}
  // The link's target as written; the dialog never opens it.
  virtual void OnHyperlinkClicked(const std::string& /*target*/) {}
  virtual void OnExpandoButtonClicked(bool /*expanded*/) {}
  virtual void OnVerificationClicked(bool /*checked*/) {}
  // Shows the help topic of the main instruction's help prompt id, when one was given.
  virtual void OnHelp();
  // Nonzero restarts the count.
  virtual platform::BOOL OnTimer(platform::DWORD /*milliseconds*/) { return platform::FALSE; }
  virtual void OnNavigated() {}
  virtual void OnDestroyed() {}

 private:
  platform::HRESULT RunDialog();

  platform::TaskDialogRequest config_;
  platform::UINT helpPromptId_ = 0;
  platform::HWND dialog_ = 0;
  int buttonClicked_ = 0;
  int radioButtonClicked_ = 0;
  bool verificationChecked_ = false;
};

// text: a title line, a line feed and the body (or one text); type: MB_* button and icon bits.
// Returns IDOK, IDCANCEL, IDRETRY, IDYES, IDNO, or IDCLOSE (also when nothing could be shown).
int ShowMessageTask(const std::string& text, const std::string* windowTitle, platform::UINT type,
                    const std::string* verificationText, bool verificationChecked);
// The text from the string table, with the program's title.
int ShowMessageTaskId(platform::UINT stringId, platform::UINT type, const std::string* verificationText,
                      bool verificationChecked);
int ShowMessageTaskText(const std::string& text, platform::UINT type, const std::string* verificationText,
                        bool verificationChecked);

}  // namespace harrowg9
