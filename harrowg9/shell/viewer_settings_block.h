#pragma once
// The settings block the main program hands the viewer library: 9445 zero-filled bytes of
// moveable memory, allocated and locked once at start-up and kept for the life of the process.
// The preview pane's state and file-type table are set up with it.
#include "platform/base/global_memory.h"

namespace harrowg9 {

inline constexpr std::size_t kViewerSettingsBlockSize = 9445;

// 1 on success; 0 when the block cannot be allocated or locked (the start-up then ends).
int InitViewerSettingsBlock();
platform::HGLOBAL ViewerSettingsBlockHandle();
// The locked block; null before InitViewerSettingsBlock succeeded.
unsigned char* ViewerSettingsBlock();

}  // namespace harrowg9
