#pragma once
// Export Task: a task packed into one export file (".hgx", an encrypted ZIP archive) with its
// script, its job file, its catalogs and, where they can be reached, its backups, for the import
// on another machine. An export that fails or is cancelled leaves an earlier export file as it was.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

void ExportTask(platform::HWND owner, const std::string& taskName, const std::string& exportPath);

// The name the user typed, with ".hgx" appended unless it ends in it already.
std::string ExportFileName(const std::string& typed);

}  // namespace harrowg9
