#pragma once
// Under a test state root, a file named "hold-runs" in the root holds every run after it has
// registered with the task tree until the file is removed, so a test can act while runs are
// going (close the program, start another run of the task). A file "hold-<stage>" holds a run
// as it comes to that stage of its work, so a test can act at a known moment of it.
#include <functional>
#include <string_view>

namespace harrowg9 {

bool RunsHeld();

// Runs `next` on the calling message thread once runs are no longer held (at once when they are
// not); the thread keeps serving its messages meanwhile. A held run says so in the program log.
void ContinueWhenRunsReleased(std::function<void()> next);

// Waits on the calling thread while the test root holds runs at `stage` ("scan", "compress",
// "catalog"), and never once the program is told to end, whose answer the stage must meet. A
// held run says so in the program log.
void HoldRunAtStage(std::string_view stage);

}  // namespace harrowg9
