#pragma once
// The dynamic folder choice of the task wizard's sources page as logic. It runs through a runner
// the GUI front end installs (gui/); without one the dialog cannot be shown and DoModal answers
// -1. The runner shows the window, lets OnOK decide, and returns IDOK or IDCANCEL.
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

}  // namespace harrowg9
