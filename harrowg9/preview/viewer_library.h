#pragma once
// The viewer library, a shared object beside the program that the preview pane shows files
// through. It is loaded when it is started, so a program that never previews never maps it or
// the codecs it brings.
#include "platform/base/win_types.h"

namespace harrowg9 {

inline constexpr char kViewerLibraryName[] = "lanvik32.so";

// Loads the library (once) and starts it on the program's settings block.
void StartViewerLibrary(platform::HGLOBAL settingsBlock);

}  // namespace harrowg9
