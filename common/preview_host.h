#pragma once
// What the main program keeps for the viewer library and the preview pane and these helpers
// read or fill: the file-type table and exclusion list, and the settings block it shares with
// the library (current type code, palette size, print set-up, printer font list). One per
// process; the user-interface thread uses it.
#include <string>

#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"
#include "records/viewer_settings_block.h"

struct PreviewHostState {
  platform::HGLOBAL fileTypes = nullptr;  // 16-bit count, then PreviewPattern records
  std::string exclusions;                 // patterns, each followed by ";"
  bool exclusionsOn = false;
  // Made and locked by the start-up for the rest of the process; null before.
  platform::HGLOBAL settingsHandle = nullptr;
  ViewerSettingsBlock* settings = nullptr;
  // The preview pane's small interface font (8 points of the screen), made at start-up.
  platform::HFONT smallFont = nullptr;
};

PreviewHostState& PreviewHost();
