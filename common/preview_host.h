#pragma once
// What the main program keeps for the viewer library and the preview pane and these helpers
// read or fill: the file-type table and exclusion list, the current type code, the colour
// count, the print set-up and the printer font list. One per process; the user-interface
// thread uses it.
#include <string>

#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/ui/pickers.h"

struct PreviewHostState {
  platform::HGLOBAL fileTypes = nullptr;  // 16-bit count, then PreviewPattern records
  std::string exclusions;                 // patterns, each followed by ";"
  bool exclusionsOn = false;
  platform::WORD currentType = 0;
  platform::UINT colourCount = 256;
  platform::HWND mainWindow = 0;
  platform::PrintSetupSettings printSetup;
  short orientation = platform::DMORIENT_PORTRAIT;
  platform::HGLOBAL printerFontsHandle = nullptr;  // 64 face names of 32 bytes
  char* printerFonts = nullptr;                    // the locked list
  platform::WORD printerFontCount = 0;
};

PreviewHostState& PreviewHost();
