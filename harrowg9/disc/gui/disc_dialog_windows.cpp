#include "harrowg9/disc/gui/disc_dialog_windows.h"

#include "harrowg9/disc/disc_command_dialogs.h"
#include "harrowg9/disc/gui/device_info_dialog.h"
#include "harrowg9/disc/gui/disc_prompt_with_erase.h"
#include "harrowg9/disc/gui/eject_dialog.h"
#include "harrowg9/disc/gui/erase_dialog.h"
#include "harrowg9/disc/gui/format_dialog.h"
#include "harrowg9/disc/gui/kit_burn_dialog.h"
#include "harrowg9/disc/kit_burn_window.h"

namespace harrowg9 {

void InstallDiscDialogWindows() {
  SetDiscCommandDialogs({.erase = RunKitEraseDialog,
                         .eject = RunEjectDialog,
                         .format = RunFormatDialog,
                         .deviceInfo = RunKitDeviceInfoDialog,
                         .promptWithErase = RunKitDiscPromptWithErase});
  SetKitBurnWindowFactory(OpenKitBurnDialog);
}

}  // namespace harrowg9
