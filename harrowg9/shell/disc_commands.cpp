#include "harrowg9/shell/disc_commands.h"

#include "common/registry_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/disc/disc_back_end.h"
#include "records/burn_request.h"

namespace harrowg9 {

namespace {

// The recorder last chosen in each dialog's list.
constexpr Setting kEraseDrive{.section = "Erase", .key = "Drive"};
constexpr Setting kEjectDrive{.section = "Eject", .key = "Drive"};
constexpr Setting kFormatDrive{.section = "Format", .key = "Drive"};

// A dialog request of the server: prompts allowed, on recorder `recorderIndex`.
BurnRequest DialogRequest(BurnOperation operation, int recorderIndex) {
  BurnRequest request;
  request.operation = operation;
  request.recorderIndex = recorderIndex;
  return request;
}

// The dialogs of our own kit are not part of this program yet: the log says what was asked.
void NoteMissingDialog(const char* dialog, const Setting& drive) {
  WriteProgramLog(std::string(dialog) + " (recorder " + std::to_string(ReadSetting(drive)) +
                  "): this dialog is not available in this version");
}

}  // namespace

void OnEraseDisc() {
  if (!UsesDiscWriterServer()) return NoteMissingDialog("Erase disc", kEraseDrive);
  BurnRequest request = DialogRequest(kBurnEraseDialog, ReadSetting(kEraseDrive));
  if (RunDiscWriterRequest(&request)) WriteSetting(kEraseDrive, request.recorderIndex);
}

void OnEjectDisc() { NoteMissingDialog("Eject disc", kEjectDrive); }

void OnDiscDeviceInfo() {
  if (!UsesDiscWriterServer()) {
    WriteProgramLog("Device information: this dialog is not available in this version");
    return;
  }
  BurnRequest request = DialogRequest(kBurnDeviceInformation, 0);
  RunDiscWriterRequest(&request);
}

void OnFormatDisc() { NoteMissingDialog("Format disc", kFormatDrive); }

void OnToggleDiscWriter() {
  if (Imapi2Present) UseDiscWriterServer = UseDiscWriterServer ? 0 : 1;
  const int ownKit = UseDiscWriterServer ? 0 : 1;
  WriteSetting(settings::kMAPI, ownKit);
  WriteUserMachineInt(kProductKey, settings::kMAPI.key, ownKit);
}

DiscWriterToggleState OnUpdateToggleDiscWriter() { return {Imapi2Present != 0, UseDiscWriterServer == 0}; }

bool HandleDiscCommand(platform::HWND, platform::WPARAM command) {
  switch (command) {
    case ID_ERASE_DISC: OnEraseDisc(); return true;
    case ID_EJECT_DISC: OnEjectDisc(); return true;
    case ID_DISC_INFORMATION: OnDiscDeviceInfo(); return true;
    case ID_FORMAT_DISC: OnFormatDisc(); return true;
    case ID_TOGGLE_DISC_WRITER: OnToggleDiscWriter(); return true;
    default: return false;
  }
}

}  // namespace harrowg9
