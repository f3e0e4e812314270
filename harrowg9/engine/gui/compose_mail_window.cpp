/*
 * Shows the mail dialog modally on the main thread; its closing value is dropped, so true does not
 * mean a mail was sent.
 */
#include "harrowg9/engine/gui/compose_mail_window.h"

#include <wx/app.h>

#include "harrowg9/engine/gui/compose_mail_dialog.h"
#include "platform/gui/main_thread_call.h"

namespace harrowg9 {

bool ShowComposeMailWindow(const std::vector<std::string>& posixPaths) {
  return platform::RunOnMainThread([&] {
    CComposeMailDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, posixPaths);
    dialog.ShowModal();
  });
}

}  // namespace harrowg9
