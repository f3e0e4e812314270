/*
 * Loads libcups on first use and looks up its functions by name; a failed load is remembered, not
 * tried again.
 */
#include "platform/draw/cups_library.h"

#include "platform/process/module_loader.h"

namespace platform::draw {

namespace {

HMODULE CupsLibrary() {
  static const HMODULE library = LoadSystemLibrary("libcups.so.2");
  return library;
}

}  // namespace

bool CupsLibraryLoaded() { return CupsLibrary() != nullptr; }

void* CupsLibraryEntry(const char* name) { return GetProcAddress(CupsLibrary(), name); }

}  // namespace platform::draw
