/*
 * Forwards progress calls to a window made by an installed factory, and drops them when there is
 * none. The window is requested once, in the constructor, so a factory installed later serves only
 * objects created after it. Stop has no effect until Start has succeeded, and the total given with
 * a progress update is remembered for updates that carry only the completed amount.
 */
#include "controls/shell_progress_dlg.h"

#include <functional>
#include <string>
#include <utility>

namespace harrowg9 {

using namespace platform;

namespace {

CShellProgressDlg::WindowFactory& Factory() {
  static CShellProgressDlg::WindowFactory factory;
  return factory;
}

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

CShellProgressDlg::WindowFactory CShellProgressDlg::SetWindowFactory(WindowFactory factory) {
  return std::exchange(Factory(), std::move(factory));
}

CShellProgressDlg::CShellProgressDlg() {
  if (Factory()) dialog_ = Factory()();
}

CShellProgressDlg::~CShellProgressDlg() { Stop(); }

void CShellProgressDlg::SetTitle(const char* text) {
  if (dialog_) dialog_->SetTitle(TextOf(text));
}

void CShellProgressDlg::SetCancelMsg(const char* text) {
  if (dialog_) dialog_->SetCancelMessage(TextOf(text));
}

void CShellProgressDlg::SetLine(UINT line, const char* text, BOOL compactPath) {
  // Only the low byte of the flag counts: 0x100 is taken as false.
  if (dialog_ && line >= 1 && line <= 3) dialog_->SetLine(static_cast<int>(line), TextOf(text), (compactPath & 0xFF) != 0);
}

void CShellProgressDlg::ShowProgressBar(BOOL show) {
  if (show & 0xFF)
    flags_ &= ~static_cast<DWORD>(PROGDLG_NOPROGRESSBAR);
  else
    flags_ |= PROGDLG_NOPROGRESSBAR;
}

HRESULT CShellProgressDlg::Start(HWND parent) {
  if (!dialog_) return E_FAIL;
  started_ = dialog_->Start(parent, (flags_ & PROGDLG_NOPROGRESSBAR) == 0);
  return started_ ? S_OK : E_FAIL;
}

void CShellProgressDlg::SetProgress(DWORD completed, DWORD total) {
  total_ = total;
  if (dialog_) dialog_->SetProgress(completed, total);
}

void CShellProgressDlg::UpdateProgress(DWORD completed) {
  if (dialog_) dialog_->SetProgress(completed, total_);
}

bool CShellProgressDlg::HasUserCancelled() { return dialog_ && dialog_->HasUserCancelled(); }

void CShellProgressDlg::Stop() {
  // started_ is set only through an existing dialog_, so the call below needs no null check; a
  // repeated Stop ends here.
  if (!started_) return;
  dialog_->Stop();
  started_ = false;
}

}  // namespace harrowg9
