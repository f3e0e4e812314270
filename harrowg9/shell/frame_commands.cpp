/*
 * Holds the frame's commands as one list, built on first use and kept for the life of the program,
 * and finds rows in it by id. Labels and groups are data for menus; nothing here runs a command.
 * The tray menu is a separate short list with rows of its own for two ids that the main table
 * holds as well. Callers get references and pointers into these lists, which stay valid because
 * neither list is changed once it is built.
 */
#include "harrowg9/shell/frame_commands.h"

#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/views/listed_entry_texts.h"

namespace harrowg9 {
namespace {

using G = CommandGroup;

// The group field, not the place in the list, says where a row belongs: the arrange rows are added
// last, after the Internal ones, and still carry View. Keep each id to one row, since
// FindFrameCommand stops at the first match and a second row would never be found by id.
std::vector<FrameCommand> MakeTable() {
  // A new command needs a row here before FindFrameCommand can return it; an empty label keeps it
  // findable. The loop after the list relies on the ids from ID_ARRANGE_BY_NAME to
  // ID_ARRANGE_BY_PATH being consecutive and in column order: the first asks for the caption of
  // column 0, the next for column 1. An id slipped in between would take a column of its own and
  // shift the ones after it.
  std::vector<FrameCommand> table = {
      {ID_NEW_TASK, "New Task", G::Backup},
      {ID_NEW_ARJ_TASK, "New ARJ", G::Backup},
      {ID_NEW_LHA_TASK, "New LHA", G::Backup},
      {ID_BACKUP_SELECTED_TASK, "Backup", G::Backup},
      {ID_BACKUP_AND_SHUTDOWN, "Backup and Shutdown", G::Backup},
      {ID_BATCH_BACKUP, "Backup Container", G::Backup},
      {ID_SCHEDULE_BACKUP, "Schedule...", G::Backup},
      {ID_PREPARE_BACKUP, "Prepare Backup", G::Backup},
      {ID_PRESET_EMAILS, "Back Up My E-mails", G::Backup},
      {ID_PRESET_FAVORITES, "Back Up My Favorites", G::Backup},
      {ID_PRESET_SETTINGS, "Back Up My Settings", G::Backup},
      {ID_PRESET_MUSIC, "Back Up My Music", G::Backup},
      {ID_PRESET_PHOTOS, "Back Up My Photos", G::Backup},
      {ID_PRESET_DOCUMENTS, "Back Up My Documents", G::Backup},
      {ID_PRESET_CONTACTS, "Back Up My Contacts", G::Backup},
      {ID_PRESET_OUTLOOK_FOLDERS, "Back Up My Outlook Folders", G::Backup},
      {ID_PRESET_SYSTEM_STATE, "Back Up System State", G::Backup},
      {ID_PRESET_VIDEOS, "Back Up My Videos", G::Backup},
      {ID_PRESET_REGISTRY, "Back Up Registry", G::Backup},
      {ID_PRESET_WINDOWS_MAIL, "Back Up My Windows mail", G::Backup},
      {ID_MORE_TEMPLATES, "More Task scripts", G::Backup},
      {ID_SHOW_SCHEDULER, "Show Scheduler", G::Backup},
      {ID_USER_SCHEDULER, "User Scheduler", G::Backup},
      {ID_SYSTEM_SCHEDULER, "System Scheduler", G::Backup},
      {ID_BROWSE_REMOTE_SERVER, "Browse Remote Server", G::Backup},

      {ID_TREE_RESTORE, "Restore", G::Restore},
      {ID_PREVIOUS_VERSION, "Previous Version", G::Restore},
      {ID_RESTORE_FROM, "Restore From", G::Restore},
      {ID_EXTRACT_ALL_FROM, "Extract All From", G::Restore},
      {ID_SYSTEM_RESTORE, "System Restore", G::Restore},

      {ID_FILE_NEW, "New", G::Task},
      {ID_FILE_OPEN, "Open", G::Task},
      {ID_IMPORT_TASK_SCRIPT, "Import Script", G::Task},
      {ID_EDIT_TASK, "Edit Task Script File", G::Task},
      {ID_COPY_TASK, "Copy Task", G::Task},
      {ID_IMPORT_TASK, "Import Task", G::Task},
      {ID_EXPORT_TASK, "Export Task", G::Task},
      {ID_RESET_TASK, "Reset", G::Task},
      {ID_DELETE_TASK, "Delete Task", G::Task},
      {ID_OPEN_LOG_FILE, "Open Log File", G::Task},
      {ID_DELETE_LOG_FILE, "Delete Log File", G::Task},
      {ID_EDIT_CATALOG_COMMENT, "Edit Catalog Comment", G::Task},
      {ID_TREE_PROPERTIES, "Properties", G::Task},
      {ID_APP_CLOSE, "Close", G::Task},
      {ID_APP_EXIT, "Exit", G::Task},

      {ID_UPDATE_CATALOG, "Update Catalog", G::Tools},
      {ID_REPAIR_INCOMPLETE_CATALOG, "Repair Incomplete Catalog", G::Tools},
      {ID_RECREATE_CATALOG, "Recreate a Catalog", G::Tools},
      {ID_VERIFY_DISC_BACKUP, "Verify CD/DVD Backup", G::Tools},
      {ID_REPAIR_COMPRESSED_BACKUP, "Repair Compressed Backup", G::Tools},
      {ID_DISK_SPACE, "Disk Space", G::Tools},
      {ID_TOGGLE_DISC_WRITER, "Use Harrowgleam CD/DVD Writer", G::Tools},
      {ID_FORMAT_DISC, "Format Disc", G::Tools},
      {ID_ERASE_DISC, "Erase Disc", G::Tools},
      {ID_EJECT_DISC, "Eject Disc", G::Tools},
      {ID_DISC_INFORMATION, "CD/DVD", G::Tools},
      {ID_SET_RESTORE_POINT, "Set Restore Point", G::Tools},
      {ID_DEFAULT_OPTIONS, "Default Options", G::Tools},
      {ID_FIX_ASSOCIATIONS, "Fix Explorer Associations", G::Tools},
      {ID_TOGGLE_START_MENU_ICON, "Toggle Start Menu Icon", G::Tools},
      {ID_TOGGLE_DESKTOP_ICON, "Toggle Desktop Icon", G::Tools},
      {ID_TOGGLE_TRAY_ICON, "Toggle Tray Icon", G::Tools},
      {410, "Plain Style", G::Tools},
      {411, "Office XP Style", G::Tools},
      {412, "Windows Style", G::Tools},
      {413, "Office 2003 Style", G::Tools},
      {414, "Visual Studio 2005 Style", G::Tools},
      {415, "Blue Style", G::Tools},
      {416, "Black Style", G::Tools},
      {417, "Silver Style", G::Tools},
      {418, "Aqua Style", G::Tools},
      {ID_COPY_BACKUP, "Copy Backup", G::Tools},
      {ID_MOVE_BACKUP, "Move Backup", G::Tools},
      {ID_BURN_BACKUP, "Burn Backup", G::Tools},
      {ID_MAIL_BACKUP, "Mail Backup", G::Tools},
      {ID_RECREATE_BACKUP_VOLUME, "Recreate Backup Volume", G::Tools},

      {ID_REFRESH_CATALOGS, "Refresh Catalogs", G::View},
      {ID_SUMMARY_VIEW, "Backup Summary", G::View},
      {ID_EVENT_LOG_VIEW, "Event Log", G::View},
      {ID_HISTORY_VIEW, "Backup History", G::View},
      {ID_PREVIEW_STATUS_BAR, "Preview Status Bar", G::View},
      {ID_PROGRAM_TOOLBAR, "Toolbar", G::View},
      {ID_PREVIEW_TOOLBAR, "Preview Toolbar", G::View},
      {ID_NO_PREVIEW, "No Preview", G::View},
      {ID_FIND_TEXT, "Find Text", G::View},
      {ID_INCREASE_FONT_SIZE, "Increase Font Size", G::View},
      {ID_DECREASE_FONT_SIZE, "Decrease Font Size", G::View},
      {ID_VIEW_LARGEICON, "Large Icons", G::View},
      {ID_VIEW_SMALLICON, "Small Icons", G::View},
      {ID_VIEW_LIST, "List", G::View},
      {ID_VIEW_DETAILS, "Details", G::View},
      {ID_LIST_OPEN, "Open File", G::View},
      {ID_LIST_PREVIEW, "Preview File", G::View},
      {ID_RESIZE_COLUMN_WIDTHS, "Reset Columns", G::View},
      {ID_EDIT_SELECT_ALL, "Select All", G::View},
      {ID_FILE_PRINT_LIST, "Print", G::View},
      {ID_FILE_PRINT_LIST_PREVIEW, "Print Preview", G::View},
      {ID_FILE_PRINT_SETUP, "Print Setup", G::View},

      {ID_HELP, "Help Contents", G::Help},
      {ID_ORDER_INFORMATION, "Order Information", G::Help},
      {ID_WELCOME_PAGE, "Welcome Page", G::Help},
      {ID_SUPPORT_PAGE, "Support Page", G::Help},
      {ID_HOME_PAGE, "Home Page", G::Help},
      {ID_SIGN_ON, "Sign On", G::Help},
      {ID_CHECK_UPDATE, "Check Update", G::Help},
      {ID_APP_ABOUT, "About", G::Help},

      {ID_NEXT_PANE, "", G::Internal},
      {ID_REFRESH_TREE_IMAGES, "", G::Internal},
      {ID_START_EXIT_TIMER, "", G::Internal},
      {ID_NEW_TASK_FROM_TREE, "", G::Internal},
      {ID_NEW_TASK_WIZARD, "", G::Internal},
      {ID_SHOW_MAXIMIZED, "", G::Internal},
      {ID_TRAY_EXIT, "", G::Internal},
      {ID_TEMPLATES_MENU, "", G::Internal},
      {ID_PREVIEW_SET_FILE, "", G::Internal},
  };
  // Arrange Icons: one command per column of the list, named by its caption.
  for (platform::UINT id = ID_ARRANGE_BY_NAME; id <= ID_ARRANGE_BY_PATH; ++id)
    table.push_back({id, "Arrange by " + ArchiveColumnCaption(static_cast<int>(id - ID_ARRANGE_BY_NAME)), G::View});
  return table;
}

}  // namespace

// The static is filled on the first call, so the column captions are asked for then and not at
// program load. The language guarantees one initialisation even when two threads arrive together.
// Later calls return the same rows.
const std::vector<FrameCommand>& FrameCommandTable() {
  static const std::vector<FrameCommand> table = MakeTable();
  return table;
}

// Walks the table from its start and returns the address of the row inside it, so the caller must
// not free it. An unknown id gives null, which has to be tested before the label is read, as the
// ribbon's LabelOf does.
const FrameCommand* FindFrameCommand(platform::UINT id) {
  for (const FrameCommand& command : FrameCommandTable())
    if (command.id == id) return &command;
  return nullptr;
}

const std::vector<FrameCommand>& TrayMenu() {
  // The maximize row takes its label from resource string 147, because the main table leaves that
  // id without one. The string is read once, on the first call. Both rows carry Internal, although
  // ID_APP_CLOSE stands under Task in the main table.
  static const std::vector<FrameCommand> menu = {{ID_SHOW_MAXIMIZED, LoadResString(147), G::Internal},
                                                 {ID_APP_CLOSE, "Close", G::Internal}};
  return menu;
}

}  // namespace harrowg9
