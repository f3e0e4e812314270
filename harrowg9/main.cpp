// The backup application's entry point. The front end is chosen before wx is touched: wx's
// initialisation fails without a display, and runs without one must still work.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <csignal>
#include <cstdlib>

namespace {

bool DisplayPresent() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

class Harrowg9App : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Harrowgleam 9", wxDefaultPosition, wxSize(800, 600));
    frame->Show();
    // A session ending or a service stop sends SIGTERM: leave through the main loop so the
    // windows close as they would for the user.
    SetSignalHandler(SIGTERM, [](int) { wxTheApp->ExitMainLoop(); });
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Harrowg9App);

int main(int argc, char** argv) {
  if (!DisplayPresent()) return 0;
  return wxEntry(argc, argv);
}
