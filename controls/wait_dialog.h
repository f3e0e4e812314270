#pragma once
// The program's single "please wait" window: a small modeless window with a text and a busy
// control, shown while the program waits (for a scheduler's answer, while an archive is listed).
// One program-wide slot holds it; the window lives on the main thread. The GUI front end installs
// the factory of the window (gui/snag_wait_dialog.h); without one, as in headless runs, nothing is
// shown and the calls do nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/win_types.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {

// A wait window; destroying the object destroys the window.
class WaitWindow {
 public:
  virtual ~WaitWindow() = default;
  // The handle that takes the UM_WAIT_ messages (control_messages.h).
  virtual platform::HWND Handle() const = 0;
};

// Makes and shows the window (any thread); null when there is no window to show.
using WaitWindowFactory =
    std::function<std::unique_ptr<WaitWindow>(platform::HWND owner, const std::string& text, const std::string& caption)>;
void SetWaitWindowFactory(WaitWindowFactory factory);

// Shows the wait window with the text and the application title as caption; a window shown
// before goes first, so there is never more than one. With an owner it is painted at once and
// brought to the front.
void ShowWaitDialog(platform::HWND owner, std::string text);
// Destroys the wait window; nothing when there is none.
void CloseWaitDialog();
// The handle of the wait window; 0 when none is shown.
platform::HWND CurrentWaitDialog();

// The archive engine's item-progress callback while it lists an archive: steps the busy control
// of the wait window whose handle the context carries, and lets the engine go on (0).
int StepWaitWindowCallback(const zipengine::UnzipItem* item, std::uint32_t percent, void* window);

// The context StepWaitWindowCallback takes for a window.
inline void* WaitWindowContext(platform::HWND window) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
}

}  // namespace harrowg9
