#include "harrowg9/disc/cd_prompt.h"

#include <utility>

#include "harrowg9/disc/kit_disc_queries.h"
#include "platform/base/volumes.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

// The prompts' caption and their drive buttons, as their dialogs name them.
constexpr char kCaption[] = "Harrowgleam";
constexpr int kEjectButton = 4;
constexpr int kCloseDoorButton = 8834;
constexpr char kEjectText[] = "Eject";
constexpr char kCloseDoorText[] = "Close Door";
constexpr char kChangeDriveText[] = "Change Drive";

// Asks until an answer ends the prompt: the drive buttons act and ask again.
int RunDiscPrompt(platform::HWND owner, const std::string& text, char driveLetter, bool doorButtons, bool changeDrive) {
  platform::TaskDialogRequest request;
  request.owner = owner;
  request.flags = platform::TDF_ALLOW_DIALOG_CANCELLATION | platform::TDF_POSITION_RELATIVE_TO_WINDOW;
  request.commonButtons = platform::TDCBF_OK_BUTTON | platform::TDCBF_CANCEL_BUTTON;
  request.windowTitle = kCaption;
  request.mainIcon = platform::TD_WARNING_ICON;
  request.content = text;
  if (doorButtons) request.buttons = {{kEjectButton, kEjectText}, {kCloseDoorButton, kCloseDoorText}};
  if (changeDrive) request.buttons.push_back({kChangeDriveAnswer, kChangeDriveText});
  request.defaultButton = platform::IDOK;
  // Nobody can put a disc in: stop instead of asking for ever.
  request.unattendedAnswer = platform::TaskDialogResult{platform::IDCANCEL, 0, false};
  for (;;) {
    platform::TaskDialogResult result;
    if (!platform::CurrentPrompter()->TaskDialog(request, result)) return platform::IDCANCEL;
    switch (result.button) {
      case platform::IDOK: return platform::IDOK;
      case kEjectButton: platform::EjectDriveMedia(driveLetter, true); break;
      case kCloseDoorButton:
        platform::EjectDriveMedia(driveLetter, false);
        // The kit answers from what it read last: the disc just loaded must be read.
        RefreshDiscInDrive(driveLetter);
        break;
      case kChangeDriveAnswer:
        if (changeDrive) return kChangeDriveAnswer;
        return platform::IDCANCEL;
      default: return platform::IDCANCEL;
    }
  }
}

}  // namespace

CCDPromt::CCDPromt(platform::HWND owner, std::string text, char driveLetter)
    : owner_(owner), text_(std::move(text)), driveLetter_(driveLetter) {}

int CCDPromt::DoModal() { return RunDiscPrompt(owner_, text_, driveLetter_, true, false); }

CCDChangeDrive::CCDChangeDrive(platform::HWND owner, std::string text, char driveLetter, int hideDoorButtons)
    : owner_(owner), text_(std::move(text)), driveLetter_(driveLetter), hideDoorButtons_(hideDoorButtons) {}

int CCDChangeDrive::DoModal() { return RunDiscPrompt(owner_, text_, driveLetter_, hideDoorButtons_ == 0, true); }

}  // namespace harrowg9
