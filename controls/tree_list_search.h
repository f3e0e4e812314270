#pragma once
// The incremental search's clock. The search state (what was typed and when) is one for all tree
// lists of the process, as only one has the keyboard at a time.
#include <cstdint>
#include <functional>

namespace harrowg9 {

// Milliseconds of a steady clock.
using TreeListSearchClock = std::function<std::uint64_t()>;
// Replaces the clock (tests); an empty one restores the steady clock. Returns the one replaced.
TreeListSearchClock SetTreeListSearchClock(TreeListSearchClock clock);

}  // namespace harrowg9
