#pragma once
// Import Task: an export file (".hgx") made on this or another machine becomes a task here, with
// its script, job file, catalogs and backups. A task of the same name is replaced or kept beside
// the import under a new name, as the user chooses. Nothing of the task reaches its place before
// every member was extracted and checked: an import that fails or is cancelled leaves an existing
// task as it was, and an export whose names or paths point outside its places is refused.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CharrowgleamTreeView;

// 1 done (also when the file is no archive at all: nothing is imported), 0 failed or cancelled.
int ImportTaskFile(CharrowgleamTreeView& tree, platform::HWND owner, const std::string& exportPath);

}  // namespace harrowg9
