#pragma once
// The unzip engine's per-item callback that gives an extracted file another name in the same
// folder; the context is the new name (a NUL-terminated text).
#include "zipengine/zip_command.h"

namespace harrowg9 {

// Always 0: the member is extracted, under the new name.
int UnzipRenameCallback(zipengine::UnzipItem* item, void* newName);

}  // namespace harrowg9
