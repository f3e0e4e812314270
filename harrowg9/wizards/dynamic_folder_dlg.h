#pragma once
// The small modal dialogs of the task wizard as logic: the dynamic folder choice and the
// password question. Each runs through a runner the GUI front end installs (gui/); without one
// the dialog cannot be shown and DoModal answers -1. The runner shows the window, lets the
// dialog's OnOK decide, and returns IDOK or IDCANCEL.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CDynamicFolderDlg {
 public:
  static constexpr platform::UINT kTemplateId = 4021;
  using Runner = std::function<int(CDynamicFolderDlg& dialog)>;

  explicit CDynamicFolderDlg(platform::HWND parent = 0) : parent_(parent) {}

  // The special folders offered, in their designed order (the list shows them sorted).
  static const std::vector<std::string>& Tokens();

  // IDOK with m_strFolder the chosen token; IDCANCEL; -1 when no window could be shown.
  int DoModal();
  // OK pressed with m_strFolder the selected entry (empty: none): false keeps the dialog open
  // after telling the user to choose.
  bool OnOK();

  platform::HWND Parent() const { return parent_; }
  std::string m_strFolder;

  // Returns the runner it replaces.
  static Runner SetRunner(Runner runner);

 private:
  platform::HWND parent_;
};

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
