#pragma once
// Message boxes shown as plain task dialogs: the caption as title, the text as content, the icon
// and buttons the type bits ask for, the MB_DEFBUTTONn default.
#include "platform/ui/message_box.h"
#include "platform/ui/task_dialog.h"

namespace platform {

TaskDialogRequest MessageBoxAsTaskDialog(const MessageBoxRequest& request);

// Escape and the close box answer Cancel when there is a Cancel button, No when there is a No
// button (Yes/No) and OK when OK is the only button; with other button sets the user must
// choose.
int MessageBoxCloseAnswer(UINT type);

// Main thread; 0 when the box could not be shown.
int ShowMessageBoxDialog(const MessageBoxRequest& request);

}  // namespace platform
