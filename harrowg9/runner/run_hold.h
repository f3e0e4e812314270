#pragma once
// Under a test state root, a file named "hold-runs" in the root holds every run after it has
// registered with the task tree until the file is removed, so a test can act while runs are
// going (close the program, start another run of the task).
#include <functional>

namespace harrowg9 {

bool RunsHeld();

// Runs `next` on the calling message thread once runs are no longer held (at once when they are
// not); the thread keeps serving its messages meanwhile. A held run says so in the program log.
void ContinueWhenRunsReleased(std::function<void()> next);

}  // namespace harrowg9
