// The main frame's commands: the rule that enables or checks each, and where each goes.
#include <array>

#include "common/app_shortcuts.h"
#include "common/file_types.h"
#include "common/path_helpers.h"
#include "common/pending_runs.h"
#include "common/resource_strings.h"
#include "common/restore_point.h"
#include "archivers/foreign_reader.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/about_info.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/scheduling/scheduler_links.h"
#include "harrowg9/shell/application_looks.h"
#include "harrowg9/shell/default_options_sheet.h"
#include "harrowg9/shell/disc_commands.h"
#include "harrowg9/shell/frame_commands.h"
#include "harrowg9/printing/program_print_setup.h"
#include "harrowg9/shell/help_and_web_links.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/tasks/archive_probes.h"
#include "platform/base/display_path.h"
#include "platform/base/last_error.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/shell_special_folders.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

// Decides for each command id whether it is enabled or checked, and carries it out. OnCommand
// looks the id up in the command table, stops if it is disabled, then offers it in turn to the
// tree, the list, the preview, the task imports and the looks; its own switch takes what is left.
// The same id tests serve the enable rules and the routing, so both agree on who owns a command.
// The tree, list and window are mostly used without a null check, so Create must have succeeded
// first. The remaining methods handle status panes, the tray icon, shortcuts and opening an
// archive into the tree.
constexpr platform::UINT kTaskPropertiesText = 67;
constexpr platform::UINT kTrayTipText = 147;
constexpr platform::UINT kNoSystemRestoreText = 44023;
constexpr platform::UINT kRepairQuestionText = 65353;
constexpr platform::UINT kNotAnArchiveText = 65451;
constexpr platform::UINT kOpenFileTitle = 129;
constexpr platform::UINT kBackupFileFilter = 57347;
constexpr platform::UINT kZipFileFilter = 48284;
constexpr platform::UINT kArchiveMissingText = 65406;

// The commands the task tree carries out on the selected item, by its own rules.
constexpr std::array<platform::UINT, 20> kTreeCommands = {
    ID_UPDATE_CATALOG, ID_REPAIR_INCOMPLETE_CATALOG, ID_RECREATE_CATALOG, ID_VERIFY_DISC_BACKUP,
    ID_REPAIR_COMPRESSED_BACKUP, ID_EDIT_CATALOG_COMMENT, ID_TREE_PROPERTIES, ID_EXPORT_TASK,
    ID_DELETE_TASK, ID_RESET_TASK, ID_OPEN_LOG_FILE, ID_DELETE_LOG_FILE, ID_PREPARE_BACKUP,
    ID_TREE_RESTORE, ID_BROWSE_REMOTE_SERVER, ID_COPY_BACKUP, ID_MOVE_BACKUP, ID_BURN_BACKUP,
    ID_MAIL_BACKUP, ID_RECREATE_BACKUP_VOLUME};

// An id added to kTreeCommands gets both its enable rule and its handling from the tree; a case
// for it in the frame's switches would not be reached.
bool IsTreeCommand(platform::UINT id) {
  for (const platform::UINT tree : kTreeCommands)
    if (tree == id) return true;
  return false;
}

// The two range tests rely on the arrange ids and the view ids being numbered without foreign ids
// in between: any id placed inside a range is sent to the list.
bool IsListCommand(platform::UINT id) {
  if (id >= ID_ARRANGE_BY_NAME && id <= ID_ARRANGE_BY_PATH) return true;
  if (id >= ID_VIEW_LARGEICON && id <= ID_VIEW_DETAILS) return true;
  switch (id) {
    case ID_LIST_OPEN:
    case ID_LIST_PREVIEW:
    case ID_LIST_COPY:
    case ID_LIST_RESTORE:
    case ID_RESIZE_COLUMN_WIDTHS:
    case ID_EDIT_SELECT_ALL:
    case ID_FILE_PRINT_LIST:
    case ID_FILE_PRINT_LIST_PREVIEW:
      return true;
    default:
      return false;
  }
}

