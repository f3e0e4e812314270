/*
 * Hands nine window functions to the controls' logic through its registration calls, so that logic
 * can open windows without depending on the GUI code. Nothing is opened here; each function runs
 * only when its control later asks for it.
 */
#include "controls/gui/control_windows.h"

#include "controls/backup_drive_question.h"
#include "controls/choose_folder.h"
#include "controls/folder_selection.h"
#include "controls/gui/browse_for_folder_dlg.h"
#include "controls/gui/folder_selection_dlg.h"
#include "controls/gui/progress_dialog_window.h"
#include "controls/gui/small_restore_dialogs.h"
#include "controls/gui/task_dialog_window.h"
#include "controls/gui/tree_list_window.h"
#include "controls/gui/tree_sheet_dialog.h"
#include "controls/gui/wizard_dialog.h"
#include "controls/shell_progress_dlg.h"
#include "controls/skip_report.h"
#include "controls/tree_list_ctrl.h"
#include "platform/gui/wx_prompter.h"

namespace harrowg9 {

// The registrations do not depend on one another's order, but each must be made before its control
// first needs a window.
void InstallControlWindows() {
  CMySheet::SetWindowFactory(MakeWizardDialog);
  CTreePropSheet::SetWindowFactory(MakeTreeSheetDialog);
  CShellProgressDlg::SetWindowFactory(MakeProgressDialogWindow);
  CTreeListCtrl::SetWindowFactory(MakeTreeListWindow);
  platform::SetTaskDialogWindow(ShowTaskDialogWindow);
  SetChooseFolderWindow(ShowBrowseForFolderDlg);
  SetFolderSelectionWindow(ShowFolderSelectionDlg);
  SetSkipReportWindow(ShowSkipFileDlg);
  SetBackupDriveWindow(ShowChangeDriveDlg);
}

}  // namespace harrowg9
