#pragma once
// The items of an item-list backup: the paths of the command, wildcard items expanded to
// the files they match, each with the name the engine proposes to store it under.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/path_map.h"
#include "zipengine/zip_command.h"

namespace zipengine {

// Its texts are views of the texts its list keeps (BackupItemList): valid as long as the list.
struct BackupItem {
  std::string_view sourcePath;  // Windows form
  std::string_view posixPath;
  std::string_view storedName;  // '/' separated; a folder's ends with '/'
  bool folder = false;
  // A symbolic link, stored as itself: its text is the member's data. Never followed.
  bool link = false;
  std::string_view linkText;
  // A link's or a folder's own mode, type bits included, as its member records it.
  std::uint32_t unixMode = 0;
  std::uint64_t size = 0;
  timespec modified{};  // since 1970
  // The file that was listed (0: not known); the engine reads no other file at its path.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // The folder it was listed in (0: not known); the engine opens nothing in another.
  std::uint64_t folderDevice = 0;
  std::uint64_t folderInode = 0;
  // The item of the caller's scan it was made from (SIZE_MAX: none).
  std::size_t scannedIndex = SIZE_MAX;
};

// The items of a whole item list, made once, and the texts they view. A list of many items keeps
// them in a few large blocks (on huge pages where large) instead of three heap texts an item:
// their allocations and first touches were most of a list's making.
class BackupItemList {
 public:
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const BackupItem& operator[](std::size_t index) const { return items_[index]; }
  BackupItem& operator[](std::size_t index) { return items_[index]; }
  const BackupItem& back() const { return items_.back(); }
  BackupItem& back() { return items_.back(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Room for `count` items whose texts take about `textBytes` in all.
  void Expect(std::size_t count, std::size_t textBytes);
  void Add(const BackupItem& item) { items_.push_back(item); }
  // A copy of `text` that the list keeps.
  std::string_view Keep(std::string_view text);
  // `size` bytes the list keeps, for the caller to fill.
  char* Room(std::size_t size);

 private:
  std::vector<BackupItem, platform::LargeBlockAllocator<BackupItem>> items_;
  // The texts, in blocks that never move; the last one is being filled.
  std::vector<std::unique_ptr<char[], platform::LargeBlockFree>> blocks_;
  std::size_t capacity_ = 0;   // of the last block
  std::size_t used_ = 0;       // of it
  std::size_t nextBlock_ = 0;  // the size the next block gets at least
};

struct ItemListRules {
  bool noFolderNames = false;
  bool noEmptyFolders = false;  // but for folders whose mode is not the usual 0755
  bool archiveBitOnly = false;  // files whose archive bit is clear are passed over
};

// Files that do not exist are kept (their failure is reported when they are stored); folder
// items and wildcard items whose folder cannot be read are dropped. A file item that is a
// symbolic link, whatever it points to (a folder, nothing, itself), is a link item.
// `scanned`, when not empty, describes the items in order (wildcard items excepted): those items
// are taken as described, without a look at the file system (but for a folder's mode).
BackupItemList ExpandItemList(std::span<const std::string> paths, const ItemListRules& rules,
                              std::span<const ScannedItem> scanned = {});
// Appends the item that one path of the list names (a path without a pattern) as ExpandItemList
// takes it; `scanned` (null: none) is the scan's record of it, item `scannedIndex` of the scan.
// `storedName`, when not empty, replaces the proposed name of a folder, or of a file unless
// noFolderNames ('\\' or '/' separated).
void AppendItem(const std::string& path, const ItemListRules& rules, const ScannedItem* scanned,
                std::size_t scannedIndex, std::string_view storedName, const platform::PathMapper& mapper,
                BackupItemList& items);
// The same of the paths in double quotes in `items`.
BackupItemList ExpandItemList(const std::string& items, const ItemListRules& rules,
                              std::span<const ScannedItem> scanned = {});

// The path without drive ("C:\") or share root ("\\server\share\"), '/' separated.
std::string ProposedStoredName(std::string_view windowsPath);

}  // namespace zipengine
