#pragma once
// The folder map of a restore to the original location with dynamic folders: the catalog's set
// of sources holds ' "<macro path>|<path at backup time>"' for each source whose folder came
// from a macro. Where the macro gives another folder on this machine, the recorded folder's name
// maps to the new folder's name.
#include <memory>
#include <string>

#include "harrowg9/runner/run_requests.h"

namespace harrowg9 {

// Null when no pair differs. Unbalanced quotes, a token without "|", and a name holding "\" or
// ".." give no pair: the map renames one path component only.
std::unique_ptr<FolderMap> ParseFolderMap(const std::string& sources);

}  // namespace harrowg9