bool IsLook(platform::UINT id) { return id >= ID_LOOK_FIRST && id <= ID_LOOK_LAST; }

// The preset tasks offered by the system's class.
bool PresetFitsSystem(platform::UINT id) {
  // With OsClass 5 the e-mail, contacts, system state and registry presets are offered but not
  // Windows Mail; with 6 only Windows Mail and the registry remain of these five. Ids that are not
  // listed pass, so this test can be applied to every command.
  switch (id) {
    case ID_PRESET_EMAILS:
    case ID_PRESET_CONTACTS: return OsClass <= 5;
    case ID_PRESET_WINDOWS_MAIL: return OsClass == 6;
    case ID_PRESET_SYSTEM_STATE: return OsClass >= 3 && OsClass <= 5;
    case ID_PRESET_REGISTRY: return OsClass >= 4;
    default: return true;
  }
}

// The archive the user picks, or empty.
std::string PickArchive(platform::HWND owner, platform::UINT filter, const std::string& folder) {
  platform::FileDialogRequest request;
  request.owner = owner;
  request.title = LoadResString(kOpenFileTitle);
  request.filter = LoadResString(filter);
  request.initialFolder = folder;
  request.flags = platform::OFN_FILEMUSTEXIST | platform::OFN_PATHMUSTEXIST | platform::OFN_HIDEREADONLY;
  platform::FileDialogResult result;
  // Cancelling and an empty result look the same to the caller, who has to test for the empty
  // string before using the path.
  if (!platform::CurrentPrompter()->FileDialog(request, result) || result.paths.empty()) return "";
  return result.paths.front();
}

}  // namespace

void CMainFrame::SetStatusPaneText(int index, const std::string& text) {
  // The range is tested while the index is still signed; after the cast, -1 would be a huge array
  // position.
  if (index < 0 || index >= kStatusPaneCount) return;
  // The text is kept before the window is asked to show it, so a pane set while there is no window
  // can still be read back through GetStatusPaneText.
  panes_[static_cast<std::size_t>(index)] = text;
  if (window_) window_->ShowStatusPane(index, text);
}

std::string CMainFrame::GetStatusPaneText(int index) const {
  if (index < 0 || index >= kStatusPaneCount) return "";
  return panes_[static_cast<std::size_t>(index)];
}

bool CMainFrame::IsCommandEnabled(platform::UINT id) const {
  if (IsTreeCommand(id)) {
    // The frame's buttons act on the selection; a menu the tree opened on another node keeps
    // that node as the current item while the frame's controls are updated around it.
    const platform::HTREEITEM current = tree_->CurrentItem();
    tree_->SetCurrentItem(tree_->GetSelectedItem());
    const bool enabled = tree_->IsCommandEnabled(id);
    // The current item must be put back before returning, or merely updating a button would
    // redirect the command of an open tree menu to the selected node. Keep any early return out of
    // the lines between the two SetCurrentItem calls.
    tree_->SetCurrentItem(current);
    return enabled;
  }
  if (IsListCommand(id)) return list_->IsCommandEnabled(id);
  if (PreviewHosting::IsPreviewCommand(id)) return preview_.IsCommandEnabled(id);
  switch (id) {
    case ID_EDIT_TASK: {
      const platform::HTREEITEM selected = tree_->GetSelectedItem();
      // Only a top-level node can be edited. The test for 0 comes first so that the level is not
      // asked for when nothing is selected.
      return selected != 0 && tree_->Nodes().Level(selected) == 0;
    }
    case ID_SCHEDULE_BACKUP: return tree_->GetSelectedCatalogItem() != nullptr;
    // A batch cannot start while a shutdown is set to follow or while any run is still pending.
    case ID_BATCH_BACKUP: return ShutdownWhenDoneFlag == 0 && PendingRunCount() == 0;
    case ID_TOGGLE_DISC_WRITER: return OnUpdateToggleDiscWriter().enabled;
    case ID_FIX_ASSOCIATIONS: return !AreFileTypesRegistered();
    case ID_SYSTEM_SCHEDULER: return AdministratorFlag != 0;
    // Enabled only while the tray icon is shown. ID_APP_EXIT has no such rule, though OnCommand
    // treats both alike.
    case ID_APP_CLOSE: return trayShown_;
    // Everything else needs an entry in the command table, and a preset must also fit the system,
    // so an unknown id counts as disabled.
    default: return PresetFitsSystem(id) && FindFrameCommand(id) != nullptr;
  }
}

