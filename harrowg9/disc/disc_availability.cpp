/*
 * Judges disc-writing support from the recorded Windows major version alone: 6 gives 1, 5 gives 0.
 */
#include "harrowg9/disc/disc_availability.h"

#include "harrowg9/core/process_state.h"

namespace harrowg9 {

int IsImapi2Available() { return WindowsMajorVersion >= 6 ? 1 : 0; }

}  // namespace harrowg9
