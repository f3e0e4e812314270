#pragma once
// The "Multiple Folders Selection" window: a tick on every folder of the places (home, the user's
// folders, "/", the volumes) and remembered shares, and the file specifications to take from them.
// SelectMultipleFolders reaches it once InstallControlWindows registered ShowFolderSelectionDlg.
// Main thread only.
#include <optional>

#include "controls/folder_selection.h"

namespace harrowg9 {

// Runs the dialog modally; the ticked folders and the typed specifications on OK.
std::optional<FolderSelection> ShowFolderSelectionDlg(const FolderSelectionRequest& request);

}  // namespace harrowg9