bool CMainFrame::IsCommandChecked(platform::UINT id) const {
  if (IsListCommand(id)) return list_->IsCommandChecked(id);
  // ApplicationLook is compared with the command id itself, so at most one look is checked at a
  // time.
  if (IsLook(id)) return static_cast<platform::UINT>(ApplicationLook) == id;
  if (PreviewHosting::IsPreviewCommand(id)) return preview_.IsCommandChecked(id);
  switch (id) {
    case ID_TOGGLE_TRAY_ICON: return trayShown_;
    case ID_TOGGLE_START_MENU_ICON: return StartMenuShortcutExists();
    case ID_TOGGLE_DESKTOP_ICON: return DesktopShortcutExists();
    case ID_TOGGLE_DISC_WRITER: return OnUpdateToggleDiscWriter().checked;
    case ID_USER_SCHEDULER: return IsUserSchedulerRunning();
    case ID_SYSTEM_SCHEDULER: return SystemSchedulerValue() != 0;
    default: return false;
  }
}

bool CMainFrame::RouteToTree(platform::UINT id) {
  // Unlike the enable test, this leaves the selected item as the tree's current item, because the
  // command is about to act on it.
  tree_->SetCurrentItem(tree_->GetSelectedItem());
  return tree_->OnCommand(id);
}

