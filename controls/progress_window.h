#pragma once
// The window behind CShellProgressDlg: a small dialog with a title, three lines, a progress bar
// and Cancel, shown on the main thread. The GUI front end installs a factory
// (gui/progress_dialog_window.h); without one, as in headless runs, there is no progress window.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  // Texts may be set before Start; they show from then on.
  virtual void SetTitle(const std::string& text) = 0;
  // Shown in place of the lines once Cancel was pressed.
  virtual void SetCancelMessage(const std::string& text) = 0;
  // line 1-3; compactPath shortens a path in its middle to fit.
  virtual void SetLine(int line, const std::string& text, bool compactPath) = 0;
  // Shows the window modal to parent (0: the main window); false when it could not.
  virtual bool Start(platform::HWND parent, bool showProgressBar) = 0;
  virtual void SetProgress(platform::DWORD completed, platform::DWORD total) = 0;
  virtual bool HasUserCancelled() = 0;
  virtual void Stop() = 0;
};

}  // namespace harrowg9
