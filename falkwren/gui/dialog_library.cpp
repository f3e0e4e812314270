// The window library's entry: loaded by the disc writer server in a host that runs the window
// front end, it installs the dialogs of ops 1, 5, 6 and 7. Each dialog is made on the main
// thread while the calling thread keeps serving its queue.
#include "falkwren/gui/burn_window.h"
#include "falkwren/gui/writer_dialogs.h"
#include "falkwren/server/dialog_runners.h"
#include "platform/gui/main_thread_call.h"
#include "platform/ui/message_box.h"

namespace falkwren {

namespace {

std::function<int(BurnRequest&)> OnMainThread(int (*dialog)(BurnRequest&)) {
  return [dialog](BurnRequest& request) {
    int end = platform::IDCANCEL;
    platform::RunOnMainThreadServing([&] { end = dialog(request); });
    return end;
  };
}

struct Installation {
  Installation() {
    SetDialogRunners({.burn = RunBurnWindow,
                      .erase = OnMainThread(RunEraseDialog),
                      .promptWithErase = OnMainThread(RunDiscPrompt),
                      .deviceInformation = OnMainThread(RunDeviceInformation)});
  }
  ~Installation() { SetDialogRunners({}); }
};

const Installation installation;

}  // namespace

}  // namespace falkwren