bool CMainFrame::OnCommand(platform::UINT id) {
  const FrameCommand* command = FindFrameCommand(id);
  if (command == nullptr) return false;
  // A disabled command returns true: the id is known and dealt with, it just does not run. False
  // from the lookup above means the id is not in the table.
  if (!IsCommandEnabled(id)) return true;
  if (IsTreeCommand(id)) return RouteToTree(id);
  if (IsListCommand(id)) {
    // The list's own result is not passed on; the command counts as routed either way.
    list_->OnCommand(id);
    return true;
  }
  if (PreviewHosting::IsPreviewCommand(id)) {
    preview_.OnCommand(id);
    return true;
  }
  if (HandleTaskImportCommand(id)) return true;
  if (IsLook(id)) {
    ApplyApplicationLook(static_cast<int>(id));
    // The window gets ApplicationLook rather than the id, so it follows whatever value
    // ApplyApplicationLook has left there.
    window_->ApplyLook(ApplicationLook);
    return true;
  }
  switch (id) {
    case ID_NEXT_PANE: window_->FocusNextView(); break;
    case ID_REFRESH_TREE_IMAGES: tree_->RefreshItemImages(); break;
    case ID_REFRESH_CATALOGS: RefreshCatalogs(); break;
    case ID_START_EXIT_TIMER: StartExitTimer(); break;
    case ID_SET_RESTORE_POINT: CreateSystemRestorePoint(false); break;
    case ID_SYSTEM_RESTORE:
      platform::MessageBox(GetSafeHwnd(), LoadResString(kNoSystemRestoreText), LoadResString(kApplicationTitle),
                           platform::MB_OK | platform::MB_ICONINFORMATION);
      break;
    case ID_FILE_NEW:
    case ID_NEW_TASK:
    case ID_NEW_ARJ_TASK:
    case ID_NEW_LHA_TASK:
    case ID_NEW_TASK_WIZARD: OpenNewTaskWizard(); break;
    case ID_BACKUP_SELECTED_TASK: OpenSelectedTaskWizard(2, 0); break;
    // The same immediate run as the case above, with the shutdown argument set to 1.
    case ID_BACKUP_AND_SHUTDOWN: OpenSelectedTaskWizard(2, 1); break;
    // Mode 1 makes a new task and takes the selected one's script only as its starting point.
    case ID_COPY_TASK: OpenSelectedTaskWizard(1, 0); break;
    case ID_EDIT_TASK: OpenSelectedTaskWizard(0, 0); break;
    case ID_BATCH_BACKUP: RunBatchBackupCommand(); break;
    case ID_HELP: OpenHelpContents(GetSafeHwnd()); break;
    case ID_WELCOME_PAGE: OpenReadmeTopic(GetSafeHwnd(), 0); break;
    case ID_ORDER_INFORMATION: OpenReadmeTopic(GetSafeHwnd(), 1); break;
    case ID_FILE_PRINT_SETUP: RunProgramPrintSetup(GetSafeHwnd()); break;
    case ID_SUPPORT_PAGE:
    case ID_HOME_PAGE:
    case ID_SIGN_ON:
    case ID_CHECK_UPDATE: OpenWebLink(id); break;
    case ID_SCHEDULE_BACKUP: OpenSelectedTaskWizard(3, 0); break;
    case ID_SHOW_SCHEDULER: ShowScheduler(); break;
    case ID_IMPORT_TASK_SCRIPT: ImportTaskScript(); break;
    case ID_DEFAULT_OPTIONS: RunDefaultOptionsSheet(GetSafeHwnd(), *tree_, this); break;
    case ID_USER_SCHEDULER: ToggleUserScheduler(GetSafeHwnd()); break;
    case ID_SYSTEM_SCHEDULER: ToggleSystemScheduler(); break;
    case ID_FIX_ASSOCIATIONS: RegisterFileExtensions(); break;
    case ID_TOGGLE_START_MENU_ICON: ToggleShortcut(true); break;
    case ID_TOGGLE_DESKTOP_ICON: ToggleShortcut(false); break;
    case ID_TOGGLE_TRAY_ICON: ToggleTrayIcon(); break;
    case ID_SHOW_MAXIMIZED: window_->ShowMaximized(); break;
    case ID_ERASE_DISC:
    case ID_EJECT_DISC:
    case ID_DISC_INFORMATION:
    case ID_FORMAT_DISC:
    case ID_TOGGLE_DISC_WRITER: HandleDiscCommand(GetSafeHwnd(), id); break;
    case ID_APP_EXIT:
    case ID_TRAY_EXIT:
    case ID_APP_CLOSE:
      // MayClose has to come first, since it can ask the user and refuse; only then is the exit
      // status worked out and the close begun.
      if (MayClose()) Close(ExitStatus());
      break;
    case ID_RESTORE_FROM: {
      const std::string path = PickArchive(GetSafeHwnd(), kBackupFileFilter, lastOpenFolder_);
      if (path.empty()) break;
      lastOpenFolder_ = GetFolderPart(path);
      // The restore is posted, so it starts from the message loop after this command has returned.
      // The path travels as an owned heap string because the local one is gone by then.
      platform::PostOwned(GetSafeHwnd(), UM_RESTORE_FROM_ARCHIVE, std::make_unique<std::string>(path), 0);
      break;
    }
    case ID_PREVIOUS_VERSION: window_->ShowPreviousVersionDialog(); break;
    case ID_EXTRACT_ALL_FROM: {
      const std::string path = PickArchive(GetSafeHwnd(), kZipFileFilter, lastOpenFolder_);
      if (path.empty()) break;
      lastOpenFolder_ = GetFolderPart(path);
      // Extraction is called directly, so this command does not return until OnRestore has.
      tree_->OnRestore(path, 0);
      break;
    }
    case ID_APP_ABOUT:
      // The plain message box is the fallback for a window that reports it showed no dialog of its
      // own.
      if (!window_->ShowAboutDialog())
        platform::MessageBox(GetSafeHwnd(), AboutVersionLine(), LoadResString(kApplicationTitle),
                             platform::MB_OK | platform::MB_ICONINFORMATION);
      break;
    case ID_DISK_SPACE: window_->ShowDiskSpaceDialog(); break;
    // The views' own commands, kept enabled for their menus.
    case ID_SUMMARY_VIEW:
    case ID_EVENT_LOG_VIEW:
    case ID_HISTORY_VIEW:
    case ID_TEMPLATES_MENU:
      // Doing nothing here is deliberate: without these cases the ids would reach the default
      // branch and be reported as not available.
      break;
    default:
      // An entry without a label is named by its number, so id 500 would read "Command 500 is not
      // available yet".
      ReportNotAvailable(command->label.empty() ? FormatText("Command %u", id) : command->label);
      break;
  }
  return true;
}

