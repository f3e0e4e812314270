#pragma once
// The folder picker: a tree whose top is the drive list (the drives of the drive table) or the
// request's root folder, its folders listed as they are opened, with OK and Cancel. OK takes the
// selected folder when it has a path and the request's rule allows it. Main thread; false on
// cancel.
#include <string>

#include "platform/ui/pickers.h"

namespace platform {

bool ShowFolderPickerDialog(const FolderPickRequest& request, std::string& folder);

}  // namespace platform
