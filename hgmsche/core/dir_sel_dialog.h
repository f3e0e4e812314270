#pragma once
// The folder picker of the task's program page, through the current prompter. DoModal gives 1
// with the chosen folder in m_strPath (Windows form, whole), 2 when the user cancelled (the path
// stays empty).
#include <string>

#include "platform/base/win_types.h"

namespace hgmsche {

class CDirSelDialog {
 public:
  explicit CDirSelDialog(platform::HWND parent) : parent_(parent) {}

  int DoModal();

  std::string m_strPath;
  // Where the picker starts (Windows form); empty: its own default place.
  std::string m_strStartFolder;

 private:
  platform::HWND parent_;
};

}  // namespace hgmsche