void CMainFrame::ReportNotAvailable(const std::string& label) {
  const std::string text = label + " is not available yet";
  // Logged before the box opens, so the line is written even while the box is still waiting for an
  // answer.
  WriteProgramLog(text);
  platform::MessageBox(GetSafeHwnd(), text, LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONINFORMATION);
}

// The tree loads every task again; the selection goes back to the task selected before.
void CMainFrame::RefreshCatalogs() {
  // The active set must be saved before the reload, and its item asked for only afterwards,
  // because loading the tasks again replaces the tree's items. SendMessage waits for its handler,
  // so the list has been refreshed before the tree starts loading.
  tree_->SaveActiveSet();
  platform::SendMessage(list_->GetSafeHwnd(), UM_REFRESH_FILE_LIST, 0, 0);
  tree_->LoadAllTasks();
  platform::SendMessage(GetSafeHwnd(), UM_SELECT_TREE_ITEM, 0, tree_->ActiveSetItem());
}

platform::LRESULT CMainFrame::OnShowCatalog(platform::WPARAM taskItem, platform::LPARAM kind) {
  // The list is emptied before the item is checked, so a missing item leaves an empty list instead
  // of the previous contents. The return value is 1 in both cases.
  list_->SetListKind(static_cast<int>(kListKindEmpty));
  const platform::HTREEITEM item = static_cast<platform::HTREEITEM>(taskItem);
  if (item == 0 || !tree_->Nodes().Exists(item)) return 1;
  if (kind == kListKindTaskOptions) {
    list_->ShowTaskOptions(item, tree_->Nodes().Text(item));
    SetStatusPaneText(0, LoadResString(kTaskPropertiesText));
  } else {
    list_->SetListKind(static_cast<int>(kind));
  }
  return 1;
}

void CMainFrame::ToggleTrayIcon() {
  // The flag is flipped first because the icon call and the test below use the new state; it also
  // enables or disables ID_APP_CLOSE. When the icon goes, the window is brought to the front so
  // that the user still has a way into the program.
  trayShown_ = !trayShown_;
  window_->ShowTrayIcon(trayShown_, LoadResString(kTrayTipText));
  if (!trayShown_) ShowInFront();
}

platform::LRESULT CMainFrame::OnTrayNotification(platform::WPARAM id, platform::LPARAM mouseMessage) {
  if (id != kTrayIconId) return 0;
  // A double click runs the tray menu's first entry; the window shows the menu on a right click.
  if (mouseMessage == platform::WM_LBUTTONDBLCLK) {
    // Going through OnCommand keeps the enable rules in force for the double click. TrayMenu must
    // not be empty, since front() needs a first entry.
    OnCommand(TrayMenu().front().id);
    return 1;
  }
  return mouseMessage == platform::WM_RBUTTONUP ? 1 : 0;
}

