// The uninstaller: shows the installation recorded in "Installed Path" (else the one in its own
// folder) and removes it when the user confirms; the program ends when the dialog closes.
#include "common/registry_helpers.h"
#include "common/shell_folders.h"
#include "platform/gui/application_bootstrap.h"
#include "platform/process/program_map.h"
#include "setup/core/gui/uninstall_dialog.h"

int main(int argc, char** argv) {
  platform::ApplicationCallbacks app;
  app.name = setup::kUninstallCaption;
  app.initInstance = [](platform::FrontEnd) {
    setup::RemovalOptions options;
    options.installFolder = ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path");
    if (options.installFolder.empty()) options.installFolder = GetModuleFolder();
    options.uninstallerPath = platform::RunningProgramFolder() + "/" + setup::kUninstallerName;
    setup::RunUninstallDialog(options);
    return false;
  };
  return platform::RunApplication(argc, argv, app);
}
