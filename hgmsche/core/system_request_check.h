#pragma once
// What the system scheduler lets a request of the main program do. Its endpoint tells it which
// user asks (the kernel vouches for the sender's uid): a request speaks only for the asking
// user's own owner key (root may speak for any user), and acts only where that user's own files
// vouch for it: an add or edit needs its task's parameters to be one quoted ".hgs" path of an
// existing file in that user's folders; a delete or check acts only on a script of that user or
// one whose file is gone; a clear-all clears only that owner key's scripts. An add finds room
// for at most kSchedulesPerUser schedules of one owner key: each add makes the scheduler write
// the whole schedule, so one user's thousands of schedules would slow every user's requests.
#include <string>

#include <sys/types.h>

#include "hgmsche/core/sv_doc.h"
#include "records/schedule_request.h"

namespace hgmsche {

inline constexpr int kSchedulesPerUser = 100;

// Empty when the request of the user `asker` may act; otherwise why not, for the log.
std::string RefusalOfSystemRequest(const CSvDoc& document, const ScheduleRequest& request, uid_t asker);

// One quoted path ending in ".hgs" (any case), nothing around it.
bool IsOneQuotedTaskScript(const std::string& parameters);

}  // namespace hgmsche
