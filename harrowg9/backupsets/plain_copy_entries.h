#pragma once
// The entries of a plain-copy backup built from the copied files themselves: one entry per
// stored name, asking for the next disc or medium where a name is not found, within the run's
// discs.
#include <string>
#include <vector>

#include "harrowg9/tasks/task_script_info.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/win_types.h"
#include "records/archive_listing.h"

namespace harrowg9 {

enum class PlainCopyScan {
  kBuilt,
  kCancelled,   // the user stopped at a disc prompt
  kIncomplete,  // a name lies beyond the run's last disc, or on no medium
  kTooMany,     // more names than an entry block can hold
};

// Replaces the listing's entries, counts and size totals by one entry per name (relative to
// `folder`; a folder's entry ends in "\"). The entry found right after a disc change carries the
// disc it was found on.
PlainCopyScan BuildPlainCopyEntries(platform::HWND owner, const TaskScriptInfo& summary, const std::string& folder,
                                    const std::vector<std::string>& names, const ZifRunCounters& discs,
                                    ArchiveListing& listing);

}  // namespace harrowg9
