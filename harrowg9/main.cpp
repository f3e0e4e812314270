// The backup application's entry point. The bootstrap chooses the front end before wx is
// touched: wx's initialisation fails without a display, and runs without one must still work.
#include <malloc.h>

#include <chrono>

#include "common/path_helpers.h"
#include "harrowg9/backupsets/gui/catalog_dialog_windows.h"
#include "harrowg9/controls/gui/control_windows.h"
#include "harrowg9/controls/gui/snag_wait_window.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/program_log_prompter.h"
#include "harrowg9/dialogs/gui/option_page_windows.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/gui/disc_dialog_windows.h"
#include "harrowg9/engine/backup_run_thread.h"
#include "harrowg9/engine/gui/compose_mail_window.h"
#include "harrowg9/engine/gui/restore_question_windows.h"
#include "harrowg9/engine/mapi_mailer.h"
#include "harrowg9/engine/restore_run_thread.h"
#include "harrowg9/ftp/gui/run_ftp_file_browse.h"
#include "harrowg9/ftp/gui/show_report_list.h"
#include "harrowg9/ftp/gui/show_user_dialog.h"
#include "harrowg9/ftp/remote_server_browser.h"
#include "harrowg9/printing/gui/print_preview_window.h"
#include "harrowg9/runner/gui/progress_dialog.h"
#include "harrowg9/runner/run_thread_factory.h"
#include "harrowg9/shell/gui/main_frame_window.h"
#include "harrowg9/shell/gui/startup_splash.h"
#include "harrowg9/shell/harrowgleam_app.h"
#include "harrowg9/shell/startup_command_line.h"
#include "harrowg9/views/gui/batch_backup_window.h"
#include "harrowg9/views/gui/entry_code_question.h"
#include "harrowg9/wizards/gui/restore_wizard_windows.h"
#include "harrowg9/wizards/gui/task_wizard_windows.h"
#include "lanvik32/gui/viewer_windows.h"
#include "platform/base/path_map.h"
#include "platform/gui/application_bootstrap.h"
#include "platform/gui/wx_prompter.h"
#include "platform/process/program_map.h"

namespace harrowg9 {
namespace {

// From the first SIGTERM to a forced end, with time to spare for removing the temp files within
// the 10 s a service manager or scheduler allows.
constexpr std::chrono::milliseconds kTerminationGrace{8000};

int RunProgram(int argc, char** argv) {
  HarrowgleamApp theApp(PlatformFrameTimers());
  StartupEnvironment environment;
  environment.commandLine = StartupCommandLineText(argc, argv);
  environment.programFolder = platform::ToWindowsPath(platform::RunningProgramFolder());
  environment.programFileName = GetFileNamePart(platform::ToWindowsPath(argv[0]));
  environment.mailAvailable = IsMailConfigured;
  // Without a display questions take their unattended answers and become log lines (the GUI
  // bootstrap puts its own prompter over this one), progress shows on the terminal and no wait
  // window appears: the window factories make windows only once wx runs.
  const platform::ScopedPrompter headlessPrompter(MakeProgramLogPrompter());
  SetProgressDisplayFactory(MakeProgressDialogDisplay);
  SetWaitWindowFactory(MakeSnagWaitWindow);
  SetRunThreadFactory(RunThreadFactory{.backup = NewBackupRunThread, .restore = NewRestoreRunThread});
  platform::SetPasswordDialog(ShowUserDlg);
  SetTransferReportWindow(ShowReportList);
  SetRestoreQuestions(MakeRestoreQuestionWindows());
  SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());

  platform::ApplicationCallbacks app;
  app.name = "Harrowgleam 9";
  app.initInstance = [&](platform::FrontEnd frontEnd) {
    environment.display = frontEnd == platform::FrontEnd::Gui;
    environment.frameWindows = environment.display ? CreateMainFrameWindow : CreateHeadlessFrameWindow;
    if (environment.display) {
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
    }
    return theApp.InitInstance(environment) != platform::FALSE;
  };
  app.exitInstance = [&](int loopExitCode) { return theApp.ExitInstance(loopExitCode); };
  // SIGTERM cancels the runs as their Cancel buttons would; a process that has not ended within
  // the grace period, or gets a second SIGTERM, ends as a failed run, leaving no temp file.
  app.termination.onRequest = [&] { theApp.OnTerminationRequest(); };
  app.termination.beforeForcedExit = RemoveRunTemporaryFiles;
  app.termination.forcedExitCode = kExitRunFailed;
  app.termination.grace = kTerminationGrace;
  return platform::RunApplication(argc, argv, app);
}

}  // namespace
}  // namespace harrowg9

int main(int argc, char** argv) {
  // Blocks of 512 KiB and more (file reads, packed chunks) go back to the system when freed. Left
  // to itself the allocator raises that bound as such blocks are freed and then keeps them in each
  // worker thread's pool, which holds megabytes through a run of many files.
  mallopt(M_MMAP_THRESHOLD, 512 * 1024);
  return harrowg9::RunProgram(argc, argv);
}
