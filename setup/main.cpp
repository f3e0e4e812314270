// The uninstaller: shows the installation recorded in "Installed Path" (else the one in its own
// folder) and removes it when the user confirms; the program ends when the dialog closes. It is a
// window only: without a display (or with one that cannot be opened) it says so and removes
// nothing.
#include <cstdio>

#include "common/registry_helpers.h"
#include "common/shell_folders.h"
#include "platform/gui/application_bootstrap.h"
#include "platform/process/program_map.h"
#include "setup/core/gui/uninstall_dialog.h"

namespace {

constexpr int kNoDisplayExitCode = 1;

}  // namespace

int main(int argc, char** argv) {
  bool withoutDisplay = false;
  platform::ApplicationCallbacks app;
  app.name = setup::kUninstallCaption;
  app.initInstance = [&](platform::FrontEnd frontEnd) {
    if (frontEnd != platform::FrontEnd::Gui) {
      std::fputs("setup: the uninstaller needs a display, and none could be opened; nothing was removed\n", stderr);
      withoutDisplay = true;
      return false;
    }
    setup::RemovalOptions options;
    options.installFolder = ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path");
    if (options.installFolder.empty()) options.installFolder = GetModuleFolder();
    options.uninstallerPath = platform::RunningProgramFolder() + "/" + setup::kUninstallerName;
    setup::RunUninstallDialog(options);
    return false;
  };
  app.exitInstance = [&](int loopExitCode) { return withoutDisplay ? kNoDisplayExitCode : loopExitCode; };
  return platform::RunApplication(argc, argv, app);
}
