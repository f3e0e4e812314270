#pragma once

namespace harrowg9 {

// The preview pane's start-up: its state and its file-type table. Until the pane arrives the
// state is the empty one and the table holds no type, so every file classifies as unknown.

// Clears the preview's process-wide state (no table, no exclusions).
void InitPreviewState();
// Loads the file-type table into the preview host; returns the number of types loaded.
int LoadPreviewFileTypes();

}  // namespace harrowg9
