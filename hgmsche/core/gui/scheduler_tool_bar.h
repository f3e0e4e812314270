#pragma once
// The scheduler window's tool bar: Cut, Copy, Paste, Add, Remove, Properties, Resume, Pause and
// Help, each under its command id, with their images cut from one strip of 16-pixel pictures
// whose magenta is transparent.
#include <vector>

#include <wx/bitmap.h>
#include <wx/frame.h>

namespace hgmsche {

// The commands of the tool bar's buttons, left to right.
const std::vector<int>& ToolBarCommands();

// The strip of the buttons' pictures, in the order of the commands; magenta (255, 0, 255) where
// they are transparent.
wxBitmap MakeToolBarStrip();

// Puts the tool bar on the frame; its clicks arrive as menu commands, its buttons follow the
// frame's update rules.
void CreateSchedulerToolBar(wxFrame& frame);

}  // namespace hgmsche
