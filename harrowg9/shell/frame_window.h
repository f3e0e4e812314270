#pragma once
// The main window as the frame's logic sees it: a message target that can be shown, hidden,
// brought to the front and destroyed. The GUI front end gives a wx frame, the headless front
// end a plain target; the frame's messages reach the same window procedure either way.
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

class FrameWindow {
 public:
  virtual ~FrameWindow() = default;
  virtual platform::HWND Handle() const = 0;
  virtual void Show(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual void BringToForeground() = 0;
  // The window goes at once; its handle is dead afterwards.
  virtual void Destroy() = 0;
};

// The messages the frame handles; procedure gets each of them.
using FrameProcedure = std::function<platform::LRESULT(platform::UINT message, platform::WPARAM wParam,
                                                       platform::LPARAM lParam)>;
using FrameWindowFactory = std::function<std::unique_ptr<FrameWindow>(
    const std::vector<platform::UINT>& messages, FrameProcedure procedure)>;

// A frame without a display: a hidden or "shown" state only, for unattended runs and tests.
std::unique_ptr<FrameWindow> CreateHeadlessFrameWindow(const std::vector<platform::UINT>& messages,
                                                       FrameProcedure procedure);

}  // namespace harrowg9
