#pragma once
// The archive bit, which this platform's file systems do not keep: clearing it records the file's
// size, write time, inode and change time (in the extended attribute "user.harrowgleam.archive",
// or in the per-user store where the file system takes none); it reads as set once the file
// differs from the record, so a later write sets it again, as callers expect. The change time
// catches a write whose write time was set back afterwards.
#include "platform/base/file_status.h"

#include <string>

namespace platform {

inline constexpr const char* kArchiveAttributeName = "user.harrowgleam.archive";

// Folders carry no archive bit. `status` is the file's status read just before.
bool IsArchiveBitSet(const std::string& posixPath, const FileStatus& status);

// Both set the last error and return false when the file cannot be read or the record kept.
bool ClearArchiveBit(const std::string& posixPath);
bool SetArchiveBit(const std::string& posixPath);

// Keeps records in the per-user store even where extended attributes work: for file systems
// whose attributes cannot be trusted, and to exercise the store.
void ForceArchiveBitStore(bool force);

}  // namespace platform
