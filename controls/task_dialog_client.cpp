/*
 * Configures and runs a task dialog through the current prompter, and builds message-box style
 * prompts on top of it. Setters fill one configuration; its callback routes the dialog's
 * notifications to overridable-style handlers, and after a successful run the chosen button, radio
 * button and checkbox state are copied back for the caller. The message functions split a text
 * into instruction and content, translate message-box type bits into an icon and buttons, and
 * return the button clicked.
 */
#include "controls/task_dialog_client.h"

#include "common/main_window_handle.h"
#include "common/resource_strings.h"
#include "controls/help_topic.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kProgramTitle = 57344;  // "Harrowgleam 9"
// Help topics of a prompt id sit above the command and dialog topics.
constexpr platform::UINT kPromptHelpBase = 0x30000;

}  // namespace

CXTaskDialogMFCClient::CXTaskDialogMFCClient(platform::HWND owner) {
  // Captures this, so the object must stay at its address while the configuration can still call
  // back.
  config_.callback = [this](platform::HWND dialog, platform::UINT notification, platform::WPARAM wParam,
                            platform::LPARAM lParam) {
    return TaskDialogCallback(dialog, notification, wParam, lParam);
  };
  SetOwner(owner);
}

void CXTaskDialogMFCClient::SetMainInstruction(std::string text, platform::UINT helpPromptId) {
  config_.mainInstruction = std::move(text);
  helpPromptId_ = helpPromptId;
}

void CXTaskDialogMFCClient::SetMainIcon(platform::WORD iconId) {
  // The main icon is read as a resource id only while this flag is clear; otherwise it means an
  // icon handle.
  config_.flags &= ~platform::DWORD{platform::TDF_USE_HICON_MAIN};
  config_.mainIcon = iconId;
}

void CXTaskDialogMFCClient::SetButtons(std::vector<platform::TaskDialogButton> buttons, int defaultId) {
  config_.buttons = std::move(buttons);
  // Zero leaves an earlier default in place.
  if (defaultId != 0) config_.defaultButton = defaultId;
}

void CXTaskDialogMFCClient::ModifyFlags(platform::DWORD mask, platform::DWORD values) {
  // Bits in mask are cleared first, then values are set, including those outside mask: flags 0x5
  // with mask 0x4 and values 0x2 become 0x3.
  config_.flags = values | (config_.flags & ~mask);
}

platform::HRESULT CXTaskDialogMFCClient::TaskDialogCallback(platform::HWND dialog, platform::UINT notification,
                                                            platform::WPARAM wParam, platform::LPARAM lParam) {
  using namespace platform;
  switch (notification) {
    case TDN_CREATED:
      OnCreated();
      break;
    case TDN_NAVIGATED:
      OnNavigated();
      break;
    case TDN_BUTTON_CLICKED:
      // S_FALSE keeps the dialog open, so a handler returns true to refuse the click.
      return OnButtonClicked(static_cast<int>(wParam)) ? S_FALSE : S_OK;
    case TDN_HYPERLINK_CLICKED:
      OnHyperlinkClicked(lParam ? reinterpret_cast<const char*>(lParam) : "");
      break;
    case TDN_TIMER:
      // Here S_FALSE restarts the dialog's tick count.
      return OnTimer(static_cast<DWORD>(wParam)) ? S_FALSE : S_OK;
    case TDN_DESTROYED:
      OnDestroyed();
      // Cleared after the handler, which can still use the handle.
      dialog_ = 0;
      break;
    case TDN_RADIO_BUTTON_CLICKED:
      OnRadioButtonClicked(static_cast<int>(wParam));
      break;
    case TDN_DIALOG_CONSTRUCTED:
      // Stored before the handler runs; this notification comes ahead of TDN_CREATED, so later
      // handlers have the handle too.
      dialog_ = dialog;
      OnDialogConstructed();
      break;
    case TDN_VERIFICATION_CLICKED:
      OnVerificationClicked(wParam != 0);
      break;
    case TDN_HELP:
      OnHelp();
      break;
    case TDN_EXPANDO_BUTTON_CLICKED:
      OnExpandoButtonClicked(wParam != 0);
      break;
    default:
      break;
  }
  return S_OK;
}

void CXTaskDialogMFCClient::OnHelp() {
  // Prompt 0x64 opens topic 0x30064; zero means no help.
  if (helpPromptId_ != 0) ShowHelpTopic(kPromptHelpBase + helpPromptId_);
}

platform::HRESULT CXTaskDialogMFCClient::RunDialog() {
  // Like a message box: without an owner of its own the dialog belongs to the main window.
  if (config_.owner == 0) config_.owner = MainWindowHandle.load();
  platform::TaskDialogResult result;
  // Hold the prompter: a replacement during the run must not destroy it under us.
  const auto prompter = platform::CurrentPrompter();
  // On failure the earlier answers stay untouched, so callers must check the result before reading
  // them.
  if (!prompter->TaskDialog(config_, result)) return platform::E_FAIL;
  buttonClicked_ = result.button;
  radioButtonClicked_ = result.radioButton;
  verificationChecked_ = result.verificationChecked;
  return platform::S_OK;
}

