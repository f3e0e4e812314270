#pragma once
// The password question as logic. It runs through a runner the GUI front end installs (gui/);
// without one the dialog cannot be shown and DoModal answers -1.
#include <functional>
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CPasswordDlg {
 public:
  static constexpr platform::UINT kTemplateId = 30361;
  using Runner = std::function<int(CPasswordDlg& dialog)>;

  explicit CPasswordDlg(platform::HWND parent = 0) : parent_(parent) {}

  // IDOK with m_strPassword as typed (possibly empty); IDCANCEL; -1 when no window could be shown.
  int DoModal();
  platform::HWND Parent() const { return parent_; }
  std::string m_strPassword;

  static Runner SetRunner(Runner runner);

 private:
  platform::HWND parent_;
};

}  // namespace harrowg9
