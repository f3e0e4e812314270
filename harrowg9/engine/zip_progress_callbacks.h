#pragma once
// The ZIP engine's status-text and item-progress callbacks of a backup: they move the progress
// window, and carry Cancel and a failed callback back to the engine. Both take the run context
// (BackupRunContext) as their user value and answer 1 to stop the engine, 0 to go on.
#include <cstdint>

namespace harrowg9 {

// "Adding 5 of 120 - name": item 5, and on the first such text the total of 120.
int ZipMessageCallback(const char* text, std::uint32_t unused, void* runContext);
// The percent of the current item: the bars move when it changes.
int ZipItemProgress(const char* text, std::uint32_t percent, void* runContext);

}  // namespace harrowg9
