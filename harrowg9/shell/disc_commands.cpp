/*
 * Carries out the disc commands of the main window by one of two back ends. Erasing and device
 * information go to the disc writer server when it is in use; otherwise the installed dialog
 * callbacks run. Ejecting and formatting use the callbacks with either back end. A callback that
 * is not set leaves a log line, so the commands also work in a run without windows.
 */
#include "harrowg9/shell/disc_commands.h"

#include "common/format_drive.h"
#include "common/registry_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "platform/base/last_error.h"
#include "platform/ui/message_box.h"
#include "records/burn_request.h"

namespace harrowg9 {

namespace {

// A dialog request of the server: prompts allowed, on recorder `recorderIndex`.
BurnRequest DialogRequest(BurnOperation operation, int recorderIndex) {
  BurnRequest request;
  request.operation = operation;
  request.recorderIndex = recorderIndex;
  return request;
}

// A program without windows has no dialogs: the log says what was asked.
void NoteMissingDialog(const char* dialog) {
  WriteProgramLog(std::string(dialog) + ": this dialog is not available without a display");
}

}  // namespace

void OnEraseDisc(platform::HWND frame) {
  const int index = ReadSetting(kEraseDriveSetting);
  if (UsesDiscWriterServer()) {
    BurnRequest request = DialogRequest(kBurnEraseDialog, index);
    // The index is taken back from the request, so a recorder changed there becomes the next
    // default. A failed request leaves the setting alone.
    if (RunDiscWriterRequest(&request)) WriteSetting(kEraseDriveSetting, request.recorderIndex);
    return;
  }
  if (const auto& erase = CurrentDiscCommandDialogs().erase) return erase(frame, index);
  NoteMissingDialog("Erase disc");
}

void OnEjectDisc(platform::HWND frame) {
  if (const auto& eject = CurrentDiscCommandDialogs().eject) return eject(frame, ReadSetting(kEjectDriveSetting));
  NoteMissingDialog("Eject disc");
}

void OnDiscDeviceInfo() {
  if (UsesDiscWriterServer()) {
    BurnRequest request = DialogRequest(kBurnDeviceInformation, 0);
    RunDiscWriterRequest(&request);
    return;
  }
  if (const auto& deviceInfo = CurrentDiscCommandDialogs().deviceInfo) return deviceInfo();
  NoteMissingDialog("Device information");
}

void OnFormatDisc(platform::HWND frame) {
  const auto& format = CurrentDiscCommandDialogs().format;
  if (!format) return NoteMissingDialog("Format disc");
  FormatDriveChoice choice;
  if (format(frame, ReadSetting(kFormatDriveSetting), {}, {}, choice) != platform::IDOK) return;
  // A cancelled dialog has returned before this. The list position is kept for the next
  // preselection, while the drive number (0 for A, 2 for C) chooses what is formatted.
  WriteSetting(kFormatDriveSetting, choice.listIndex);
  // The user is told by the format itself when it could not be done; the log keeps it too.
  if (FormatDriveWithLabel(frame, static_cast<platform::UINT>(choice.driveNumber), platform::TRUE, {}) != 1)
    WriteProgramLog("Format disc: drive " + std::string(1, static_cast<char>('A' + choice.driveNumber)) +
                    ": could not be formatted (" + std::to_string(platform::GetLastError()) + ")");
}

void OnToggleDiscWriter() {
  if (Imapi2Present) UseDiscWriterServer = UseDiscWriterServer ? 0 : 1;
  // Stored the other way round from the flag: server in use (1) stores 0. Without the interface
  // the flag keeps its value and is stored again.
  const int ownKit = UseDiscWriterServer ? 0 : 1;
  WriteSetting(settings::kMAPI, ownKit);
  WriteUserMachineInt(kProductKey, settings::kMAPI.key, ownKit);
}

DiscWriterToggleState OnUpdateToggleDiscWriter() { return {Imapi2Present != 0, UseDiscWriterServer == 0}; }

// True says whose command it was, not that it succeeded: a cancelled dialog still gives true.
bool HandleDiscCommand(platform::HWND frame, platform::WPARAM command) {
  switch (command) {
    case ID_ERASE_DISC: OnEraseDisc(frame); return true;
    case ID_EJECT_DISC: OnEjectDisc(frame); return true;
    case ID_DISC_INFORMATION: OnDiscDeviceInfo(); return true;
    case ID_FORMAT_DISC: OnFormatDisc(frame); return true;
    case ID_TOGGLE_DISC_WRITER: OnToggleDiscWriter(); return true;
    default: return false;
  }
}

}  // namespace harrowg9
