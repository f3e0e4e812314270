#include "harrowg9/disc/gui/disc_dialog_windows.h"

#include <mutex>
#include <string>

#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "harrowg9/disc/gui/device_info_dialog.h"
#include "harrowg9/disc/gui/disc_dialog_ids.h"
#include "harrowg9/disc/gui/disc_prompt_with_erase.h"
#include "harrowg9/disc/gui/eject_dialog.h"
#include "harrowg9/disc/gui/erase_dialog.h"
#include "harrowg9/disc/gui/format_dialog.h"
#include "harrowg9/disc/gui/kit_burn_dialog.h"
#include "harrowg9/disc/kit_burn_window.h"
#include "harrowg9/disc/mc_cd_burner.h"
#include "platform/base/string_table.h"
#include "platform/gui/main_thread_call.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kNotReady = 48028;

// A command dialog on the kit holds the kit for as long as it is open. While a run's burn has
// it, the main thread must not wait for it: the dialog is refused instead.
template <typename Dialog>
auto WithKit(platform::HWND owner, bool usesKit, Dialog&& dialog) {
  std::unique_lock<std::recursive_mutex> lock(KitLock(), std::defer_lock);
  if (usesKit && !lock.try_lock()) {
    platform::MessageBox(owner, platform::LoadResString(kNotReady), platform::LoadResString(kApplicationTitle),
                         platform::MB_OK | platform::MB_ICONSTOP);
    return decltype(dialog())();
  }
  return dialog();
}

}  // namespace

void InstallDiscDialogWindows() {
  SetDiscCommandDialogs({
      .erase = [](platform::HWND owner, int index) { WithKit(owner, true, [&] { RunKitEraseDialog(owner, index); }); },
      .eject = [](platform::HWND owner,
                  int index) { WithKit(owner, !UsesDiscWriterServer(), [&] { RunEjectDialog(owner, index); }); },
      .format =
          [](platform::HWND owner, int index, const std::string& caption, const std::string& okText,
             FormatDriveChoice& choice) {
            // A backup run's worker asks for its recorder too.
            int answer = platform::IDCANCEL;
            platform::RunOnMainThread([&] {
              answer = WithKit(owner, !UsesDiscWriterServer(),
                               [&] { return RunFormatDialog(owner, index, caption, okText, choice); });
            });
            return answer == platform::IDOK ? platform::IDOK : platform::IDCANCEL;
          },
      .deviceInfo = [] { WithKit(0, true, [] { RunKitDeviceInfoDialog(); }); },
      .promptWithErase = RunKitDiscPromptWithErase,
  });
  SetKitBurnWindowFactory(OpenKitBurnDialog);
}

}  // namespace harrowg9
