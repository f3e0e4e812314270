#pragma once
// The file an archive (or one volume of it) is written to: an atomic file beside the target
// whose temporaries carry the archive's name, so that the next writer of the archive finds
// and removes those a killed writer left behind.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/atomic_file.h"

namespace zipengine {

// Removes the archive's stale temporaries and opens a new one; null with errno set. An archive
// built in a working folder and moved into place later needs no sync of that folder.
std::unique_ptr<platform::AtomicFile> OpenArchiveOutput(const std::string& posixTarget, bool movedLater = false);

// Gives the finished archive its mode and final name (flushed first); false with errno set.
bool CommitArchiveOutput(platform::AtomicFile& file);

}  // namespace zipengine
