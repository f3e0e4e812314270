#pragma once
// The dialogs' Help buttons: the compiled help file they name does not exist on this system, so
// a press notes the dialog's help context in the host's log and opens nothing.
namespace falkwren {

void NoteHelpNotAvailable(int helpContext);

}  // namespace falkwren
