#pragma once
// The numbers of the main program's own window messages (UM_) and of its commands (ID_, the
// wParam of WM_COMMAND), all in one list each: two subsystems that took the same number for
// different meanings would receive each other's messages. The lists are read twice, to declare
// the constants and to give the test that checks them every number with its name. The controls'
// own numbers are declared below the program, in their registry; the lists here include them.
#include <cstddef>
#include <span>

#include "controls/control_messages.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// X(name, number): a message the main frame, its views or the run threads post or send.
#define HARROWG9_WINDOW_MESSAGES(X)                                                    \
  X(UM_REFRESH_FILE_LIST, 0x83E8)    /* to the file list; wParam: a tree node's record, lParam: its item; 0, 0 empties it */ \
  X(UM_TASK_STARTING, 0x83E9)        /* to the task tree; wParam: the run's record, lParam: run kind */ \
  X(UM_TASK_FINISHED, 0x83EA)        /* to the task tree; wParam: the run's record, lParam: see the tree */ \
  X(UM_SHOW_CATALOG, 0x83EC)         /* wParam: a task item, lParam: list kind */       \
  X(UM_GET_SELECTED_ITEM, 0x83F2)    /* returns the task tree's selected record */     \
  X(UM_SELECT_TREE_ITEM, 0x83F3)     /* lParam: the tree item */                        \
  X(UM_ADD_CATALOG, 0x83F9)          /* to the task tree; wParam: a record with a listing */ \
  X(UM_HISTORY_CHANGED, 0x83FB)      /* wParam: owned journal or job-file path (PostOwned) */ \
  X(UM_TASK_SCRIPT_CHANGED, 0x83FC)  /* wParam: owned job-file path (PostOwned)      */ \
  X(UM_SAVE_VIEW_STATE, 0x83FE)      /* to the summary view at close: keep the column widths */ \
  X(UM_TASK_UPDATED, 0x83FD)         /* wParam: owned task name (PostOwned) a service-child run finished */ \
  X(UM_BRING_TO_FRONT, 0x83FF)                                                          \
  X(UM_RESTORE_FROM_ARCHIVE, 0x84B0) /* wParam: owned path (PostOwned)            */    \
  X(UM_START_RESTORE, 0x8514)        /* thread; wParam: catalog item, lParam: owned RestoreRequest */ \
  X(UM_START_BACKUP, 0x8515)         /* thread; wParam: catalog item, lParam: owned BackupRunRequest */ \
  X(UM_RESTORE_DONE, 0x8518)         /* restore thread; lParam: 1 when the restore finished */ \
  X(UM_BACKUP_DONE, 0x8519)          /* thread; wParam: shut down, lParam: bring to front */ \
  X(UM_REMOTE_DOWNLOAD_DONE, 0x851C) /* to the browser that asked; wParam: 1 when downloaded */ \
  X(UM_OPEN_ARCHIVE_FILE, 0x8578)    /* wParam: the archive's path (during the call), lParam: OpenArchiveFile's flags */ \
  X(UM_START_RESTORE_REQUEST, 0x85DD) /* wParam: ExtractWizardData, lParam: task record (sent) */ \
  X(UM_FIRST_RUN, 0x8643)            /* wParam: the show command */                     \
  X(UM_SET_TOTAL_FILES, 0x8647)      /* to a progress window; wParam: the count */      \
  X(UM_SET_FILE_PROGRESS, 0x8648)    /* to a progress window; wParam: files done, lParam: file percent */ \
  X(UM_ANALYSIS_DONE, 0x8649)        /* to a "Prepare Backup" dialog; wParam: AnalysisResult (during the call) */ \
  X(UM_PENDING_RUNS_ENDED, 0x8660)   /* to the main frame: the last counted run gave its count back */ \
  X(UM_STATUS_PAGE_UPDATE, 0x8661)   /* to the restore status page; wParam: owned change from a run's worker */

// X(name, number): a message posted to a run thread (a thread message, no window). Their numbers
// are the designed ones, some below the window range, and differ from every number above, so a
// thread that has windows too never mistakes one for the other.
#define HARROWG9_RUN_THREAD_MESSAGES(X)                                                 \
  X(UM_TRANSFER_FINISHED, 0x4E27)    /* wParam: 1 when the plan was worked through */   \
  X(UM_START_UPLOAD, 0x851A)         /* the made backup goes to its server */          \
  X(UM_UPLOAD_SCRIPT_UPDATE, 0x864A) /* wParam: owned typed server password */          \
  X(UM_FTP_LOGON_SETTINGS, 0x864B)   /* wParam: owned typed firewall password */        \
  X(UM_RETRY_UPLOAD, 0x864C)         /* wParam: owned FtpRetryRequest */

