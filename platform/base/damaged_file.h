#pragma once
// A stored file that cannot be read is kept for whoever wants to look at it, never overwritten:
// it goes to "<path>.bad" ("<path>.bad2", ... when taken), so a new one can take its place.
#include <string>

namespace platform {

// Moves the file aside. The new path, in the form of the one given; empty when the file could
// not be moved.
std::string MoveDamagedFileAside(const std::string& path);
// Links the file under the aside name instead, for a file that must stay in place until a new
// one replaces it whole (readers without a lock never find it missing); where the kernel refuses
// the link (another user's file under protected hard links, a file system without links) it is
// copied there. POSIX paths.
std::string LinkDamagedPosixFileAside(const std::string& posixPath);
// Renames what stands at the path aside, for what is no regular file (a folder, a FIFO, a link to
// a device): nothing of it can be copied, and it must leave the name to a new file. POSIX paths.
std::string MoveDamagedPosixFileAside(const std::string& posixPath);
// Copies the file aside instead, for a file that stays where it is and is started afresh in
// place: one that others hold open, waiting for its lock, would otherwise be moved from under
// them.
std::string CopyDamagedFileAside(const std::string& path);

}  // namespace platform
