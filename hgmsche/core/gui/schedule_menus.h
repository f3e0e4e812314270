#pragma once
// The scheduler's menus, each item under its designed command id (as wx numbers them).
#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "hgmsche/core/scheduler_messages.h"

namespace hgmsche {

// Resume, Pause, Close.
std::unique_ptr<wxMenu> MakeFileMenu();
// Cut, Copy, Paste, Add, Remove, Move Up, Move Down, Properties: the main menu's Edit menu and the
// views' context menus, whose Add names what it adds (the string addText).
std::unique_ptr<wxMenu> MakeEditMenu(platform::UINT addText = ID_SCHED_ADD);

// Contents.
std::unique_ptr<wxMenu> MakeHelpMenu();

// The tray menu: open the main program, plainly or as administrator; "Backup &Now" and "Backup
// and &Shutdown" listing the tray entries' captions (at most ten; both left out when there are
// none); a separator; "&Close".
std::unique_ptr<wxMenu> MakeTrayMenu(const std::vector<std::string>& captions);

// The wx id of a designed command id, and back.
int MenuId(int command);
int CommandOf(int menuId);

}  // namespace hgmsche
