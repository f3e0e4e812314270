#pragma once
// Copies the listed files to their copy paths, each checked against a change while it was
// copied: a file whose size or change time differ afterwards is copied once more, and fails when
// it changed again.
#include <string>
#include <vector>

#include "hgmvss/copy_lists.h"

namespace hgmvss {

// Every file is tried, also after one failed. With a log path each file gets its line (cloned,
// copied, or why it failed). True when all were copied.
bool CopyGroups(const std::vector<CopyGroup>& groups, const std::string& logPath);

// Called after each copy of a file and before it is checked, with the source's path (tests make
// the file change here, as another program writing it would). Null: none.
using AfterCopyHook = void (*)(const char* source, void* context);
void SetAfterCopyHook(AfterCopyHook hook, void* context);

}  // namespace hgmvss
