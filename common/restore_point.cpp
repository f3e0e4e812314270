/*
 * Answers each request with 0, showing a warning box first unless quiet, so callers have to go on
 * without a restore point.
 */
#include "common/restore_point.h"

#include "common/resource_strings.h"
#include "platform/ui/prompter.h"

namespace {

constexpr platform::UINT kRestoreNotPresent = 44120;

}  // namespace

int CreateSystemRestorePoint(bool quiet) {
  if (!quiet)
    platform::MessageBox(0, LoadResString(kRestoreNotPresent), LoadResString(kApplicationTitle),
                         platform::MB_OK | platform::MB_ICONWARNING);
  return 0;
}
