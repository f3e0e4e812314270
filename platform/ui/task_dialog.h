#pragma once
// Task dialogs: a title, a main instruction and content, command links or custom buttons,
// common buttons, radio buttons, a verification box, expandable text and a footer. The answer
// is the button, the radio button and the verification state the user left.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

// Flags the callers set; the prompters read the ones that change what is shown or answered.
enum : DWORD {
  TDF_ENABLE_HYPERLINKS = 0x0001,
  TDF_USE_HICON_MAIN = 0x0002,
  TDF_USE_HICON_FOOTER = 0x0004,
  TDF_ALLOW_DIALOG_CANCELLATION = 0x0008,
  TDF_USE_COMMAND_LINKS = 0x0010,
  TDF_USE_COMMAND_LINKS_NO_ICON = 0x0020,
  TDF_EXPAND_FOOTER_AREA = 0x0040,
  TDF_EXPANDED_BY_DEFAULT = 0x0080,
  TDF_VERIFICATION_FLAG_CHECKED = 0x0100,
  TDF_SHOW_PROGRESS_BAR = 0x0200,
  TDF_SHOW_MARQUEE_PROGRESS_BAR = 0x0400,
  TDF_CALLBACK_TIMER = 0x0800,
  TDF_POSITION_RELATIVE_TO_WINDOW = 0x1000,
  TDF_RTL_LAYOUT = 0x2000,
  TDF_NO_DEFAULT_RADIO_BUTTON = 0x4000,
  TDF_CAN_BE_MINIMIZED = 0x8000,
};

// Notifications a shown dialog sends its callback.
enum : UINT {
  TDN_CREATED = 0,
  TDN_NAVIGATED = 1,
  TDN_BUTTON_CLICKED = 2,     // wParam: the button id
  TDN_HYPERLINK_CLICKED = 3,  // lParam: the link's target, a UTF-8 const char*, valid during the call
  TDN_TIMER = 4,              // wParam: milliseconds since creation or the last restart
  TDN_DESTROYED = 5,
  TDN_RADIO_BUTTON_CLICKED = 6,  // wParam: the radio button id
  TDN_DIALOG_CONSTRUCTED = 7,
  TDN_VERIFICATION_CLICKED = 8,  // wParam: 1 checked
  TDN_HELP = 9,
  TDN_EXPANDO_BUTTON_CLICKED = 10,  // wParam: 1 expanded
};

// Messages the designed dialog answers while it runs (sent to the dialog's window, WM_USER + n).
enum : UINT {
  TDM_CLICK_BUTTON = 0x0400 + 102,
  TDM_SET_MARQUEE_PROGRESS_BAR = 0x0400 + 103,
  TDM_SET_PROGRESS_BAR_STATE = 0x0400 + 104,
  TDM_SET_PROGRESS_BAR_RANGE = 0x0400 + 105,
  TDM_SET_PROGRESS_BAR_POS = 0x0400 + 106,
  TDM_SET_ELEMENT_TEXT = 0x0400 + 108,  // wParam: 0 content, 1 expanded information, 2 footer, 3 main instruction
  TDM_CLICK_RADIO_BUTTON = 0x0400 + 110,
  TDM_ENABLE_BUTTON = 0x0400 + 111,
  TDM_ENABLE_RADIO_BUTTON = 0x0400 + 112,
  TDM_CLICK_VERIFICATION = 0x0400 + 113,
  TDM_UPDATE_ELEMENT_TEXT = 0x0400 + 114,
  TDM_SET_BUTTON_ELEVATION_REQUIRED_STATE = 0x0400 + 115,
  TDM_UPDATE_ICON = 0x0400 + 116,  // wParam: 0 main, 1 footer; lParam: an icon resource id, 0 none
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

// Called on the main thread with the dialog's window; the answer is S_OK, or S_FALSE to keep the
// dialog open after TDN_BUTTON_CLICKED and to restart the count after TDN_TIMER.
using TaskDialogCallback = std::function<HRESULT(HWND dialog, UINT notification, WPARAM wParam, LPARAM lParam)>;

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
  // Notifications of the designed dialog; other prompters do not call it.
  TaskDialogCallback callback;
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
