/*
 * Registers the function that shows a print preview: it runs the modal dialog on the main thread
 * and returns how the window ended to the thread that asked.
 */
#include "harrowg9/printing/gui/print_preview_window.h"

#include "harrowg9/printing/gui/print_preview_dialog.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {

void InstallPrintPreviewWindow() {
  SetPrintPreviewWindow([](platform::HWND owner, PrintPreview& preview) {
    PrintPreviewEnd ending = PrintPreviewEnd::Closed;
    platform::RunOnMainThreadServing([&] {
      PrintPreviewDialog dialog(platform::WindowFromHandle(owner), preview);
      dialog.ShowModal();
      ending = dialog.Ending();
    });
    return ending;
  });
}

}  // namespace harrowg9
