#include "hgmvss/copy_lists.h"

#include <cstdint>
#include <cstring>

namespace hgmvss {
namespace {

// The text between the quote at `at` and the next quote; null when `at` holds no quote.
const char* ReadQuoted(const char* at, std::string& text) {
  if (*at != '"') return nullptr;
  const char* end = std::strchr(at + 1, '"');
  if (end == nullptr) return nullptr;
  text.assign(at + 1, end);
  return end + 1;
}

}  // namespace

std::optional<std::vector<CopyGroup>> ReadCopyLists(const char* volumeList, const char* itemList) {
  if (volumeList == nullptr || itemList == nullptr) return std::nullopt;
  std::vector<CopyGroup> groups;
  const char* items = itemList;
  for (const char* drive = volumeList; *drive != '\0'; drive += std::strlen(drive) + 1) {
    CopyGroup group;
    group.drive = drive;
    std::uint32_t count = 0;
    std::memcpy(&count, items, sizeof count);
    items += sizeof count;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::string path;
      CopyItem item;
      // '"' path '""' shadow '"': the middle pair closes one text and opens the next.
      items = ReadQuoted(items, path);
      if (items == nullptr) return std::nullopt;
      items = ReadQuoted(items, item.shadow);
      if (items == nullptr) return std::nullopt;
      item.source = group.drive + path;
      group.items.push_back(std::move(item));
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace hgmvss
