#include "harrowg9/shell/single_instance.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "harrowg9/core/core_settings.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/process_mode.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/shell/command_text.h"
#include "harrowg9/shell/dde_command.h"
#include "platform/base/last_error.h"
#include "platform/kernel/endpoint.h"

namespace harrowg9 {
namespace {

// A first instance busy in a long step of its start-up answers late, not never.
constexpr platform::DWORD kAnswerTimeoutMilliseconds = 60000;
constexpr auto kLookAgainAfter = std::chrono::milliseconds(100);

platform::HWND WaitForFirstWindow(platform::DWORD waitMilliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    if (const platform::HWND window = platform::FindWindow(kMainWindowClass)) return window;
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(kLookAgainAfter);
  }
}

void LogDroppedText(const std::string& text) {
  SetProcessFolder(ProcessFolder::LogFolderPath, ReadSettingText(settings::kLogFolderPath));
  InitProgramLog();
  ReportUnattendedFailure("No running Harrowgleam 9 window answered; command text dropped: " + text);
}

}  // namespace

int ForwardToFirstInstance(const StartupCommandLine& commandLine, platform::DWORD waitMilliseconds) {
  // A file alone is the scheduler's form and goes as it is; only a file the desktop opens goes
  // as the shell's open command.
  std::string text = commandLine.commandText;
  platform::COPYDATASTRUCT record;
  record.dwData = kForwardedCommandData;
  if (commandLine.desktopOpen) {
    text = MakeShellOpenCommand(commandLine.fileName);
    record.dwData = kShellOpenCommandData;
  }
  if (commandLine.hasCommandText || commandLine.desktopOpen) {
    record.cbData = static_cast<platform::DWORD>(text.size() + 1);
    record.lpData = text.c_str();
  }
  const platform::HWND window = WaitForFirstWindow(waitMilliseconds);
  if (window != 0) {
    // A handled request may answer 0 (an archive to restore); only a failed send sets an error.
    platform::SetLastError(0);
    const platform::LRESULT answer = platform::SendCopyData(window, 0, record, kAnswerTimeoutMilliseconds);
    if (answer == kForwardedRunNotStarted && record.dwData == kForwardedCommandData) {
      std::fputs("Harrowg9: the running Harrowgleam 9 did not start a run asked for; see its program log\n", stderr);
      return kExitFailed;
    }
    if (answer != 0 || platform::GetLastError() == 0) return 0;
  }
  LogDroppedText(record.lpData != nullptr ? text : "(none)");
  return 1;
}

}  // namespace harrowg9
