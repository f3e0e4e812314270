#pragma once
// Where a restored file goes back to when the backup's catalog names its original folders (or
// the own archive format stores them): the rules the ZIP and plain-copy restores share.
#include <string>
#include <string_view>
#include <vector>

namespace harrowg9 {

struct RestorePathMap;

// A source root of the backup, and the way of naming its files that the catalog's folder map
// confirms (at least one pair follows it, none contradicts it).
struct RecordedSourceRoot {
  enum class Naming {
    kUnconfirmed,
    kBelowRoot,  // below the root's folder: C:\Data\*.* stores C:\Data\sub\a.txt as sub\a.txt
    kWhole,      // the whole path without its drive: Data\sub\a.txt
  };
  std::string path;
  Naming naming = Naming::kUnconfirmed;
};

enum class TargetMapping {
  kPlaced,
  kUnsafe,   // the mapped target would hold a ".." step
  kUnknown,  // the member's original place cannot be found: it is restored nowhere
};

// The whole target (folder + "\" + the member's file name) of a member stored in `storedFolder`.
TargetMapping MapRestoreTarget(const RestorePathMap& map, const std::string& storedFolder,
                               const std::string& memberName, std::string& target);

// The original folder of a stored folder, found in this order: the catalog's folder map (by
// folder, or by the member's own name, whose value is the original file); the stored form of a
// drive or network path ("C_\Data" is C:\Data, "__server\share" is \\server\share); the one
// source root of the backup below which the stored name can lie, when the map confirms it. Moved by the dynamic-folder map
// where it names the folder's root. Empty when none is known.
std::string OriginalFolderOf(const RestorePathMap& map, const std::string& storedFolder, const std::string& memberName);

// The backup's source roots become the map's last resort for members without a pair: a member
// goes below a root only when that root alone can hold its name and the folder map confirms it.
void SetSourceRoots(RestorePathMap& map, const std::vector<std::string>& roots);

// The source roots a catalog's source list records (its text B: "path" or "path-with-macros|
// expansion" in double quotes), as they were at the backup.
std::vector<std::string> RecordedSourceRoots(const std::string& sourceList);

// True when a component of the path is "..".
bool HoldsParentStep(std::string_view path);

}  // namespace harrowg9
