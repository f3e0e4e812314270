#pragma once
// The names of a plain-copy run's copies as its catalog lists them (relative to the backup
// folder; a folder's name ends in "\"), with the run's first and last disc.
#include <string>
#include <vector>

#include "harrowg9/tasks/zif_catalog.h"

namespace harrowg9 {

// Empty when the catalog keeps no file list.
std::vector<std::string> ReadCatalogFileList(const std::string& catalogPath, ZifRunCounters* discs = nullptr);

}  // namespace harrowg9