// X(name, number): a command id.
#define HARROWG9_COMMAND_IDS(X)                                                         \
  X(ID_START_EXIT_TIMER, 149) /* starts the exit timer of an unattended process */     \
  X(ID_SYSTEM_SCHEDULER, 5027) /* "System Scheduler": the service on or off */        \
  X(ID_CLEAR_DETAIL_LIST, 8805) /* "Clear" of a progress window's detail list and of the restore status page's transfer list */ \
  X(ID_CLEAR_STATUS_LIST, 8512) /* "Clear" of the restore status page's status list */ \
  X(ID_DEFAULT_OPTIONS, 32780) /* "Default Options": the program's options sheet */   \
  X(ID_LIST_OPEN, 32790)      /* file list: "&Open" */                                \
  X(ID_LIST_PREVIEW, 32791)   /* file list: "&Preview" */                             \
  X(ID_LIST_COPY, 5011)       /* file list: "&Copy..." */                             \
  X(ID_LIST_RESTORE, 32918)   /* file list: "&Restore" */                             \
  X(ID_VIEW_LARGEICON, 32804) /* file list: "Ic&ons" */                               \
  X(ID_VIEW_SMALLICON, 32805) /* file list: small icons */                            \
  X(ID_VIEW_LIST, 32806)      /* file list: "&List" */                                \
  X(ID_VIEW_DETAILS, 32807)   /* file list: "&Details" */                             \
  X(ID_RESIZE_COLUMN_WIDTHS, 8737) /* file list: "Resize &Column Widths" */           \
  X(ID_ARRANGE_BY_NAME, 32814) /* file list: "Arrange &Icons" by column 0; 32814 + column */ \
  X(ID_ARRANGE_BY_PATH, 32829) /* file list: "Arrange &Icons" by the last column */   \
  X(ID_EDIT_SELECT_ALL, 32879) /* file list: "Select &All" */                         \
  X(ID_FILE_PRINT_LIST, 57607) /* file list: "&Print File List..." */                 \
  X(ID_FILE_PRINT_LIST_PREVIEW, 57609) /* file list: "Print File List Pre&view" */    \
  X(ID_PREVIEW_SET_FILE, 47987) /* to the main frame: show the preview file in the preview pane */ \
  X(ID_APP_EXIT, 32924)       /* "Exit": close as the user would */                   \
  X(ID_USER_SCHEDULER, 43936) /* "User Scheduler": the scheduler program on or off */ \
  X(ID_RECREATE_BACKUP_VOLUME, 5013) /* task tree: "Recreate &Backup Volume..." */     \
  X(ID_OPEN_LOG_FILE, 5020)   /* task tree: "&Open Log File" */                        \
  X(ID_DELETE_LOG_FILE, 5021) /* task tree: "D&elete Log File" */                      \
  X(ID_DELETE_TASK, 8487)     /* task tree: "&Delete Task" */                          \
  X(ID_UPDATE_CATALOG, 8494)  /* task tree: "&Update Catalog..." */                    \
  X(ID_EDIT_CATALOG_COMMENT, 8517) /* task tree: "Edit &Catalog Comment..." */         \
  X(ID_EXPORT_TASK, 8519)     /* task tree: "Export &Task..." */                       \
  X(ID_REPAIR_INCOMPLETE_CATALOG, 8520) /* task tree: "Repair &Incomplete Catalog" */  \
  X(ID_PREPARE_BACKUP, 8521)  /* task tree: "Prepare Bac&kup..." */                    \
  X(ID_RECREATE_CATALOG, 8526) /* task tree: "&Recreate a Catalog..." */               \
  X(ID_VERIFY_DISC_BACKUP, 8529) /* task tree: "&Verify CD/DVD Backup" */              \
  X(ID_EDIT_TASK, 9016)       /* main frame: "&Edit Task..." */                        \
  X(ID_TREE_PROPERTIES, 32782) /* task tree: "&Properties..." */                       \
  X(ID_COPY_BACKUP, 32787)    /* task tree: "&Copy Backup To..." */                    \
  X(ID_MOVE_BACKUP, 32788)    /* task tree: "&Move Backup To..." */                    \
  X(ID_NEW_TASK, 32809)       /* main frame: "&New Task..." */                         \
  X(ID_BACKUP_SELECTED_TASK, 32813) /* main frame: "&Backup..." of the selected task */ \
  X(ID_IMPORT_TASK_SCRIPT, 43907) /* main frame: "&Import Task Script..." */           \
  X(ID_PRESET_EMAILS, 43910) /* main frame: a preset task */ \
  X(ID_PRESET_FAVORITES, 43911) /* main frame: a preset task */ \
  X(ID_PRESET_SETTINGS, 43912) /* main frame: a preset task */ \
  X(ID_PRESET_MUSIC, 43913) /* main frame: a preset task */ \
  X(ID_PRESET_PHOTOS, 43914) /* main frame: a preset task */ \
  X(ID_PRESET_DOCUMENTS, 43915) /* main frame: a preset task */ \
  X(ID_PRESET_CONTACTS, 43917) /* main frame: a preset task */ \
  X(ID_SCHEDULE_BACKUP, 43918) /* main frame: "Sc&hedule Backup..." */                 \
  X(ID_BURN_BACKUP, 43927)    /* task tree: "&Burn Backup onto CD or DVD..." */        \
  X(ID_PRESET_OUTLOOK_FOLDERS, 43929) /* main frame: a preset task */ \
  X(ID_PRESET_SYSTEM_STATE, 43931) /* main frame: a preset task */ \
  X(ID_BACKUP_AND_SHUTDOWN, 43934) /* main frame: "Backup and &Shutdown" */            \
  X(ID_MORE_TEMPLATES, 43943) /* main frame: "Mo&re..." task templates */              \
  X(ID_REPAIR_COMPRESSED_BACKUP, 43949) /* task tree: "Re&pair Compressed Backup..." */ \
  X(ID_BROWSE_REMOTE_SERVER, 43952) /* task tree: "&Browse Remote Server..." */        \
  X(ID_PRESET_VIDEOS, 43958) /* main frame: a preset task */ \
  X(ID_PRESET_REGISTRY, 43960) /* main frame: a preset task */ \
  X(ID_PRESET_WINDOWS_MAIL, 43961) /* main frame: a preset task */ \
  X(ID_TREE_RESTORE, 47937)   /* task tree: "&Restore..." */                           \
  X(ID_BATCH_BACKUP, 47938)   /* main frame: "Batch Bac&kup..." */                     \
  X(ID_MAIL_BACKUP, 57612)    /* task tree: "&Send Backup via E-mail..." */ \
  X(ID_NEXT_PANE, 145) /* main frame: the keyboard focus to the next view */ \
  X(ID_REFRESH_TREE_IMAGES, 146) /* main frame: the catalogs' images again */ \
  X(ID_REFRESH_CATALOGS, 148) /* main frame: "Refresh Catalogs" */ \
  X(ID_LOOK_FIRST, 410) /* main frame: the first application look; 410-418 */ \
  X(ID_LOOK_LAST, 418) /* main frame: the last application look */ \
  X(ID_DISK_SPACE, 5004) /* main frame: "Disk Space" */ \
  X(ID_PREVIEW_STATUS_BAR, 5007) /* main frame: the preview's status bar */ \
  X(ID_COPY_TASK, 5017) /* main frame: "Copy Task" */ \
  X(ID_SET_RESTORE_POINT, 5024) /* main frame: "Set Restore Point" */ \
  X(ID_SYSTEM_RESTORE, 5026) /* main frame: "System Restore" */ \
  X(ID_SUMMARY_VIEW, 8504) /* main frame: "Backup Summary" */ \
  X(ID_EVENT_LOG_VIEW, 8507) /* main frame: "Event Log" */ \
  X(ID_HISTORY_VIEW, 8508) /* main frame: "Backup History" */ \
  X(ID_IMPORT_TASK, 8511) /* main frame: "Import Task" */ \
  X(ID_FORMAT_DISC, 8523) /* main frame: format a disc */ \
  X(ID_TOGGLE_DISC_WRITER, 8525) /* main frame: "Use Harrowgleam CD/DVD Writer" */ \
  X(ID_SUPPORT_PAGE, 8736) /* main frame: "Support Page" */ \
  X(ID_CHECK_UPDATE, 8788) /* main frame: "Check Update" */ \
  X(ID_NEW_TASK_FROM_TREE, 32772) /* task tree: a new task */ \
  X(ID_NEW_ARJ_TASK, 32810) /* main frame: "New ARJ" */ \
  X(ID_NEW_LHA_TASK, 32812) /* main frame: "New LHA" */ \
  X(ID_FIX_ASSOCIATIONS, 32792) /* main frame: "Fix Explorer Associations" */ \
  X(ID_TOGGLE_START_MENU_ICON, 32795) /* main frame: "Toggle Start Menu Icon" */ \
  X(ID_TOGGLE_DESKTOP_ICON, 32796) /* main frame: "Toggle Desktop Icon" */ \
  X(ID_TOGGLE_TRAY_ICON, 32808) /* main frame: "Toggle Tray Icon" */ \
  X(ID_NEW_TASK_WIZARD, 32836) /* main frame: the new-task wizard */ \
  X(ID_HOME_PAGE, 32861) /* main frame: "Home Page" */ \
  X(ID_TRAY_EXIT, 32919) /* main frame: "Exit" of the tray */ \
  X(ID_SHOW_MAXIMIZED, 32920) /* main frame: the window back, maximised */ \
  X(ID_ORDER_INFORMATION, 32932) /* main frame: "Order Information" */ \
  X(ID_WELCOME_PAGE, 32933) /* main frame: "Welcome Page" */ \
  X(ID_SHOW_SCHEDULER, 43921) /* main frame: "Show Scheduler" */ \
  X(ID_RESTORE_FROM, 43932) /* main frame: "Restore From" */ \
  X(ID_ERASE_DISC, 43945) /* main frame: erase a disc */ \
  X(ID_EJECT_DISC, 43946) /* main frame: eject a disc */ \
  X(ID_EXTRACT_ALL_FROM, 43948) /* main frame: "Extract All From" */ \
  X(ID_DISC_INFORMATION, 43950) /* main frame: "CD/DVD" */ \
  X(ID_SIGN_ON, 43953) /* main frame: "Sign On" */ \
  X(ID_PREVIOUS_VERSION, 43981) /* main frame: "Previous Version" */ \
  X(ID_FILE_NEW, 57600) /* main frame: "New" */ \
  X(ID_FILE_OPEN, 57601) /* main frame: "Open" */ \
  X(ID_FILE_PRINT_SETUP, 57606) /* main frame: "Print Setup" */ \
  X(ID_VIEW_REFRESH, 43970) /* summary and history views: "&Refresh" */ \
  X(ID_APP_ABOUT, 57664) /* main frame: "About" */ \
  X(ID_APP_CLOSE, 57665) /* main frame: "Close" while the tray icon is shown */ \
  X(ID_TEMPLATES_MENU, 7000) /* main frame: the templates menu */ \
  X(ID_NO_PREVIEW, 41045) /* main frame: "No Preview" */ \
  X(ID_PREVIEW_TOOLBAR, 43554) /* main frame: "Preview Toolbar" */ \
  X(ID_PROGRAM_TOOLBAR, 40964) /* main frame: "Toolbar" */ \
  X(ID_FIND_TEXT, 43048) /* preview: "Find Text" */ \
  X(ID_INCREASE_FONT_SIZE, 41017) /* preview: "Increase Font Size" */ \
  X(ID_DECREASE_FONT_SIZE, 41024) /* preview: "Decrease Font Size" */ \
  X(ID_HEX_PREVIEW, 43534) /* hex view: "P&review", the file in the normal preview again */ \
  X(ID_OPEN_APPLICATION, 40969) /* hex view: "&Open Application" */ \
  X(ID_FILE_PRINT_DIRECT, 57608) /* hex view: print without the dialog; history view: print the list */ \
  X(ID_FIND_EDIT_RETURN, 128) /* preview tool bars: Return in a find edit */ \
  X(ID_CLEAR_LOG, 5023) /* preview pane: "&Clear" of an event log */ \
  X(ID_SCALE_IMAGE, 41015) /* preview view: fit the picture */ \
  X(ID_ZOOM_IN, 41008) /* preview view */ \
  X(ID_ZOOM_OUT, 41009) /* preview view */ \
  X(ID_SELECT_AREA, 43550) /* preview view: select mode */ \
  X(ID_CROP, 43551) /* preview view */ \
  X(ID_ROTATE_RIGHT, 43392) /* preview view */ \
  X(ID_FLIP_HORIZONTALLY, 43408) /* preview view */ \
  X(ID_FLIP_VERTICALLY, 43409) /* preview view */ \
  X(ID_UNDO_TRANSFORM, 43395) /* preview view */ \
  X(ID_PREVIEW_COPY, 41011) /* preview view */ \
  X(ID_PREVIEW_PRINT, 41013) /* preview view */ \
  X(ID_PRINT_THRU_APPLICATION, 41014) /* preview view */ \
  X(ID_NEW_HEX_WINDOW, 43383) /* preview view: "New He&x Window" */ \
  X(ID_PREVIEW_REFRESH, 43064) /* preview view */ \
  X(ID_FIND_NEXT, 43410) /* preview view */ \
  X(ID_TEXT_TOP, 43412) /* preview view */ \
  X(ID_TEXT_BOTTOM, 43413) /* preview view */ \
  X(ID_WORD_WRAP, 43411) /* preview view */ \
  X(ID_MEDIA_PLAY, 40999) /* preview view: media tool bar */ \
  X(ID_MEDIA_STOP, 41076) /* preview view: media tool bar */ \
  X(ID_MEDIA_PAUSE, 41077) /* preview view: media tool bar */ \
  X(ID_MEDIA_SOUND, 43400) /* preview view: media tool bar */ \
  X(ID_REOPEN_AFTER_REFRESH, 47989) /* preview view: open the file again after a refresh */ \
  X(ID_NEXT_SHEET, 43397) /* sheet view: "N&ext Sheet" */ \
  X(ID_PREVIOUS_SHEET, 43399) /* sheet view: "Pr&evious Sheet" */

