#pragma once
// The settings block the main program shares with the viewer library: made zero-filled and
// locked once at start-up, handed to the library, filled with the screen's metrics and the
// stored preview options, and kept for the life of the process (PreviewHost().settings).
#include "records/viewer_settings_block.h"

namespace harrowg9 {

// 1 on success; 0 when the block cannot be allocated or locked (the start-up then ends).
int InitViewerSettingsBlock();

// The screen's resolution, palette capability and depth (planes x bits rounded up to 1, 4, 8
// or 24), a new palette buffer of 256 colours, portrait orientation, no current type, and the
// preview pane's small font (PreviewHost().smallFont) made anew.
void InitViewerDisplaySettings(ViewerSettingsBlock& settings);

// The stored "Preview Options" into the process's preview values, and the text font into the
// block (a new font made from it).
void LoadPreviewOptions(ViewerSettingsBlock& settings);

// The main window's own display options ("Program Options") into the process values.
void LoadProgramDisplayOptions();

// Frees the chosen printer's device mode and names the block holds; the default printer then.
void FreeViewerPrinterHandles(ViewerSettingsBlock& settings);

}  // namespace harrowg9
