#include "platform/process/desktop_opener.h"

#include <memory>

#include "platform/kernel/messages.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_target.h"
#include "platform/process/shell_launcher.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace platform {

namespace {

// Only the notice's own target receives this number.
constexpr UINT kOpenerFailedMessage = WM_USER + 1;

struct OpenerFailure {
  HWND owner = 0;
  std::string text;
};

// One per thread that started an opener; it goes with its thread, and news posted to it after
// that is dropped.
class OpenerFailureNotice : public MessageTarget {
 protected:
  LRESULT WindowProc(UINT message, WPARAM, LPARAM lParam) override {
    if (message != kOpenerFailedMessage) return 0;
    if (const auto failure = TakeOwned<OpenerFailure>(lParam))
      MessageBox(failure->owner, failure->text, "Open", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
};

HWND NoticeOfThisThread() {
  thread_local OpenerFailureNotice notice;
  return notice.Handle();
}

}  // namespace

BOOL OpenWithDesktop(HWND owner, const std::string& target, const std::string& workingFolder) {
  const HWND notice = NoticeOfThisThread();
  const auto onEnd = [notice, owner, target](int exitCode) {
    if (exitCode == 0) return;
    std::string text = "The desktop could not open\n\n" + target +
                       "\n\nNo browser or program for it was found (xdg-open ended with code " +
                       std::to_string(exitCode) + ").";
    PostOwned(notice, kOpenerFailedMessage, 0, std::make_unique<OpenerFailure>(OpenerFailure{owner, std::move(text)}));
  };
  return CurrentShellLauncher()->LaunchWatched({"xdg-open", target}, workingFolder, onEnd) ? TRUE : FALSE;
}

}  // namespace platform
