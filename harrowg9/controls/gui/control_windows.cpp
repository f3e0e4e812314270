/*
 * Connects the controls' logic to the GUI by registering functions with it, keeping no state of
 * its own. Sheets, the progress dialog and the tree list take a factory for their window, while
 * one-off questions, such as choosing a folder, take a function that shows a dialog.
 */
#include "harrowg9/controls/gui/control_windows.h"

#include "harrowg9/controls/backup_drive_question.h"
#include "harrowg9/controls/choose_folder.h"
#include "harrowg9/controls/folder_selection.h"
#include "harrowg9/controls/gui/browse_for_folder_dlg.h"
#include "harrowg9/controls/gui/folder_selection_dlg.h"
#include "harrowg9/controls/gui/progress_dialog_window.h"
#include "harrowg9/controls/gui/small_restore_dialogs.h"
#include "harrowg9/controls/gui/task_dialog_window.h"
#include "harrowg9/controls/gui/tree_list_window.h"
#include "harrowg9/controls/gui/tree_sheet_dialog.h"
#include "harrowg9/controls/gui/wizard_dialog.h"
#include "harrowg9/controls/shell_progress_dlg.h"
#include "harrowg9/controls/skip_report.h"
#include "harrowg9/controls/tree_list_ctrl.h"
#include "platform/gui/wx_prompter.h"

namespace harrowg9 {

// A new control whose logic takes a window function needs its line here, or GUI start-up leaves it
// without one.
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
