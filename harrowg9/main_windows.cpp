// The backup application with its windows: "Harrowg9" turns into this program when a display is
// present. The bootstrap still chooses the front end before wx is touched: a display that cannot
// be opened leaves the program running headless here.
#include <sys/prctl.h>

#include "harrowg9/backupsets/gui/catalog_dialog_windows.h"
#include "controls/gui/control_windows.h"
#include "controls/gui/snag_wait_window.h"
#include "controls/wait_dialog.h"
#include "harrowg9/dialogs/gui/option_page_windows.h"
#include "harrowg9/disc/gui/disc_dialog_windows.h"
#include "harrowg9/engine/gui/compose_mail_window.h"
#include "harrowg9/engine/gui/restore_question_windows.h"
#include "harrowg9/engine/mapi_mailer.h"
#include "harrowg9/engine/restore_questions.h"
#include "harrowg9/ftp/gui/run_ftp_file_browse.h"
#include "harrowg9/ftp/gui/show_report_list.h"
#include "harrowg9/ftp/gui/show_user_dialog.h"
#include "harrowg9/ftp/remote_server_browser.h"
#include "harrowg9/ftp/transfer_report.h"
#include "harrowg9/printing/gui/print_preview_window.h"
#include "harrowg9/program_start.h"
#include "harrowg9/runner/gui/progress_dialog.h"
#include "harrowg9/runner/progress_display.h"
#include "harrowg9/shell/gui/main_frame_window.h"
#include "harrowg9/shell/gui/startup_splash.h"
#include "harrowg9/views/gui/batch_backup_window.h"
#include "harrowg9/views/gui/entry_code_question.h"
#include "harrowg9/wizards/gui/restore_wizard_windows.h"
#include "harrowg9/wizards/gui/task_wizard_windows.h"
#include "lanvik32/gui/viewer_windows.h"
#include "platform/gui/application_bootstrap.h"
#include "platform/gui/wx_prompter.h"

namespace harrowg9 {
namespace {

WindowsFrontEnd Windows() {
  WindowsFrontEnd windows;
  windows.installFactories = [] {
    SetProgressDisplayFactory(MakeProgressDialogDisplay);
    SetWaitWindowFactory(MakeSnagWaitWindow);
    platform::SetPasswordDialog(ShowUserDlg);
    SetTransferReportWindow(ShowReportList);
    SetRestoreQuestions(MakeRestoreQuestionWindows());
  };
  windows.installWindows = [](StartupEnvironment& environment) {
    environment.frameWindows = CreateMainFrameWindow;
    InstallControlWindows();
    InstallOptionPageWindows();
    InstallTaskWizardWindows();
    InstallRestoreWizardWindows();
    InstallBackupSetWindows();
    RegisterComposeMailWindow(ShowComposeMailWindow);
    SetRemoteServerBrowser(RunFtpFileBrowse);
    InstallEntryCodeQuestion();
    InstallBatchBackupWindow();
    InstallDiscDialogWindows();
    InstallPrintPreviewWindow();
    lanvik32::InstallViewerWindows();
    environment.splash = ShowStartupSplash;
  };
  windows.run = platform::RunApplication;
  return windows;
}

}  // namespace
}  // namespace harrowg9

int main(int argc, char** argv) {
  // The process keeps the name users and tools know it by.
  prctl(PR_SET_NAME, "Harrowg9");
  const harrowg9::WindowsFrontEnd windows = harrowg9::Windows();
  return harrowg9::RunProgram(argc, argv, &windows);
}
