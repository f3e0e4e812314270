/*
 * Builds the tree's two popup menus from inline tables and decides which commands can be chosen.
 * Fill turns designed ids and texts into wx entries, mapping each id on the way. No command runs
 * here: the window shows the menu, maps the choice back to a designed id and carries it out.
 */
#include "harrowg9/views/gui/task_tree_menus.h"

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {
namespace {

struct MenuEntry {
  platform::WPARAM id;  // 0: a separator
  // Text after a tab is the shortcut shown at the entry's right edge.
  const char* text;
};

// Adds below whatever the menu already holds, so one menu can be filled in several calls. An empty
// `enabled` leaves every entry enabled.
void Fill(wxMenu& menu, std::initializer_list<MenuEntry> entries, const std::function<bool(int)>& enabled) {
  for (const MenuEntry& entry : entries) {
    if (entry.id == 0) {
      menu.AppendSeparator();
      continue;
    }
    const int id = static_cast<int>(entry.id);
    menu.Append(platform::WxIdFromDesigned(id), wxString::FromUTF8(entry.text));
    // Has to follow Append, since wx looks the entry up by its id. The predicate gets the designed
    // id, wx the mapped one.
    if (enabled) menu.Enable(platform::WxIdFromDesigned(id), enabled(id));
  }
}

}  // namespace

// The predicate is asked while the menu is built, so the states are a snapshot; the window makes a
// new menu for each popup.
std::unique_ptr<wxMenu> MakeTaskItemMenu(const std::function<bool(int designedId)>& enabled) {
  auto menu = std::make_unique<wxMenu>();
  Fill(*menu,
       {{ID_BACKUP_SELECTED_TASK, "&Backup...\tCtrl+O"},
        {ID_BACKUP_AND_SHUTDOWN, "Backup and &Shutdown\tCtrl+S"},
        {ID_SCHEDULE_BACKUP, "Sc&hedule Backup..."},
        {ID_PREPARE_BACKUP, "Prepare Bac&kup..."},
        {ID_BROWSE_REMOTE_SERVER, "&Browse Remote Server..."},
        {0, nullptr},
        {ID_TREE_RESTORE, "&Restore..."},
        {0, nullptr},
        {ID_EDIT_TASK, "&Edit Task..."},
        {ID_EDIT_CATALOG_COMMENT, "Edit &Catalog Comment..."},
        {ID_TREE_PROPERTIES, "&Properties..."},
        {0, nullptr},
        {ID_DELETE_TASK, "&Delete Task"},
        {ID_RESET_TASK, "Reset &Task"},
        {0, nullptr}},
       enabled);
  auto* repair = new wxMenu;
  Fill(*repair,
       {{ID_REPAIR_INCOMPLETE_CATALOG, "Repair &Incomplete Catalog"},
        {ID_RECREATE_CATALOG, "&Recreate a Catalog..."},
        {ID_UPDATE_CATALOG, "&Update Catalog..."},
        {ID_VERIFY_DISC_BACKUP, "&Verify CD/DVD Backup"},
        {ID_REPAIR_COMPRESSED_BACKUP, "Re&pair Compressed Backup..."},
        {ID_RECREATE_BACKUP_VOLUME, "Recreate &Backup Volume..."}},
       enabled);
  // The parent menu takes ownership of the submenu here and deletes it with itself, which is why a
  // plain `new` is enough.
  menu->AppendSubMenu(repair, "Rep&air");
  auto* transfer = new wxMenu;
  Fill(*transfer,
       {{ID_COPY_BACKUP, "&Copy Backup To...\tF8"},
        {ID_MOVE_BACKUP, "&Move Backup To...\tF7"},
        {ID_BURN_BACKUP, "&Burn Backup onto CD or DVD..."},
        {ID_MAIL_BACKUP, "&Send Backup via E-mail..."},
        {0, nullptr},
        {ID_EXPORT_TASK, "Export &Task..."}},
       enabled);
  menu->AppendSubMenu(transfer, "Tra&nsfer");
  return menu;
}

std::unique_ptr<wxMenu> MakeEmptyAreaMenu() {
  auto menu = std::make_unique<wxMenu>();
  Fill(*menu, {{ID_NEW_TASK, "&New Task...\tCtrl+N"}}, {});
  auto* templates = new wxMenu;
  Fill(*templates,
       {{ID_PRESET_EMAILS, "Back Up My E-mails"},
        {ID_PRESET_CONTACTS, "Back Up My Contacts"},
        {ID_PRESET_WINDOWS_MAIL, "Back Up My Windows mail"},
        {ID_PRESET_FAVORITES, "Back Up My Favorites"},
        {ID_PRESET_SETTINGS, "Back Up My Settings"},
        {ID_PRESET_DOCUMENTS, "Back Up My Documents"},
        {ID_PRESET_PHOTOS, "Back Up My Photos"},
        {ID_PRESET_MUSIC, "Back Up My Music"},
        {ID_PRESET_VIDEOS, "Back Up My Videos"},
        {ID_PRESET_OUTLOOK_FOLDERS, "Back Up My Outlook Folders"},
        {ID_PRESET_SYSTEM_STATE, "Back Up System State"},
        {ID_PRESET_REGISTRY, "Back Up Registry"},
        {0, nullptr},
        {ID_MORE_TEMPLATES, "Mo&re..."}},
       {});
  menu->AppendSubMenu(templates, "&Templates");
  // A second call on the same menu, so that these entries come after the templates submenu; the
  // leading separator divides them from it.
  Fill(*menu, {{0, nullptr}, {ID_IMPORT_TASK_SCRIPT, "&Import Task Script..."}, {ID_BATCH_BACKUP, "Batch Bac&kup..."}}, {});
  return menu;
}

// The window makes the clicked node current before it builds the menu, so the answers are about
// that node even when another one is selected.
bool IsMenuCommandEnabled(const CharrowgleamTreeView& tree, int designedId) {
  switch (static_cast<platform::WPARAM>(designedId)) {
    case ID_BACKUP_SELECTED_TASK:
    case ID_BACKUP_AND_SHUTDOWN:
    case ID_SCHEDULE_BACKUP:
    case ID_EDIT_TASK:
      // These four depend only on there being a current node, 0 meaning none; other ids are left
      // to the tree's own rules.
      return tree.CurrentItem() != 0;
    default:
      return tree.IsCommandEnabled(static_cast<platform::WPARAM>(designedId));
  }
}

}  // namespace harrowg9
