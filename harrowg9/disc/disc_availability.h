#pragma once

namespace harrowg9 {

// Whether the system's disc-writing interface is there, as the start-up records it: always from
// major version 6 on, never below 4; versions 4 and 5 would need its library file, which no
// system here has.
int IsImapi2Available();

}  // namespace harrowg9
