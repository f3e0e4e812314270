#pragma once
// The application object of the main program: its start-up decides the mode (interactive,
// unattended, service child), keeps one interactive instance per desktop, loads the folder
// settings, opens the program log, makes the main frame and its endpoint, and hands the
// process's command text to its own main window; its exit removes the temporary folders.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "harrowg9/shell/frame_window.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/queue_readers.h"
#include "harrowg9/shell/splash_screen.h"
#include "harrowg9/shell/task_runner.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/named_objects.h"
#include "platform/kernel/window_endpoint.h"

namespace harrowg9 {

struct StartupEnvironment {
  std::string commandLine;        // the raw command line (StartupCommandLineText)
  std::string programFolder;      // Windows form, without a trailing "\"
  std::string programFileName;
  FrameWindowFactory frameWindows;
  // A display is open (the GUI front end). Without one only a command text or a service child
  // has anything to do: nobody could see the window.
  bool display = false;
  // How long a second instance looks for the first one's window.
  platform::DWORD firstInstanceWaitMilliseconds = 10000;
  // Starts the scheduler program when it is wanted and not running.
  bool startScheduler = true;
  // Whether backups can be mailed now (a mail server is set); none: they cannot.
  std::function<bool()> mailAvailable;
  // The splash screen while a user's start loads the catalogs; none: no splash.
  SplashScreenFactory splash;
};

// The files the runs leave while they go: the archives half written and the runs' own folders.
// Any thread: also a forced exit's last step while the runs may still be going.
void RemoveRunTemporaryFiles();

class HarrowgleamApp {
 public:
  // Backups start through the frame's task tree, or through the runner given (tests).
  explicit HarrowgleamApp(FrameTimers& timers) : frame_(timers) {}
  HarrowgleamApp(TaskRunner& runner, FrameTimers& timers) : frame_(runner, timers) {}
  HarrowgleamApp(const HarrowgleamApp&) = delete;
  HarrowgleamApp& operator=(const HarrowgleamApp&) = delete;

  // FALSE ends the process before its loop runs, with ExitCode() as its status.
  platform::BOOL InitInstance(const StartupEnvironment& environment);
  // Removes the temporary folders and closes what start-up opened; returns the exit code.
  int ExitInstance(int loopExitCode);
  // The shell's open verb: "[open("path")]".
  platform::BOOL OnDDECommand(std::string_view command);
  // Offered every message before it is dispatched; TRUE when handled here. While the keyboard
  // focus is in one of the preview's two text controls, the message goes straight to them, past
  // the frame's accelerators and dialog keys, which would take their keys.
  platform::BOOL PreTranslateMessage(platform::MSG* msg);
  // Translates and dispatches one message; TRUE. Keys come translated from the toolkit, so
  // dispatching is all that is left to do.
  platform::BOOL TranslateAndDispatch(platform::MSG* msg);
  // Tells whether the focus is in one of the preview's text controls; the preview host sets it
  // while the preview window exists.
  void SetPreviewTextFocusTest(std::function<bool()> test) { previewTextHasFocus_ = std::move(test); }

  int GetActiveRunCount() const { return activeRunCount_; }
  // The task tree registers runs here (kind 1 backup, 2 restore, 3 removal; delta +1 or -1).
  void CountActiveRun(int kind, int delta);

  // SIGTERM, on the main thread (CMainFrame::EndOnTermination).
  void OnTerminationRequest() { frame_.EndOnTermination(); }

  CMainFrame& MainFrame() { return frame_; }
  // The status of a process that did not start: 0 after handing its text to a first instance.
  int ExitCode() const { return exitCode_; }

 private:
  platform::BOOL Fail(int exitCode);
  void ReadLocaleValues();
  void LoadDisplayAndDiscChoices();
  void StartSchedulerWhenWanted();
  void StartQueueReader(platform::HWND mainWindow);

  void HideSplash();

  CMainFrame frame_;
  std::unique_ptr<SplashScreen> splash_;
  std::unique_ptr<platform::WindowEndpoint> endpoint_;
  std::function<bool()> previewTextHasFocus_;
  platform::HANDLE singleInstanceEvent_ = nullptr;
  std::vector<std::unique_ptr<QueueReader>> queueReaders_;
  std::atomic<int> activeRunCount_{0};
  std::atomic<int> activeRestoreCount_{0};
  std::atomic<int> activeBackupCount_{0};
  int exitCode_ = 0;
  // Loads the crypto library while the start reads its settings (InitInstance).
  std::jthread cipherPreparation_;
};

}  // namespace harrowg9
