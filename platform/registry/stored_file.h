#pragma once
// Stored files are read whole and replaced whole (through AtomicFile: a temporary file beside
// the old one, renamed over it once complete), so a crash leaves the old file or the new one.
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace platform::registry_detail {

// The largest stored file read; anything larger is no hive or profile of ours.
constexpr std::size_t kMaxStoredFileSize = 64u << 20;

// Opens a stored file for reading without blocking: -1 with the Windows error in `error` when
// it cannot be opened or is no regular file of at most kMaxStoredFileSize bytes
// (ERROR_INVALID_DATA; a FIFO would block the reader, a device never end).
int OpenStoredFile(const std::string& path, DWORD& error);

// Reads an open stored file from its current position to its end; a Windows error code, and
// ERROR_INVALID_DATA when it grows past kMaxStoredFileSize meanwhile.
DWORD ReadToEnd(int fd, std::string& bytes);

// Reads a whole file. Returns ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_INVALID_DATA (see
// OpenStoredFile), or the error of the read.
DWORD ReadWholeFile(const std::string& path, std::string& bytes);

// Writes bytes to path through one temporary file ("<path>.tmp", which a writer that died may
// have left; the caller holds the file's FileLock, so it is no live writer's) and a rename. A
// new file gets newFileMode (less the umask); an existing one keeps its mode and owner. A
// symbolic link is followed, so the file it names is the one replaced. Returns a Windows error
// code.
DWORD ReplaceFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode);

// Removes the temporary file a writer of path that died left behind; the caller holds the file's
// FileLock. Writers call it even when they find nothing to change.
void RemoveLeftoverTemporary(const std::string& path);

// Called after the temporary file is complete and before it is renamed into place; lets tests
// stop a writer at the one moment where both files exist.
using BeforeReplaceHook = void (*)(const std::string& temporaryPath);
void SetBeforeReplaceHook(BeforeReplaceHook hook);

}  // namespace platform::registry_detail
