#include "harrowg9/disc/cd_prompt.h"

#include <utility>

#include "platform/base/volumes.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

// The prompt's caption and its drive buttons, as its dialog names them.
constexpr char kCaption[] = "Harrowgleam";
constexpr int kEjectButton = 4;
constexpr int kCloseDoorButton = 8834;
constexpr char kEjectText[] = "Eject";
constexpr char kCloseDoorText[] = "Close Door";

}  // namespace

CCDPromt::CCDPromt(platform::HWND owner, std::string text, char driveLetter)
    : owner_(owner), text_(std::move(text)), driveLetter_(driveLetter) {}

int CCDPromt::DoModal() {
  platform::TaskDialogRequest request;
  request.owner = owner_;
  request.flags = platform::TDF_ALLOW_DIALOG_CANCELLATION | platform::TDF_POSITION_RELATIVE_TO_WINDOW;
  request.commonButtons = platform::TDCBF_OK_BUTTON | platform::TDCBF_CANCEL_BUTTON;
  request.windowTitle = kCaption;
  request.mainIcon = platform::TD_WARNING_ICON;
  request.content = text_;
  request.buttons = {{kEjectButton, kEjectText}, {kCloseDoorButton, kCloseDoorText}};
  request.defaultButton = platform::IDOK;
  // Nobody can put a disc in: stop instead of asking for ever.
  request.unattendedAnswer = platform::TaskDialogResult{platform::IDCANCEL, 0, false};
  for (;;) {
    platform::TaskDialogResult result;
    if (!platform::CurrentPrompter()->TaskDialog(request, result)) return platform::IDCANCEL;
    switch (result.button) {
      case platform::IDOK: return platform::IDOK;
      case kEjectButton: platform::EjectDriveMedia(driveLetter_, true); break;
      case kCloseDoorButton: platform::EjectDriveMedia(driveLetter_, false); break;
      default: return platform::IDCANCEL;
    }
  }
}

}  // namespace harrowg9
