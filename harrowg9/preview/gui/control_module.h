#pragma once
// The preview's controls on outside engines (the browser engine, the media player) live in
// modules of their own beside the program, loaded when one is first shown: the engines' libraries
// hold tens of megabytes in every process that loads them, runs without a window included.

namespace harrowg9 {

// The entry point `entry` of the module `moduleName` beside the program; null when the module or
// its entry is missing. The module is loaded once and kept: the controls it made may outlive any
// one view.
void* ControlModuleEntry(const char* moduleName, const char* entry);

}  // namespace harrowg9
