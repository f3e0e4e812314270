#pragma once
// The scheduler's menus, each item under its designed command id (as wx numbers them).
#include <memory>

#include <wx/menu.h>

namespace hgmsche {

// Resume, Pause, Close.
std::unique_ptr<wxMenu> MakeFileMenu();
// Cut, Copy, Paste, Remove, Move Up, Move Down: the main menu's Edit menu and the views' context
// menus.
std::unique_ptr<wxMenu> MakeEditMenu();

// The wx id of a designed command id, and back.
int MenuId(int command);
int CommandOf(int menuId);

}  // namespace hgmsche
