#pragma once
// The two lists VSSCopy is given, read into groups of files.
#include <optional>
#include <string>
#include <vector>

namespace hgmvss {

struct CopyItem {
  std::string source;  // full path: the group's drive text and the item's path
  std::string shadow;  // where its copy goes
};

struct CopyGroup {
  std::string drive;  // "C:"
  std::vector<CopyItem> items;
};

// Null lists or an item that is not quoted as the layout says give nothing.
std::optional<std::vector<CopyGroup>> ReadCopyLists(const char* volumeList, const char* itemList);

}  // namespace hgmvss
