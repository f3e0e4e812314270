#pragma once
// Stored files are read whole and replaced whole: the new content goes to a temporary file
// beside the old one, which is renamed over it once complete, so a crash leaves the old file or
// the new one.
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace platform::registry_detail {

// Reads an open file from its current position to its end; false (errno set) on a read error.
bool ReadToEnd(int fd, std::string& bytes);

// Reads a whole file. Returns ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, or the error of the read.
DWORD ReadWholeFile(const std::string& path, std::string& bytes);

// Writes bytes to path through a temporary file ("<path>.tmp") and a rename; the caller holds
// the file's FileLock. A new file gets newFileMode
// (less the umask); an existing one keeps its mode and owner. A symbolic link is followed, so
// the file it names is the one replaced. Returns a Windows error code.
DWORD ReplaceFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode);

// Called after the temporary file is complete and before it is renamed into place; lets tests
// stop a writer at the one moment where both files exist.
using BeforeReplaceHook = void (*)(const std::string& temporaryPath);
void SetBeforeReplaceHook(BeforeReplaceHook hook);

}  // namespace platform::registry_detail
