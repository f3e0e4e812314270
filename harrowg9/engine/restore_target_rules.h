#pragma once
// Where a restored file goes back to when the backup's catalog names its original folders (or
// the own archive format stores them): the rules the ZIP and plain-copy restores share.
#include <string>
#include <string_view>

namespace harrowg9 {

struct RestorePathMap;

// The whole target (folder + "\" + the member's file name) of a member stored in `storedFolder`;
// false when the mapped target would hold a ".." step (the member is refused).
bool MapRestoreTarget(const RestorePathMap& map, const std::string& storedFolder, const std::string& memberName,
                      std::string& target);

// The original folder of a stored folder: the catalog's folder map (by folder, or by the
// member's own name, whose value is the original file), else the stored form decoded
// ("C_\Data" is C:\Data, "__server\share" is \\server\share); empty when none is known. Moved by
// the dynamic-folder map where it names the folder's root.
std::string OriginalFolderOf(const RestorePathMap& map, const std::string& storedFolder, const std::string& memberName);

// True when a component of the path is "..".
bool HoldsParentStep(std::string_view path);

}  // namespace harrowg9
