#pragma once
// Whether a path can change under a privileged program without its owner's doing: who owns each
// of its components and who may write them. Used before root runs or installs a program, before
// the system scheduler runs a user's task, and for private runtime folders.
#include <span>
#include <string>

#include <sys/types.h>

namespace platform {

enum class PathTrust {
  kTrusted,
  kMissing,    // a component does not exist
  kUntrusted,  // a component has another owner, may be written by others, or cannot be looked at
};

// Judges every component of the absolute POSIX path, from "/" to the path itself: each must be
// owned by one of `owners` and writable by nobody else. A folder above the last component may be
// writable by all when it has the sticky bit (as /tmp is): others may add entries there but not
// replace ours. Symbolic links are followed; a link counts as a component of its own. `why`
// names the first component that fails and its owner's uid.
PathTrust JudgePath(const std::string& posixPath, std::span<const uid_t> owners, std::string& why);

// A folder only its owner may use: a real folder (no link), owned by `owner`, writable by nobody
// else, whose folders above it pass JudgePath for root and `owner`.
bool IsPrivateFolder(const std::string& posixPath, uid_t owner, std::string& why);

}  // namespace platform
