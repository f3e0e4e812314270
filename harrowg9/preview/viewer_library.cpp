/*
 * Looks up the viewer library's start function by name at run time and calls it, skipping the call
 * on null.
 */
#include "harrowg9/preview/viewer_library.h"

#include "lanvik32/lanvik32.h"
#include "platform/process/module_loader.h"

namespace harrowg9 {

void StartViewerLibrary(platform::HGLOBAL settingsBlock) {
  const auto start =
      reinterpret_cast<decltype(&LANVIK32Init)>(platform::ModuleEntryBesideProgram(kViewerLibraryName, "LANVIK32Init"));
  if (start != nullptr) start(settingsBlock);
}

}  // namespace harrowg9
