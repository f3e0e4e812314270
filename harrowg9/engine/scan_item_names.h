#pragma once
// What keeps a backup set to one item per file and one name per item while the scan lists
// them: a file that overlapping sources (a folder, its subfolder, one of its files) reach more
// than once is listed once, and a plain copy never goes where another item of the run went,
// since the second copy would take the first one's place.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace harrowg9 {

class CTaskJob;

// The log suffix of a file left out because another file of the run took the name it would be
// stored or copied under.
inline constexpr char kNameTakenSuffix[] = " [Name taken]";

class ScanItemNames {
 public:
  // `sources`: the run's sources as the scan walks them (a folder with its pattern, or a file).
  ScanItemNames(const CTaskJob& job, const std::vector<std::string>& sources);

  // False for a path the scan met before. Sources that cannot overlap keep no record.
  bool FirstVisit(const std::string& path);

  // Plain copies: takes the name of the item whose destination entry the scan appended last
  // (`name` the item's own name); false when another item of the run has it already.
  bool TakeCopyName(const CTaskJob& job, std::string_view name);

 private:
  bool overlapping_ = false;
  // The destination entry is the receiving folder, not the copy's path.
  bool folderEntries_ = false;
  std::unordered_set<std::string> visited_;
  std::unordered_set<std::string> copyNames_;
};

}  // namespace harrowg9
