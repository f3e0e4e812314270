#pragma once
// The task tree's context menus: menu 141 for a node and menu 16 for the empty area, with the
// designed ids (through the wx id mapping) and texts. Main thread.
#include <wx/menu.h>

#include <functional>
#include <memory>

namespace harrowg9 {

class CharrowgleamTreeView;

// Menu 141; each entry enabled as `enabled` says for its designed id.
std::unique_ptr<wxMenu> MakeTaskItemMenu(const std::function<bool(int designedId)>& enabled);
// Menu 16: new task, templates, import, batch backup; all carried out by the main frame.
std::unique_ptr<wxMenu> MakeEmptyAreaMenu();
// The tree's own commands by its rules; the main frame's task commands while a node is current.
bool IsMenuCommandEnabled(const CharrowgleamTreeView& tree, int designedId);

}  // namespace harrowg9
