/*
 * Provides a frame window that draws nothing: a bare message target passes what it receives to the
 * frame's procedure, and visibility is only a remembered flag.
 */
#include "harrowg9/shell/frame_window.h"

#include <atomic>

#include "platform/kernel/window_handles.h"

namespace harrowg9 {
namespace {

class HeadlessFrameWindow : public FrameWindow {
 public:
  explicit HeadlessFrameWindow(FrameProcedure procedure)
      : handle_(platform::CreateMessageTarget(
            [procedure = std::move(procedure)](platform::HWND, platform::UINT message, platform::WPARAM wParam,
                                               platform::LPARAM lParam) { return procedure(message, wParam, lParam); })) {}
  ~HeadlessFrameWindow() override { Destroy(); }

  platform::HWND Handle() const override { return handle_; }
  void Show(bool visible) override { visible_ = visible; }
  bool IsVisible() const override { return visible_; }
  void BringToForeground() override {}
  // Clearing the handle makes a second call harmless, so the destructor can follow an explicit
  // Destroy; afterwards Handle() returns 0.
  void Destroy() override {
    if (handle_ != 0) platform::DestroyMessageTarget(handle_);
    handle_ = 0;
  }

 private:
  platform::HWND handle_;
  std::atomic<bool> visible_{false};
};

}  // namespace

// The message list is ignored: whatever reaches the target goes to the procedure unfiltered.
std::unique_ptr<FrameWindow> CreateHeadlessFrameWindow(const std::vector<platform::UINT>&, FrameProcedure procedure) {
  return std::make_unique<HeadlessFrameWindow>(std::move(procedure));
}

}  // namespace harrowg9
