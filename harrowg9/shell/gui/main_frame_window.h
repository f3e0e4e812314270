#pragma once
// The main frame's window in the GUI front end: a wx frame titled "Harrowgleam 9" whose handle
// receives the frame's messages (on the main thread). Once the frame hands it its models it
// shows, as docked panes, the outlook bar (the task tree and the summary and history pages) on
// the left, the file list in the middle and the preview dock below, the seven status panes, and
// above them the ribbon (cust_ribbon.h), whose buttons and menus follow the frame's rules.
#include <memory>
#include <vector>

#include "harrowg9/shell/frame_window.h"

namespace harrowg9 {

// Designed ids and sizes of the docked panes.
inline constexpr int kOutlookBarId = 7001;
inline constexpr int kOutlookBarWidth = 350;
inline constexpr int kPreviewDockId = 7002;
inline constexpr int kPreviewDockSize = 150;

std::unique_ptr<FrameWindow> CreateMainFrameWindow(const std::vector<platform::UINT>& messages,
                                                   FrameProcedure procedure);

}  // namespace harrowg9
