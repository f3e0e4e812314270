#pragma once
// Appending to a file by path in one write: the file is opened for appending (created when
// missing, its folder is not), the bytes go out in a single write at the end, and it is closed
// again. Lines appended this way by several processes never interleave inside a line, and no
// handle stays open between lines, so the file can be read, copied or deleted meanwhile.
#include <string_view>

#include <sys/types.h>

#include "platform/base/win_types.h"

namespace platform {

// What is appended to are logs of the user's runs: a file it makes is its owner's alone (0600,
// whatever the umask). FALSE with the Windows error: 2/3 missing folder, 5 denied or a read-only
// file, 112 disk full.
BOOL AppendToFile(std::string_view path, std::string_view bytes);

// The same for a file a privileged program keeps for one user to read, in a folder only the
// program may write (a POSIX path): a missing file is made with mode 0600 and given to the user.
// Only a plain file of one link that is the user's (or still the program's own) is written, and
// no link is followed, so the user cannot turn the write onto another file. FALSE with
// ERROR_ACCESS_DENIED otherwise.
BOOL AppendToFileOfUser(const std::string& posixPath, std::string_view bytes, uid_t user, gid_t group);

// The files of AppendToFile and AppendToFileOfUser opened as they open them, for a writer that
// is not this process (a child's output): the descriptor, close-on-exec, which the caller
// closes; -1 with the last error set.
int OpenFileForAppend(std::string_view path);
int OpenFileOfUserForAppend(const std::string& posixPath, uid_t user, gid_t group);

}  // namespace platform