// X(name, number): commands whose designed number another window uses for its own control.
// Only the menus of the task tree and of the views send them, each to its own window, so they
// are kept apart from the list above.
#define HARROWG9_TASK_TREE_REPEATED_COMMAND_IDS(X)                                      \
  X(ID_RESET_TASK, 8805) /* task tree: "Reset &Task"; a progress window's Clear too */ \
  X(ID_CLEAR_HISTORY, 8805) /* history view: "&Clear All" */

#define HARROWG9_DECLARE_MESSAGE(name, number) inline constexpr platform::UINT name = number;
HARROWG9_WINDOW_MESSAGES(HARROWG9_DECLARE_MESSAGE)
HARROWG9_RUN_THREAD_MESSAGES(HARROWG9_DECLARE_MESSAGE)
#undef HARROWG9_DECLARE_MESSAGE

#define HARROWG9_DECLARE_COMMAND(name, number) inline constexpr platform::WPARAM name = number;
HARROWG9_COMMAND_IDS(HARROWG9_DECLARE_COMMAND)
HARROWG9_TASK_TREE_REPEATED_COMMAND_IDS(HARROWG9_DECLARE_COMMAND)
#undef HARROWG9_DECLARE_COMMAND

struct NamedNumber {
  const char* name;
  std::size_t number;
};

