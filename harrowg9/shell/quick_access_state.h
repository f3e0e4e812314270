#pragma once
// The quick-access toolbar's state: which of the offered commands it shows, in which order,
// whether it stands above the ribbon, and whether the ribbon is minimised. Kept in the profile
// section "MFCRibbons".
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

struct QuickAccessState {
  bool onTop = true;
  std::vector<platform::UINT> shown;
  bool minimized = false;
};

// The commands the toolbar's drop-down offers to show or hide, in its order; any other command
// of the ribbon may stand on the toolbar too.
const std::vector<platform::UINT>& QuickAccessOffered();
// New Task, Edit Task and Backup shown above the ribbon.
QuickAccessState QuickAccessDefaults();

void SaveQuickAccessState(const QuickAccessState& state);
// The stored state, or the defaults when none is stored. `ribbonCommands` are the commands the
// ribbon carries. A damaged section gives what it can: at most as many keys as the ribbon has
// commands are read, and ids that are 0, not on the ribbon or already taken are left out.
QuickAccessState LoadQuickAccessState(const std::vector<platform::UINT>& ribbonCommands);

}  // namespace harrowg9
