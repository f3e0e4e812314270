#pragma once
// What the system scheduler lets a request of the main program do. The queue cannot tell who
// wrote a message, so a request speaks for the user its owner key names, and acts only where that
// user's own files vouch for it: an add or edit needs its task's parameters to be one quoted
// ".hgs" path of an existing file of that user (or root); a delete or check acts only on a script
// of that user or one whose file is gone; a clear-all clears only that owner key's scripts. A
// user can still remove another user's schedule this way, but never run anything as them.
#include <string>

#include "hgmsche/core/sv_doc.h"
#include "records/schedule_request.h"

namespace hgmsche {

// Empty when the request may act; otherwise why not, for the log.
std::string RefusalOfSystemRequest(const CSvDoc& document, const ScheduleRequest& request);

// One quoted path ending in ".hgs" (any case), nothing around it.
bool IsOneQuotedTaskScript(const std::string& parameters);

}  // namespace hgmsche
