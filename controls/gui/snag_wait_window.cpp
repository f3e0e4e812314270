#include "controls/gui/snag_wait_window.h"

#include "controls/gui/snag_wait_dialog.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {

namespace {

// The window in the program-wide slot; destroying the object destroys the window on the main
// thread. The dialog is found by its handle there, which is dead once the dialog has gone by
// other means (the program ending).
class SnagWaitWindow : public WaitWindow {
 public:
  explicit SnagWaitWindow(platform::HWND handle) : handle_(handle) {}
  ~SnagWaitWindow() override {
    platform::RunOnMainThread([handle = handle_] {
      if (wxWindow* dialog = platform::WindowFromHandle(handle)) dialog->Destroy();
    });
  }
  platform::HWND Handle() const override { return handle_; }

 private:
  platform::HWND handle_;
};

}  // namespace

std::unique_ptr<WaitWindow> MakeSnagWaitWindow(platform::HWND owner, const std::string& text,
                                               const std::string& caption) {
  platform::HWND handle = 0;
  if (!platform::RunOnMainThread([&] { handle = (new CSnagWait1(text, caption, owner))->Handle(); })) return nullptr;
  return std::make_unique<SnagWaitWindow>(handle);
}

}  // namespace harrowg9
