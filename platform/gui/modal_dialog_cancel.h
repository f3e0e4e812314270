#pragma once
// Ending a program while a dialog runs modal over its windows: each such dialog is cancelled as
// its Cancel button would be, and the caller waits for the dialogs' loops to unwind before it
// destroys what they use.

namespace platform {

// Cancels every dialog running modal; true when there was one. Its loop ends only when control
// goes back to it: the caller tries again later, from the loop below it.
bool CancelModalDialogs();

}  // namespace platform
