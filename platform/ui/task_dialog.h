#pragma once
// Task dialogs: a title, a main instruction and content, command links or custom buttons,
// common buttons, radio buttons, a verification box, expandable text and a footer. The answer
// is the button, the radio button and the verification state the user left.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

// Flags the callers set; the prompters read the ones that change what is shown or answered.
enum : DWORD {
  TDF_ENABLE_HYPERLINKS = 0x0001,
  TDF_USE_HICON_MAIN = 0x0002,
  TDF_ALLOW_DIALOG_CANCELLATION = 0x0008,
  TDF_USE_COMMAND_LINKS = 0x0010,
  TDF_USE_COMMAND_LINKS_NO_ICON = 0x0020,
  TDF_EXPAND_FOOTER_AREA = 0x0040,
  TDF_EXPANDED_BY_DEFAULT = 0x0080,
  TDF_VERIFICATION_FLAG_CHECKED = 0x0100,
  TDF_POSITION_RELATIVE_TO_WINDOW = 0x1000,
  TDF_NO_DEFAULT_RADIO_BUTTON = 0x4000,
};

// Common buttons, and the order in which they stand.
enum : DWORD {
  TDCBF_OK_BUTTON = 0x01,
  TDCBF_YES_BUTTON = 0x02,
  TDCBF_NO_BUTTON = 0x04,
  TDCBF_CANCEL_BUTTON = 0x08,
  TDCBF_RETRY_BUTTON = 0x10,
  TDCBF_CLOSE_BUTTON = 0x20,
};

// Main and footer icons the callers name.
enum : WORD {
  TD_WARNING_ICON = 0xFFFF,
  TD_ERROR_ICON = 0xFFFE,
  TD_INFORMATION_ICON = 0xFFFD,
  TD_SHIELD_ICON = 0xFFFC,
  TD_QUESTION_ICON = 0xFFF7,
};

struct TaskDialogButton {
  int id = 0;
  std::string text;  // a command link's second line follows a '\n'
};

struct TaskDialogResult {
  int button = 0;
  int radioButton = 0;
  bool verificationChecked = false;
};

struct TaskDialogRequest {
  HWND owner = 0;
  DWORD flags = 0;
  DWORD commonButtons = 0;
  std::string windowTitle;
  WORD mainIcon = 0;
  std::string mainInstruction;
  std::string content;
  std::vector<TaskDialogButton> buttons;  // command links with TDF_USE_COMMAND_LINKS
  int defaultButton = 0;
  std::vector<TaskDialogButton> radioButtons;
  int defaultRadioButton = 0;
  std::string verificationText;
  std::string expandedInformation;
  std::string expandedControlText;
  std::string collapsedControlText;
  WORD footerIcon = 0;
  std::string footer;
  // The answer an unattended run takes; none takes the defaults.
  std::optional<TaskDialogResult> unattendedAnswer;
};

// The common buttons' ids in the order they stand (OK, Yes, No, Cancel, Retry, Close).
std::vector<int> TaskDialogCommonButtonIds(DWORD commonButtons);

// What the dialog answers when the user only confirms it: the default button when it is shown,
// else the first custom button, else the first common button (OK when there is none); the
// default radio button, else the first one unless TDF_NO_DEFAULT_RADIO_BUTTON; the initial
// verification state.
TaskDialogResult TaskDialogDefaultResult(const TaskDialogRequest& request);

}  // namespace platform