platform::HRESULT CXTaskDialogMFCClient::DoModalNative() { return RunDialog(); }

platform::HRESULT CXTaskDialogMFCClient::DoModalEmulated() { return RunDialog(); }

platform::HRESULT CXTaskDialogMFCClient::DoModal() {
  const platform::HRESULT native = DoModalNative();
  // Negative HRESULTs are failures; only they lead to the second attempt.
  return native < 0 ? DoModalEmulated() : native;
}

namespace {

struct IconChoice {
  platform::UINT iconBits;
  platform::WORD icon;
  const char* instructionWithoutTitle;  // null: the whole text
};

constexpr IconChoice kIcons[] = {
    {platform::MB_ICONERROR, platform::TD_ERROR_ICON, "Error"},
    {platform::MB_ICONQUESTION, platform::TD_QUESTION_ICON, "Question?"},
    {platform::MB_ICONWARNING, platform::TD_WARNING_ICON, "Warning!"},
    {platform::MB_ICONINFORMATION, platform::TD_INFORMATION_ICON, nullptr},
};

platform::DWORD CommonButtonsOf(platform::UINT buttonBits) {
  using namespace platform;
  switch (buttonBits) {
    case MB_OK:
      return TDCBF_OK_BUTTON;
    case MB_OKCANCEL:
      return TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
    case MB_ABORTRETRYIGNORE:
    case MB_CANCELTRYCONTINUE:
      // Task dialogs have no common Abort, Ignore, Try Again or Continue button, so both types
      // offer these three.
      return TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON | TDCBF_RETRY_BUTTON;
    case MB_YESNOCANCEL:
      return TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON;
    case MB_YESNO:
      return TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
    case MB_RETRYCANCEL:
      return TDCBF_RETRY_BUTTON | TDCBF_CANCEL_BUTTON;
    default:
      return 0;  // the dialog shows OK
  }
}

}  // namespace

int ShowMessageTask(const std::string& text, const std::string* windowTitle, platform::UINT type,
                    const std::string* verificationText, bool verificationChecked) {
  CXTaskDialogMFCClient client;

  std::string instruction, content;
  bool hasContent = false;
  const std::size_t lineFeed = text.find('\n');
  // A line feed at position 0 would leave an empty instruction, so such a text is treated as
  // unsplit.
  if (lineFeed != std::string::npos && lineFeed != 0) {
    instruction = text.substr(0, lineFeed);
    // Skips blank lines and indentation: "Disk full", two line feeds and "Free space" give the
    // instruction "Disk full" and the content "Free space".
    const std::size_t body = text.find_first_not_of(" \t\n", lineFeed);
    content = body == std::string::npos ? std::string() : text.substr(body);
    // Set even when the content is empty: "Done" with a trailing line feed must not take the
    // branch below and repeat its text.
    hasContent = true;
  }

  client.SetWindowTitle(windowTitle ? *windowTitle : LoadResString(kProgramTitle));

  const IconChoice* icon = nullptr;
  for (const IconChoice& choice : kIcons)
    if ((type & platform::MB_ICONMASK) == choice.iconBits) icon = &choice;
  if (icon) client.SetMainIcon(icon->icon);

  if (!hasContent) {
    content = text;
    // With the error icon, "Disk full" appears under "Error"; with the information icon or none it
    // fills both places.
    instruction = icon && icon->instructionWithoutTitle ? icon->instructionWithoutTitle : text;
  }
  client.SetContent(content);
  client.SetMainInstruction(instruction, 0);
  client.SetCommonButtons(CommonButtonsOf(type & platform::MB_TYPEMASK));

  if (verificationText) {
    client.SetVerificationText(*verificationText);
    if (verificationChecked)
      client.ModifyFlags(platform::TDF_VERIFICATION_FLAG_CHECKED, platform::TDF_VERIFICATION_FLAG_CHECKED);
  }
  // A failed run records no button, so IDCLOSE stands in for the answer.
  if (client.DoModal() != platform::S_OK) return platform::IDCLOSE;
  return client.GetButtonClicked();
}

int ShowMessageTaskId(platform::UINT stringId, platform::UINT type, const std::string* verificationText,
                      bool verificationChecked) {
  return ShowMessageTask(LoadResString(stringId), nullptr, type, verificationText, verificationChecked);
}

int ShowMessageTaskText(const std::string& text, platform::UINT type, const std::string* verificationText,
                        bool verificationChecked) {
  return ShowMessageTask(text, nullptr, type, verificationText, verificationChecked);
}

}  // namespace harrowg9
