#pragma once
// The program's own folder picker window: the folder tree, the typed path and, in create
// mode, the button that makes the typed folder. ChooseFolder reaches it once
// InstallControlWindows registered ShowBrowseForFolderDlg. Main thread only.
#include <string>

#include "controls/choose_folder.h"

namespace harrowg9 {

// Runs the picker modally; the chosen path, or "" on cancel.
std::string ShowBrowseForFolderDlg(const ChooseFolderRequest& request);

}  // namespace harrowg9
