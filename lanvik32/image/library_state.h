#pragma once
// What the viewer library keeps for the process: the settings block it works on (the main
// program's, or one of its own), its module instance, and the locale values and search words
// it takes at start-up. One caller at a time: the main program's user-interface thread.
#include <string>

#include "platform/base/locale.h"
#include "platform/base/module_instance.h"
#include "records/viewer_settings_block.h"

namespace lanvik32 {

// The block in use; null before LANVIK32Init.
ViewerSettingsBlock* SettingsBlock();

// The library's own instance: the source of its texts.
platform::HINSTANCE ModuleInstance();

// The library's entry and exit: keeps the module instance; frees a block of its own.
void AttachLibrary(platform::HINSTANCE instance);
void DetachLibrary();

// Start-up values, empty until LANVIK32Init was given the main program's block.
struct StartupValues {
  platform::LCID userLocale = 0;
  std::string andWord;  // " \"and\" "
  std::string orWord;   // " \"or\" "
  char monetaryDecimal = 0;
  char monetaryGrouping = 0;
};
const StartupValues& LibraryStartupValues();

}  // namespace lanvik32
