#pragma once

namespace harrowg9 {

// Whether the system's disc-writing interface is there, as the start-up records it: always on
// the newest system family, never below class 4; classes 4 and 5 would need its library file,
// which no system here has.
int IsImapi2Available();

}  // namespace harrowg9
