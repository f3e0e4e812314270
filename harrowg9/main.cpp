// The backup application's entry point. The bootstrap chooses the front end before wx is
// touched: wx's initialisation fails without a display, and runs without one must still work.
#include <wx/frame.h>

#include "platform/gui/application_bootstrap.h"
#include "platform/kernel/message_loop.h"

int main(int argc, char** argv) {
  platform::ApplicationCallbacks app;
  app.name = "Harrowgleam 9";
  app.initInstance = [](platform::FrontEnd frontEnd) {
    if (frontEnd == platform::FrontEnd::Headless) {
      platform::PostQuitMessage(0);  // nothing runs headless yet
      return true;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Harrowgleam 9", wxDefaultPosition, wxSize(800, 600));
    frame->Show();
    return true;
  };
  return platform::RunApplication(argc, argv, app);
}
