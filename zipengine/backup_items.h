#pragma once
// The items of an item-list backup: the quoted paths of the command, wildcard items expanded to
// the files they match, each with the name the engine proposes to store it under.
#include <cstdint>
#include <string>
#include <vector>

namespace zipengine {

struct BackupItem {
  std::string sourcePath;  // Windows form
  std::string posixPath;
  std::string storedName;  // '/' separated; a folder's ends with '/'
  bool folder = false;
  std::uint64_t size = 0;
  std::int64_t modifiedTime = 0;  // seconds since 1970
};

struct ItemListRules {
  bool noFolderNames = false;
  bool noEmptyFolders = false;
  bool archiveBitOnly = false;  // files whose archive bit is clear are passed over
};

// Files that do not exist are kept (their failure is reported when they are stored); folder
// items and wildcard items whose folder cannot be read are dropped.
std::vector<BackupItem> ExpandItemList(const std::string& items, const ItemListRules& rules);

// The path without drive ("C:\") or share root ("\\server\share\"), '/' separated.
std::string ProposedStoredName(const std::string& windowsPath);

}  // namespace zipengine
