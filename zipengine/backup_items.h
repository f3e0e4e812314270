#pragma once
// The items of an item-list backup: the paths of the command, wildcard items expanded to
// the files they match, each with the name the engine proposes to store it under.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zipengine/zip_command.h"

namespace zipengine {

struct BackupItem {
  std::string sourcePath;  // Windows form
  std::string posixPath;
  std::string storedName;  // '/' separated; a folder's ends with '/'
  bool folder = false;
  // A symbolic link, stored as itself: its text is the member's data. Never followed.
  bool link = false;
  std::string linkText;
  // A link's or a folder's own mode, type bits included, as its member records it.
  std::uint32_t unixMode = 0;
  std::uint64_t size = 0;
  timespec modified{};  // since 1970
  // The file that was listed (0: not known); the engine reads no other file at its path.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // The item of the caller's scan it was made from (SIZE_MAX: none).
  std::size_t scannedIndex = SIZE_MAX;
};

// Made once for a whole item list, on huge pages where large: its many items fault in a few pages.
using BackupItemList = std::vector<BackupItem, platform::LargeBlockAllocator<BackupItem>>;

struct ItemListRules {
  bool noFolderNames = false;
  bool noEmptyFolders = false;
  bool archiveBitOnly = false;  // files whose archive bit is clear are passed over
};

// Files that do not exist are kept (their failure is reported when they are stored); folder
// items and wildcard items whose folder cannot be read are dropped. A file item that is a
// symbolic link, whatever it points to (a folder, nothing, itself), is a link item.
// `scanned`, when not empty, describes the items in order (wildcard items excepted): those items
// are taken as described, without a look at the file system (but for a folder's mode).
BackupItemList ExpandItemList(std::span<const std::string> paths, const ItemListRules& rules,
                              std::span<const ScannedItem> scanned = {});
// The same of the paths in double quotes in `items`.
BackupItemList ExpandItemList(const std::string& items, const ItemListRules& rules,
                              std::span<const ScannedItem> scanned = {});

// The path without drive ("C:\") or share root ("\\server\share\"), '/' separated.
std::string ProposedStoredName(const std::string& windowsPath);

}  // namespace zipengine
