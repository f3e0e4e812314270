#pragma once
// The catalog commands' dialogs on a display: "Create Catalog" and "Update Catalog", and the
// transfer commands' "Prepare Backup" and "Backup Drive and Volume Number".
// InstallBackupSetWindows registers them for the commands' questions.
#include <optional>
#include <string>

#include "harrowg9/backupsets/catalog_dialogs.h"

namespace harrowg9 {

void InstallBackupSetWindows();

std::optional<std::string> ShowUpdateCatalogDlg(platform::HWND owner, const std::string& initialPath, int browseKind,
                                                const std::string& openFolder);
std::optional<CatalogRunRow> ShowCreateCatalogDlg(platform::HWND owner, const std::string& taskName,
                                                  platform::HTREEITEM taskItem, const CharrowgleamTreeView& tree);

}  // namespace harrowg9
