/*
 * Puts Windows-style module calls on top of dlopen, dlsym and dladdr, with most failures reported
 * through the last error. One loader takes only absolute paths and the other only bare library
 * names, so neither can slip into the other's search. Entry lookup beside the program builds on
 * the path loader and shares one table of handles among its callers.
 */
#include "platform/process/module_loader.h"

#include <dlfcn.h>
#include <cstdlib>
#include <cstring>

#include <map>
#include <mutex>
#include <string>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/process/program_map.h"

namespace platform {

HMODULE LoadLibrary(std::string_view path) {
  // RTLD_NOW below resolves functions at load, so an unresolved one fails here and not at its
  // first call.
  const std::string posix = !path.empty() && path.front() == '/' ? std::string(path) : ToPosixPath(path);
  // A name without a folder would make the loader search its library paths.
  void* module = !posix.empty() && posix.front() == '/' ? dlopen(posix.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (module == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return static_cast<HMODULE>(module);
}

HMODULE LoadSystemLibrary(const char* fileName) {
  void* module = std::strchr(fileName, '/') == nullptr ? dlopen(fileName, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (module == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return static_cast<HMODULE>(module);
}

void* GetProcAddress(HMODULE module, const char* name) {
  void* entry = module != nullptr ? dlsym(const_cast<ModuleInstanceTag*>(module), name) : nullptr;
  if (entry == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
  return entry;
}

std::string GetModuleFileName(HINSTANCE module) {
  Dl_info info{};
  if (!module || dladdr(module, &info) == 0 || !info.dli_fname) return {};
  char resolved[4096];
  // realpath fails if the file has since gone; the loader's own name for it is returned then.
  return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  dlclose(const_cast<ModuleInstanceTag*>(module));
  return TRUE;
}

void* ModuleEntryBesideProgram(const char* moduleName, const char* entry) {
  static std::mutex mutex;
  static std::map<std::string, HMODULE> loaded;
  // Held during the load too, so two threads cannot both load a module.
  const std::lock_guard<std::mutex> lock(mutex);
  auto found = loaded.find(moduleName);
  if (found == loaded.end()) {
    // A failed load is stored as null and not tried again.
    found = loaded.emplace(moduleName, LoadLibrary(RunningProgramFolder() + "/" + moduleName)).first;
  }
  return found->second == nullptr ? nullptr : GetProcAddress(found->second, entry);
}

}  // namespace platform
