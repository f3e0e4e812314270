#include "platform/gui/application_bootstrap.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <memory>
#include <optional>

#include "platform/kernel/focus_window.h"
#include "platform/kernel/list_box_window.h"
#include "platform/kernel/rich_edit_window.h"
#include "platform/gui/desktop_clipboard.h"
#include "platform/gui/display_theme.h"
#include "platform/gui/list_box_child.h"
#include "platform/gui/main_queue_pump.h"
#include "platform/gui/rich_text_child.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/wx_prompter.h"
#include "platform/ui/message_beep.h"
#include "platform/ui/prompter.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_front_end.h"

namespace platform {

namespace {

// What became of a GUI start: initInstance is called once wx has started; finished once the
// program has run its exit path.
struct GuiOutcome {
  bool initInstanceCalled = false;
  bool finished = false;
  int exitCode = 0;
};

class BootstrapApp : public wxApp {
 public:
  BootstrapApp(const ApplicationCallbacks& callbacks, GuiOutcome& outcome) : callbacks_(callbacks), outcome_(outcome) {
    SetAppName(wxString::FromUTF8(callbacks.name));
    SetAppDisplayName(wxString::FromUTF8(callbacks.name));
  }

  // The command line belongs to the program, not to wx's parser.
  bool OnInit() override {
    // wx has started: its log takes its own target again.
    delete wxLog::SetActiveTarget(nullptr);
    pump_ = std::make_unique<MainQueuePump>([this](int code) { Quit(code); });
    previousPrompter_ = SetCurrentPrompter(std::make_shared<WxPrompter>());
    // Off the main thread WindowHandleOf answers 0: no window of another thread has the focus.
    previousFocusQuery_ = SetFocusQuery([] { return WindowHandleOf(wxWindow::FindFocus()); });
    ApplyDisplayTheme();
    SetWindowFrontEndRunning(true);
    SetRichEditMaker(MakeRichTextChild);
    SetListBoxMaker(MakeListBoxChild);
    InstallDesktopClipboard();
    SetMessageBeepHandler([](UINT) {
      if (wxIsMainThread()) {
        wxBell();
      } else if (wxTheApp) {
        wxTheApp->CallAfter([] { wxBell(); });
      }
    });
    SetWaitCursorHandler([](bool busy) {
      const auto apply = [busy] { busy ? wxBeginBusyCursor() : wxEndBusyCursor(); };
      if (wxIsMainThread()) {
        apply();
      } else if (wxTheApp) {
        wxTheApp->CallAfter(apply);
      }
    });
    outcome_.initInstanceCalled = true;
    if (callbacks_.initInstance && !callbacks_.initInstance(FrontEnd::Gui)) {
      Finish(0);
      TearDown();
      return false;
    }
    return true;
  }

  int OnRun() override {
    const int loopExitCode = quitCode_ ? *quitCode_ : wxApp::OnRun();
    // wx ends its loop with 0 of its own once the last frame is deleted, which can come after the
    // program's quit and replace its code: the code the program quit with is the one kept.
    Finish(quitCode_.value_or(loopExitCode));
    return outcome_.exitCode;
  }

  int OnExit() override {
    TearDown();
    return wxApp::OnExit();
  }

 private:
  // Ends the main loop with `code`, also from inside a modal dialog's loop: the main loop ends
  // once the inner ones have. A quit before the main loop runs (from a dialog of initInstance)
  // keeps it from running at all.
  void Quit(int code) {
    quitCode_ = code;
    if (wxEventLoopBase* loop = GetMainLoop()) loop->ScheduleExit(code);
  }

  void Finish(int loopExitCode) {
    outcome_.exitCode = ApplicationExitCode(callbacks_, loopExitCode);
    outcome_.finished = true;
  }

  void TearDown() {
    SetWindowFrontEndRunning(false);
    RemoveDesktopClipboard();
    pump_.reset();
    SetWaitCursorHandler(nullptr);
    SetMessageBeepHandler(nullptr);
    SetRichEditMaker(nullptr);
    SetListBoxMaker(nullptr);
    SetCurrentPrompter(std::move(previousPrompter_));
    SetFocusQuery(std::move(previousFocusQuery_));
  }

  const ApplicationCallbacks& callbacks_;
  GuiOutcome& outcome_;
  std::unique_ptr<MainQueuePump> pump_;
  std::shared_ptr<Prompter> previousPrompter_;
  FocusQuery previousFocusQuery_;
  std::optional<int> quitCode_;
};

int RunGui(int argc, char** argv, const ApplicationCallbacks& callbacks, GuiOutcome& outcome) {
  // wx reports a display it cannot open through its log, whose default target would need that
  // display to show the report: until wx has started, the log goes to stderr.
  wxLog::SetActiveTarget(new wxLogStderr);
  wxApp::SetInstance(new BootstrapApp(callbacks, outcome));
  wxEntry(argc, argv);
  return outcome.finished ? outcome.exitCode : 1;
}

}  // namespace

int RunApplication(int argc, char** argv, const ApplicationCallbacks& callbacks) {
  const TerminationWatch watch(ApplicationTermination(callbacks));
  if (ChooseFrontEnd(callbacks.forceHeadless) == FrontEnd::Headless) return RunHeadless(callbacks);
  GuiOutcome outcome;
  const int exitCode = RunGui(argc, argv, callbacks, outcome);
  // wx could not start, before the program was asked anything: the display named cannot be
  // opened, so the program runs as it would without one.
  if (!outcome.initInstanceCalled) return RunHeadless(callbacks);
  return exitCode;
}

}  // namespace platform
