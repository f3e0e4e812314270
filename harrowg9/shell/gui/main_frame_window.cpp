#include "harrowg9/shell/gui/main_frame_window.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {
namespace {

class WxMainFrameWindow : public FrameWindow {
 public:
  WxMainFrameWindow(const std::vector<platform::UINT>& messages, FrameProcedure procedure)
      : frame_(new wxFrame(nullptr, wxID_ANY, "Harrowgleam 9", wxDefaultPosition, wxSize(800, 600))) {
    for (const platform::UINT message : messages) {
      platform::SetWindowMessageHandler(frame_, message, [procedure, message](platform::WPARAM wParam, platform::LPARAM lParam) {
        return procedure(message, wParam, lParam);
      });
    }
    // The close box takes the frame's close path, which may keep the window while runs go on.
    frame_->Bind(wxEVT_CLOSE_WINDOW, [procedure](wxCloseEvent& event) {
      if (!event.CanVeto()) return event.Skip();
      event.Veto();
      procedure(platform::WM_CLOSE, 0, 0);
    });
    handle_ = platform::WindowHandleOf(frame_);
  }
  ~WxMainFrameWindow() override { Destroy(); }

  platform::HWND Handle() const override { return frame_ ? handle_ : 0; }
  void Show(bool visible) override {
    if (frame_) frame_->Show(visible);
  }
  bool IsVisible() const override { return frame_ && frame_->IsShown(); }
  void BringToForeground() override {
    if (frame_ && frame_->IsShown()) frame_->Raise();
  }
  void Destroy() override {
    if (frame_) frame_->Destroy();
    frame_ = nullptr;
  }

 private:
  wxWeakRef<wxFrame> frame_;
  platform::HWND handle_ = 0;
};

}  // namespace

std::unique_ptr<FrameWindow> CreateMainFrameWindow(const std::vector<platform::UINT>& messages, FrameProcedure procedure) {
  return std::make_unique<WxMainFrameWindow>(messages, std::move(procedure));
}

}  // namespace harrowg9
