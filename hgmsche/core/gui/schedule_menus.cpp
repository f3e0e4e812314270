/*
 * Builds the scheduler's menus from designed command numbers, where one number gives both an
 * item's wx id and, for most items, its caption string. CommandOf turns a chosen item's id back
 * into the number. Each builder returns a new menu that the caller owns.
 */
#include "hgmsche/core/gui/schedule_menus.h"

#include <algorithm>

#include "common/resource_strings.h"
#include "hgmsche/core/scheduler_messages.h"
#include "hgmsche/core/tray_menu_scripts.h"
#include "platform/gui/command_ids.h"

namespace hgmsche {

namespace {

// Captions for submenus, which have no command number to take a string from.
constexpr platform::UINT kBackupNowString = 48173;
constexpr platform::UINT kBackupAndShutdownString = 48174;

// The caption of a command is the string of its id.
void Append(wxMenu& menu, int command, const char* accelerator = "") {
  // The accelerator follows a tab, where wx splits the shortcut from the caption.
  menu.Append(MenuId(command), wxString::FromUTF8(LoadResString(static_cast<platform::UINT>(command)) + accelerator));
}

}  // namespace

int MenuId(int command) { return platform::WxIdFromDesigned(command); }

int CommandOf(int menuId) { return platform::DesignedIdFromWx(menuId); }

std::unique_ptr<wxMenu> MakeFileMenu() {
  auto menu = std::make_unique<wxMenu>();
  Append(*menu, ID_SCHED_RESUME);
  Append(*menu, ID_SCHED_PAUSE);
  menu->AppendSeparator();
  Append(*menu, ID_SCHED_CLOSE);
  return menu;
}

std::unique_ptr<wxMenu> MakeEditMenu(platform::UINT addText) {
  auto menu = std::make_unique<wxMenu>();
  Append(*menu, ID_SCHED_CUT, "\tCtrl+X");
  Append(*menu, ID_SCHED_COPY, "\tCtrl+C");
  Append(*menu, ID_SCHED_PASTE, "\tCtrl+V");
  menu->AppendSeparator();
  // The caller picks this caption, so the item bypasses the helper, but the command stays the
  // same.
  menu->Append(MenuId(ID_SCHED_ADD), wxString::FromUTF8(LoadResString(addText)));
  Append(*menu, ID_SCHED_REMOVE);
  Append(*menu, ID_SCHED_MOVE_UP);
  Append(*menu, ID_SCHED_MOVE_DOWN);
  menu->AppendSeparator();
  Append(*menu, ID_SCHED_PROPERTIES);
  return menu;
}

std::unique_ptr<wxMenu> MakeHelpMenu() {
  auto menu = std::make_unique<wxMenu>();
  Append(*menu, ID_SCHED_HELP_CONTENTS);
  return menu;
}

std::unique_ptr<wxMenu> MakeTrayMenu(const std::vector<std::string>& captions) {
  auto menu = std::make_unique<wxMenu>();
  Append(*menu, ID_TRAY_OPEN_MAIN_PROGRAM);
  Append(*menu, ID_TRAY_OPEN_MAIN_PROGRAM_ELEVATED);
  if (!captions.empty()) {
    // Captions past kTrayMenuEntries are left out, which also bounds the offsets added to the
    // first ids below.
    const std::size_t shown = std::min<std::size_t>(captions.size(), kTrayMenuEntries);
    // Both submenus list the same captions under different id ranges: the third caption (n = 2)
    // gets first + 2 in each.
    for (const auto& [caption, first] : {std::pair{kBackupNowString, ID_TRAY_BACKUP_NOW_FIRST},
                                         std::pair{kBackupAndShutdownString, ID_TRAY_BACKUP_SHUTDOWN_FIRST}}) {
      auto* entries = new wxMenu;
      for (std::size_t n = 0; n < shown; ++n)
        entries->Append(MenuId(first + static_cast<int>(n)), wxString::FromUTF8(captions[n]));
      // The parent menu takes ownership of the submenu, hence the plain new.
      menu->AppendSubMenu(entries, wxString::FromUTF8(LoadResString(caption)));
    }
  }
  menu->AppendSeparator();
  Append(*menu, ID_TRAY_CLOSE);
  return menu;
}

}  // namespace hgmsche
