/*
 * Hands out entry points of modules beside the program, keeping each load result in a map that one
 * mutex guards.
 */
#include "harrowg9/preview/gui/control_module.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/process/module_loader.h"
#include "platform/process/program_map.h"

namespace harrowg9 {

void* ControlModuleEntry(const char* moduleName, const char* entry) {
  static std::mutex mutex;
  static std::map<std::string, platform::HMODULE> loaded;
  const std::lock_guard<std::mutex> lock(mutex);
  auto found = loaded.find(moduleName);
  // A failed load is kept too, as a null handle, so later calls return null without another try.
  if (found == loaded.end()) {
    found = loaded.emplace(moduleName, platform::LoadLibrary(platform::RunningProgramFolder() + "/" + moduleName)).first;
  }
  return found->second == nullptr ? nullptr : platform::GetProcAddress(found->second, entry);
}

}  // namespace harrowg9
