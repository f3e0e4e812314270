#pragma once
// The ZIP engine's questions during a backup (engine message callback, the job as its user
// value): new disks of a set spanned onto removable media and discs, the labels of the media,
// texts of the engine's log lines, volumes written, locked files, and the engine's refusals.
#include <cstdint>

namespace harrowg9 {

// The answer for the engine: 1 go on, 2 abort, others as the message asks.
int ZipVolumeCallback(std::uint32_t code, std::uint32_t unused, std::int32_t a, std::int32_t b, char* name,
                      char* caption, void* job);

}  // namespace harrowg9
