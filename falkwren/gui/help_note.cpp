/*
 * Turns a press of Help into one log line that carries the context number.
 */
#include "falkwren/gui/help_note.h"

#include <string>

#include "platform/ui/host_log.h"

namespace falkwren {

void NoteHelpNotAvailable(int helpContext) {
  platform::WriteHostLog("Help for context " + std::to_string(helpContext) + " of \"hgm.chm\" is not available on this system");
}

}  // namespace falkwren
