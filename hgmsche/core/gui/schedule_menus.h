#pragma once
// The scheduler's menus, each item under its designed command id (as wx numbers them).
#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>

namespace hgmsche {

// Resume, Pause, Close.
std::unique_ptr<wxMenu> MakeFileMenu();
// Cut, Copy, Paste, Remove, Move Up, Move Down: the main menu's Edit menu and the views' context
// menus.
std::unique_ptr<wxMenu> MakeEditMenu();

// The tray menu: open the main program, plainly or as administrator; "Backup &Now" and "Backup
// and &Shutdown" listing the tray entries' captions (at most ten; both left out when there are
// none); a separator; "&Close".
std::unique_ptr<wxMenu> MakeTrayMenu(const std::vector<std::string>& captions);

// The wx id of a designed command id, and back.
int MenuId(int command);
int CommandOf(int menuId);

}  // namespace hgmsche
