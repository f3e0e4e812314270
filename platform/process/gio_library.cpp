/*
 * Keeps GIO's handle in a function-local static, so the first question or lookup loads it and
 * later ones reuse the result, null included.
 */
#include "platform/process/gio_library.h"

#include "platform/process/module_loader.h"

namespace platform {

namespace {

HMODULE GioLibrary() {
  static const HMODULE library = LoadSystemLibrary(kGioLibraryName);
  return library;
}

}  // namespace

bool GioLibraryLoaded() { return GioLibrary() != nullptr; }

void* GioLibraryEntry(const char* name) { return GetProcAddress(GioLibrary(), name); }

}  // namespace platform
