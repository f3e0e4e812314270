#pragma once
// Ending a program while a dialog runs modal over its windows: each such dialog is cancelled as
// its Cancel button would be, and the caller waits for the dialogs' loops to unwind before it
// destroys what they use.

namespace platform {

// Cancels every dialog running modal; true while a loop nested in the main one is still on the
// stack (a cancelled dialog's loop ends only when control goes back to it).
bool CancelModalDialogs();

}  // namespace platform
