#pragma once
// The summary's 16-pixel pictures, 22 of them at the indices its rows use: the task, a session,
// busy, and one per way a run ended. Drawn here, as the program ships no picture files.
#include "platform/draw/gdi_types.h"

namespace harrowg9 {

// A new list (the caller destroys it); null when it cannot be made.
platform::HIMAGELIST MakeSummaryImages();

}  // namespace harrowg9
