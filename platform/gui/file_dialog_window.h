#pragma once
// The file open and save dialogs on wxFileDialog. Paths cross in Windows form.
#include <string>
#include <string_view>

#include "platform/ui/file_dialog.h"

namespace platform {

// "Text files (*.txt)|*.txt|All files|*.*||" -> "Text files (*.txt)|*.txt|All files|*.*", several
// patterns of one filter joined with ';' as wx wants them.
std::string WxWildcard(std::string_view filter);

// Main thread; false on cancel.
bool ShowFileDialog(const FileDialogRequest& request, FileDialogResult& result);

}  // namespace platform
