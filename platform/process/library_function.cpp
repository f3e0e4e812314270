/*
 * Looks functions up through a handle that call_once loads on first demand, so racing callers
 * share one attempt and its result.
 */
#include "platform/process/library_function.h"

#include "platform/process/module_loader.h"

namespace platform {

HMODULE SystemLibrary::Module() const {
  std::call_once(loading_, [this] { module_ = LoadSystemLibrary(fileName_); });
  return module_;
}

void* SystemLibrary::Entry(const char* name) const { return GetProcAddress(Module(), name); }

}  // namespace platform
