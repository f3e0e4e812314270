#pragma once
// A progress window for long work that runs on the main thread: the caller sets title, cancel
// text and lines, starts it modal to a window, updates the progress, polls for Cancel and stops
// it (or lets the destructor stop it). Without a progress window (headless) every call does
// nothing and Cancel is never reported, so the work runs unseen.
#include <functional>
#include <memory>

#include "controls/progress_window.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

enum : platform::DWORD {
  PROGDLG_NOPROGRESSBAR = 0x10,
};

class CShellProgressDlg {
 public:
  CShellProgressDlg();
  ~CShellProgressDlg();
  CShellProgressDlg(const CShellProgressDlg&) = delete;
  CShellProgressDlg& operator=(const CShellProgressDlg&) = delete;

  // A null text is passed on as empty.
  void SetTitle(const char* text);
  void SetCancelMsg(const char* text);
  // line 1-3; compactPath (low 8 bits) shortens a path to fit.
  void SetLine(platform::UINT line, const char* text, platform::BOOL compactPath);
  // Takes effect at the next Start.
  void ShowProgressBar(platform::BOOL show);
  // S_OK when the window shows.
  platform::HRESULT Start(platform::HWND parent);
  // Keeps the total for UpdateProgress.
  void SetProgress(platform::DWORD completed, platform::DWORD total);
  void UpdateProgress(platform::DWORD completed);
  bool HasUserCancelled();
  void Stop();

  using WindowFactory = std::function<std::unique_ptr<ProgressWindow>()>;
  // Installed by the GUI front end; returns the factory it replaces.
  static WindowFactory SetWindowFactory(WindowFactory factory);

 private:
  std::unique_ptr<ProgressWindow> dialog_;
  bool started_ = false;
  platform::DWORD flags_ = 0;
  platform::DWORD total_ = 0;
};

}  // namespace harrowg9