#define HARROWG9_NAMED_NUMBER(name, number) NamedNumber{#name, number},
inline constexpr NamedNumber kWindowMessageNumbers[] = {
    HARROWG9_CONTROL_WINDOW_MESSAGES(HARROWG9_NAMED_NUMBER) HARROWG9_WINDOW_MESSAGES(HARROWG9_NAMED_NUMBER)};
inline constexpr NamedNumber kWaitWindowMessageNumbers[] = {HARROWG9_WAIT_WINDOW_MESSAGES(HARROWG9_NAMED_NUMBER)};
inline constexpr NamedNumber kRunThreadMessageNumbers[] = {HARROWG9_RUN_THREAD_MESSAGES(HARROWG9_NAMED_NUMBER)};
inline constexpr NamedNumber kCommandIdNumbers[] = {
    HARROWG9_CONTROL_COMMAND_IDS(HARROWG9_NAMED_NUMBER) HARROWG9_COMMAND_IDS(HARROWG9_NAMED_NUMBER)};
#undef HARROWG9_NAMED_NUMBER

constexpr bool EveryNumberOnce(std::span<const NamedNumber> numbers) {
  for (std::size_t i = 0; i < numbers.size(); ++i)
    for (std::size_t j = i + 1; j < numbers.size(); ++j)
      if (numbers[i].number == numbers[j].number) return false;
  return true;
}

// Two registries hand out numbers: a number of the program's that a control took too fails here.
static_assert(EveryNumberOnce(kWindowMessageNumbers), "a window message number is taken twice");
static_assert(EveryNumberOnce(kCommandIdNumbers), "a command id is taken twice");

}  // namespace harrowg9
