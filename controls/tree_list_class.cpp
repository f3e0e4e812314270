/*
 * Holds registration as one process-wide atomic flag, which is set and never cleared.
 */
#include "controls/tree_list_class.h"

#include <atomic>

namespace harrowg9 {

namespace {

std::atomic<bool> registered{false};

}  // namespace

int RegisterTreeListClass() {
  registered = true;
  return 1;
}

bool IsTreeListClassRegistered() { return registered; }

}  // namespace harrowg9
