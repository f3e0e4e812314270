#pragma once
// The job file keeps, in step, the task's catalog names (text 1) and the backup path of each
// run (text 3), each item ended by "|".
#include <optional>
#include <string>
#include <vector>

namespace harrowg9 {

// The items of a "|"-ended list; text after the last "|" is no item.
std::vector<std::string> SplitListItems(const std::string& list);

// The backup path in text 3 at the position of the catalog's name in text 1 (any case);
// nothing when text 1 does not name it or text 3 is shorter.
std::optional<std::string> FindBackupPathOfCatalog(const std::string& catalogNames, const std::string& backupPaths,
                                                   const std::string& catalogName);

// Text 3 with every item equal to `oldPath` (any case) replaced whole by `newPath`; an item
// that merely contains it stays as it is.
std::string ReplaceListItems(const std::string& list, const std::string& oldPath, const std::string& newPath);

}  // namespace harrowg9
