#pragma once
// The main frame's window in the GUI front end: a wx frame titled "Harrowgleam 9" whose handle
// receives the frame's messages (on the main thread).
#include <memory>
#include <vector>

#include "harrowg9/shell/frame_window.h"

namespace harrowg9 {

std::unique_ptr<FrameWindow> CreateMainFrameWindow(const std::vector<platform::UINT>& messages,
                                                   FrameProcedure procedure);

}  // namespace harrowg9
