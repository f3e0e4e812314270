#pragma once
// The one open of a file whose path a user or another program controls (task scripts, job files,
// catalogs, journals, hives, INI and schedule files, archives, backup sources). Opening a FIFO
// for reading blocks until a writer comes, and a device may do anything, so the path is opened
// without blocking, checked, and refused unless it is a regular file.
#include <cstdint>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace platform {

// `flags` are open(2) flags (O_CLOEXEC is added); `mode` is used when O_CREAT makes the file.
// Returns the descriptor, blocking again as usual, and fills `status` when given. On failure
// returns -1 with the thread's last error set (2 missing, 3 missing folder, 5 denied or not a
// regular file) and errno kept for callers that report errno (EISDIR for a folder, EINVAL for a
// pipe, socket or device).
int OpenRegularFile(const std::string& posixPath, int flags, mode_t mode = 0, struct stat* status = nullptr);

// The same open of `name` in the folder open as `folderFd` (open(2) with O_PATH is enough), which
// `posixPath` names in full for the errors: for callers opening many files of one folder, each
// looked up from the folder instead of from the root.
int OpenRegularFileAt(int folderFd, const std::string& name, const std::string& posixPath, int flags,
                      mode_t mode = 0, struct stat* status = nullptr);

// The same open without the look at what was opened, for a reader whose walk saw a regular file
// at the path and that reads before it looks: the descriptor stays non-blocking, and the reader
// keeps nothing it read unless one fstat after the read finds a regular file (RefusalOf) and the
// very file it listed. One status call a file fewer, for backups of many small files.
int OpenListedFileAt(int folderFd, const std::string& name, const std::string& posixPath, int flags);

// The same open of a regular file a walk listed, by its path (links on the way followed): the
// path is first opened without reading it (O_PATH), and opened for reading only when it is still
// the regular file listed (`device` as stat(2) gives it, and `inode`). Anything else there now
// (another file, one reached through a folder swapped since, a pipe or device that took the freed
// inode number) is never opened for reading: -1 with ERROR_FILE_INVALID and errno ESTALE.
int OpenListedRegularFile(const std::string& posixPath, std::uint64_t device, std::uint64_t inode, int flags,
                          struct stat* status = nullptr);

// 0 for a regular file's status, else the errno its open is refused with (EISDIR, EINVAL).
int RefusalOf(const struct stat& status);

// The same open for readers that take a stream: a binary input stream on the very file that was
// checked; a stream that is not open (with the last error set) when the open is refused.
std::ifstream OpenRegularFileStream(const std::string& posixPath);

}  // namespace platform
