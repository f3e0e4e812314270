#pragma once
// The uninstaller's dialog: shows the install folder and what will go; "&UnInstall" runs the
// removal (its phases in the status line), "&Cancel" removes nothing.
#include "setup/core/uninstall_steps.h"

namespace setup {

inline constexpr int kUninstallDialogId = 141;
inline constexpr int kFolderEditId = 1000;
inline constexpr int kStatusLineId = 1007;
inline constexpr char kUninstallCaption[] = "Harrowgleam UnInstall";

// IDOK once the removal ran (its outcome told in a message box when anything stayed or was
// refused), IDCANCEL when cancelled.
int RunUninstallDialog(const RemovalOptions& options);

}  // namespace setup
