// The uninstaller: removes the installation recorded in "Installed Path", else the one in its own
// folder, printing each phase and what stayed.
#include <cstdio>

#include "common/path_helpers.h"
#include "common/registry_helpers.h"
#include "common/shell_folders.h"
#include "platform/base/path_map.h"
#include "platform/process/program_map.h"
#include "setup/core/uninstall_steps.h"

int main() {
  setup::RemovalOptions options;
  options.installFolder = ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path");
  if (options.installFolder.empty()) options.installFolder = GetModuleFolder();
  options.uninstallerPath = platform::RunningProgramFolder() + "/" + setup::kUninstallerName;
  const setup::RemovalResult result =
      setup::RunRemoval(options, [](const std::string& text) { std::printf("%s\n", text.c_str()); });
  if (!result.message.empty()) std::fprintf(stderr, "%s\n", result.message.c_str());
  return result.refused || !result.failed.empty() ? 1 : 0;
}
