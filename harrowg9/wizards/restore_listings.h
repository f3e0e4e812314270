#pragma once
// Makes sure every archive of the restore wizard's record has its entries in memory before files
// are chosen or a restore starts: from the catalog, else from the archive itself, else as
// name-only entries from the catalog's file-list block. A progress window shows the archive at
// hand and can cancel.
#include <string>

#include "harrowg9/runner/extract_wizard_data.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// 1 ready; 0 cancelled, or an archive whose file-list block holds no name. Name-only entries are
// given to the listings only when every archive could be listed.
int LoadRestoreListings(ExtractWizardData& data, platform::HWND owner);

// The catalog's file-list block (replacing one the record held) and its two block-table words
// into the record; 1 when the catalog holds a non-empty block.
int ReadCatalogFileList(ExtractWizardData& data, const std::string& catalogPath);

}  // namespace harrowg9
