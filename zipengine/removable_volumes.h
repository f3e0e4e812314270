#pragma once
// Spanning onto removable media: the volumes of a set built in a staging folder are copied one
// by one onto the media the caller inserts, with the engine-message dialogue (insert disk, label,
// volume written).
#include <string>
#include <vector>

#include "zipengine/engine_messages.h"

namespace zipengine {

struct StagedVolume {
  std::string stagedPath;   // POSIX path in the staging folder
  std::string targetPath;   // Windows-form path on the medium
};

// Returns 0 or the dzip code: 9 when the caller cancelled, 14 when a volume could not be written.
// Staged files are deleted once copied.
int DeliverVolumes(const std::vector<StagedVolume>& volumes, const EngineMessages& messages);

// The drive root ("E:\") of a Windows-form path, or empty for paths without a drive letter.
std::string DriveRoot(const std::string& windowsPath);

}  // namespace zipengine
