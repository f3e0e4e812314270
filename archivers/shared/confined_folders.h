#pragma once
// Folders below an extraction target, made without following links: a member of an archive
// must land below the target even when the target already holds a link that points elsewhere
// ("lnk -> /elsewhere", "up -> ../..").
#include <optional>
#include <string>
#include <string_view>

namespace harrowg9 {

// Creates the target folder (POSIX path; a link there is the user's choice and is followed)
// and every missing folder of `relativeFolders` ('\'-separated, no ".." parts) below it. Each
// part below the target must be a real folder: a link or a file there refuses the whole path
// (ERROR_ACCESS_DENIED). The POSIX path of the deepest folder, or nothing with the last error
// set.
std::optional<std::string> MakeFoldersBelow(const std::string& targetPosixPath, std::string_view relativeFolders);

}  // namespace harrowg9
