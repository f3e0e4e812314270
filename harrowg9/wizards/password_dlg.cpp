/*
 * Shows the password question through one process-wide runner, which SetRunner must install before
 * DoModal is called.
 */
#include "harrowg9/wizards/password_dlg.h"

#include <utility>

namespace harrowg9 {

namespace {

CPasswordDlg::Runner& PasswordRunner() {
  static CPasswordDlg::Runner runner;
  return runner;
}

}  // namespace

int CPasswordDlg::DoModal() {
  // A copy is run, so a runner that calls SetRunner does not destroy itself midway.
  const Runner runner = PasswordRunner();
  return runner ? runner(*this) : -1;
}

CPasswordDlg::Runner CPasswordDlg::SetRunner(Runner runner) { return std::exchange(PasswordRunner(), std::move(runner)); }

}  // namespace harrowg9
