#include "hgmsche/core/main_program_start.h"

#include "hgmsche/core/task_process.h"
#include "platform/base/path_map.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_execute.h"

namespace hgmsche {

platform::BOOL OpenMainProgram(const std::vector<std::string>& parameters) {
  const std::string program = platform::ResolveProgram(GetMainProgramPath());
  if (program.empty()) return platform::FALSE;
  return platform::ShellExecute(0, "open", platform::ToWindowsPath(program), parameters);
}

platform::BOOL RunElevated(const std::string& file, const std::vector<std::string>& parameters,
                           const std::string& folder) {
  const std::string program = platform::ResolveProgram(file);
  if (program.empty()) return platform::FALSE;
  return platform::ShellExecute(0, "runas", platform::ToWindowsPath(program), parameters, folder);
}

}  // namespace hgmsche