// Our own entry only: the link file in the folder, never what it points at. A change that could
// not be made is told: the desktop would show nothing either way.
void CMainFrame::ToggleShortcut(bool startMenu) {
  // Read once, before anything changes: it picks between removing and making the shortcut, and
  // later the wording of the failure text.
  const bool exists = startMenu ? StartMenuShortcutExists() : DesktopShortcutExists();
  int result = 0;
  if (exists) {
    result = startMenu ? DeleteStartMenuShortcut() : DeleteDesktopShortcut();
  } else {
    result = startMenu ? CreateStartMenuShortcut() : CreateDesktopShortcut();
  }
  // 0 means success and is silent; any other result is an error code, and two of those codes get a
  // more exact ending below.
  if (result == 0) return;
  const std::string folder =
      platform::SpecialFolderLocation(startMenu ? platform::CSIDL_STARTMENU : platform::CSIDL_DESKTOPDIRECTORY);
  // A launcher that fails to be created gives "The desktop launcher could not be made in " plus
  // the folder, followed by the reason or a full stop.
  std::string text = std::string(startMenu ? "The menu entry" : "The desktop launcher") +
                     (exists ? " could not be removed from " : " could not be made in ") + folder;
  if (result == static_cast<int>(platform::ERROR_PATH_NOT_FOUND)) {
    text += ": the folder does not exist.";
  } else if (result == static_cast<int>(platform::ERROR_FILE_NOT_FOUND)) {
    text += ": the program " + platform::ToDisplayPath(InstalledProgramPath()) + " is missing.";
  } else {
    text += ".";
  }
  WriteProgramLog(text);
  platform::MessageBox(GetSafeHwnd(), text, LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

platform::HTREEITEM CMainFrame::OpenArchiveFile(const std::string& path, int flags) {
  const bool silent = (flags & kOpenSilently) != 0;
  // Nothing returns between here and DeleteArchiveListing, which is what frees the listing; a new
  // early return in between would leak it.
  auto* listing = new ArchiveListing();
  int listed = OpenArchiveListing(path, *listing, GetSafeHwnd(), true, nullptr, 0, false, nullptr, false);
  // With kOpenSilently a failed listing brings up neither the repair question nor the error boxes
  // here; the caller learns of it only from the 0 returned.
  if (!listed && !silent) {
    // Only the ZIP engine can repair: a foreign archive is named by its reader.
    if (listing->archiveType == 0 && ProbeForeignFormat(path) == nullptr) {
      platform::MessageBoxRequest question;
      question.owner = GetSafeHwnd();
      question.text = FormatResourceString(kRepairQuestionText, platform::ToDisplayPath(path).c_str());
      question.caption = LoadResString(kApplicationTitle);
      question.type = platform::MB_YESNO | platform::MB_ICONWARNING;
      // With nobody there to answer, the repair is declined and the archive file is left as it is.
      question.unattendedAnswer = platform::IDNO;
      if (platform::CurrentPrompter()->MessageBox(question) == platform::IDYES) {
        // A result of 0 means the repair succeeded. Only then is the archive listed again, and
        // that second listing decides whether anything is added to the tree.
        if (RepairZipArchive(path, GetSafeHwnd()) == 0)
          listed = OpenArchiveListing(path, *listing, GetSafeHwnd(), true, nullptr, 0, false, nullptr, false);
        // A repair that did not give a readable archive says so; nothing is added.
        if (!listed)
          platform::MessageBox(GetSafeHwnd(),
                               FormatResourceString(kNotAnArchiveText, platform::ToDisplayPath(path).c_str()),
                               LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONERROR);
      }
    } else {
      // A format known to a reader gets no repair offer, only the message that it could not be
      // opened as an archive.
      platform::MessageBox(GetSafeHwnd(),
                           FormatResourceString(kNotAnArchiveText, platform::ToDisplayPath(path).c_str()),
                           LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONERROR);
    }
  }
  const platform::HTREEITEM item = listed ? tree_->AddCatalogItems(*listing, 0) : 0;
  // The tree took the blocks of a listing it added; a refused one is freed here, once.
  DeleteArchiveListing(listing);
  // Leaving here keeps lastOpenFolder_ unchanged, so a failed open does not move the folder where
  // the next file dialog starts.
  if (item == 0) return 0;
  lastOpenFolder_ = GetFolderPart(path);
  // The flags are independent bits: 0x11 expands the parent and then selects the new item, while
  // 0x1 only selects it.
  if (flags & kOpenExpandParent) tree_->SetItemExpanded(tree_->Nodes().Parent(item), true);
  if (flags & kOpenSelectItem) tree_->SelectItem(item);
  return item;
}

}  // namespace harrowg9
