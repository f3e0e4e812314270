#include "harrowg9/program_start.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>

#include "common/path_helpers.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/program_log_prompter.h"
#include "harrowg9/core/unclosed_run_logs.h"
#include "harrowg9/dialogs/about_info.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/engine/backup_run_thread.h"
#include "harrowg9/engine/mapi_mailer.h"
#include "harrowg9/engine/restore_run_thread.h"
#include "harrowg9/runner/run_thread_factory.h"
#include "harrowg9/shell/frame_window.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/startup_command_line.h"
#include "platform/base/path_map.h"
#include "platform/process/program_map.h"

namespace harrowg9 {
namespace {

// From the first SIGTERM to a forced end, with time to spare for removing the temp files within
// the 10 s a service manager or scheduler allows.
constexpr std::chrono::milliseconds kTerminationGrace{8000};

}  // namespace

int RunProgram(int argc, char** argv, const WindowsFrontEnd* windows) {
  if (AsksForHelp(argc, argv)) {
    std::fputs(StartupHelpText(), stdout);
    return kExitDone;
  }
  if (AsksForVersion(argc, argv)) {
    std::printf("%s\n", AboutVersionLine().c_str());
    return kExitDone;
  }
  // Blocks of 512 KiB and more (file reads, packed chunks) go back to the system when freed. Left
  // to itself the allocator raises that bound as such blocks are freed and then keeps them in each
  // worker thread's pool, which holds megabytes through a run of many files.
  mallopt(M_MMAP_THRESHOLD, 512 * 1024);
  // A thread's pool grows by its whole reach at once instead of page by page: each step was a
  // call that made every core running the program flush its address cache (thousands in a run
  // of many small files). Pages are still taken only as they are first written.
  mallopt(M_TOP_PAD, 64 << 20);
  HarrowgleamApp theApp(PlatformFrameTimers());
  StartupEnvironment environment;
  environment.commandLine = StartupCommandLineText(argc, argv);
  environment.programFolder = platform::ToWindowsPath(platform::RunningProgramFolder());
  environment.programFileName = GetFileNamePart(platform::ToWindowsPath(argv[0]));
  environment.mailAvailable = IsMailConfigured;
  // Without a display questions take their unattended answers and become log lines (the GUI
  // bootstrap puts its own prompter over this one), progress shows on the terminal and no wait
  // window appears.
  const platform::ScopedPrompter headlessPrompter(MakeProgramLogPrompter());
  SetRunThreadFactory(RunThreadFactory{.backup = NewBackupRunThread, .restore = NewRestoreRunThread});
  SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
  if (windows != nullptr) windows->installFactories();

  platform::ApplicationCallbacks app;
  app.name = "Harrowgleam 9";
  app.initInstance = [&](platform::FrontEnd frontEnd) {
    environment.display = frontEnd == platform::FrontEnd::Gui;
    environment.frameWindows = CreateHeadlessFrameWindow;
    if (environment.display) windows->installWindows(environment);
    return theApp.InitInstance(environment) != platform::FALSE;
  };
  app.exitInstance = [&](int loopExitCode) { return theApp.ExitInstance(loopExitCode); };
  // SIGTERM cancels the runs as their Cancel buttons would; a process that has not ended within
  // the grace period, or gets a second SIGTERM, ends as a failed run, leaving no temp file and no
  // task log without its closing line.
  app.termination.onRequest = [&] { theApp.OnTerminationRequest(); };
  app.termination.beforeForcedExit = [] {
    CloseUnclosedRunLogs();
    RemoveRunTemporaryFiles();
  };
  app.termination.forcedExitCode = kExitRunFailed;
  app.termination.grace = kTerminationGrace;
  return windows != nullptr ? windows->run(argc, argv, app) : platform::RunHeadlessApplication(app);
}

}  // namespace harrowg9
