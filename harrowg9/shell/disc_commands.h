#pragma once
// The main window's disc commands: erase, eject, device information, format, and the switch
// between the disc writer server and our own kit. The frame hands each WM_COMMAND here first.
#include "platform/base/win_types.h"

namespace harrowg9 {

// Runs the command when it is a disc command; false for any other.
bool HandleDiscCommand(platform::HWND frame, platform::WPARAM command);

void OnEraseDisc(platform::HWND frame);
void OnEjectDisc(platform::HWND frame);
void OnDiscDeviceInfo();
void OnFormatDisc(platform::HWND frame);
// Switches the back end (when the system has the disc-writing interface) and stores the choice
// for this user's own runs and for runs the service starts for them.
void OnToggleDiscWriter();

// What the switch's menu item shows: enabled with the disc-writing interface, checked while our
// own kit is used.
struct DiscWriterToggleState {
  bool enabled = false;
  bool checked = false;
};
DiscWriterToggleState OnUpdateToggleDiscWriter();

}  // namespace harrowg9
