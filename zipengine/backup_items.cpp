#include "zipengine/backup_items.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/base/file_attributes.h"
#include "platform/base/find.h"
#include "platform/base/path_map.h"
#include "zipengine/item_list.h"

namespace zipengine {
namespace {

constexpr std::uint32_t kDefaultFolderMode = 040755;

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view LastComponent(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Where the proposed stored name begins in a Windows-form path: after its drive ("C:") or share
// root ("\\server\share") and the separators that follow.
std::size_t StoredNameStart(std::string_view path) {
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') {
    start = 2;
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t server = 2;
    while (server < path.size() && !IsSeparator(path[server])) ++server;
    std::size_t share = server + 1;
    while (share < path.size() && !IsSeparator(path[share])) ++share;
    start = server >= path.size() || share >= path.size() ? path.size() : share;
  }
  while (start < path.size() && IsSeparator(path[start])) ++start;
  return start;
}

// Describes the item by the link `info` (lstat) found at its path: its own time and mode, its
// text as the data. A link whose text cannot be read leaves the item a file item, whose open
// then reports it.
void ReadLink(const std::string& posixPath, const struct stat& info, BackupItem& item, BackupItemList& items) {
  std::string text(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
  const ssize_t length = ::readlink(posixPath.c_str(), text.data(), text.size());
  if (length < 0) return;
  text.resize(static_cast<std::size_t>(length));
  item.link = true;
  item.linkText = items.Keep(text);
  item.unixMode = static_cast<std::uint32_t>(info.st_mode & (S_IFMT | 07777));
  item.size = item.linkText.size();
  item.modified = info.st_mtim;
}

// A folder's member keeps its permissions as a file's does: a private folder stays private, a
// shared one keeps its sticky bit.
std::uint32_t FolderMode(const struct stat& info) { return S_IFDIR | static_cast<std::uint32_t>(info.st_mode & 07777); }

// Without empty folders a folder is still stored when its mode is one that no restore would
// give a folder it makes for the files inside.
bool KeepsFolder(const BackupItem& item, const ItemListRules& rules) {
  return !rules.noEmptyFolders || item.unixMode != kDefaultFolderMode;
}

// Keeps `name` as a stored name ('/' separated; a folder's ending in '/') in the list.
std::string_view KeepStoredName(std::string_view name, bool folder, BackupItemList& items) {
  const bool ended = !name.empty() && IsSeparator(name.back());
  const std::size_t size = name.size() + (folder && !ended ? 1 : 0);
  char* bytes = items.Room(size);
  std::replace_copy(name.begin(), name.end(), bytes, '\\', '/');
  if (size > name.size()) bytes[name.size()] = '/';
  return {bytes, size};
}

// Adds a file or folder with what the caller's walk said of it, or else the file system;
// `storedName`, when not empty, in place of the proposed name.
void AddItem(std::string_view windowsPath, bool folder, const ItemListRules& rules, const ScannedItem* scanned,
             std::string_view storedName, const platform::PathMapper& paths, BackupItemList& items) {
  std::string posixPath = paths.ToPosixPath(windowsPath);
  if (folder) {
    while (!posixPath.empty() && posixPath.size() > 1 && posixPath.back() == '/') posixPath.pop_back();
    if (rules.noFolderNames) return;
    if (StoredNameStart(windowsPath) == windowsPath.size()) return;  // no name to store it under
  }
  BackupItem item;
  item.folder = folder;
  // Kept once the item is known to stay: a dropped item leaves no texts in the list.
  const auto keepTexts = [&] {
    item.sourcePath = items.Keep(windowsPath);
    item.posixPath = items.Keep(posixPath);
    if (!storedName.empty() && !(rules.noFolderNames && !folder)) {
      item.storedName = KeepStoredName(storedName, folder, items);
    } else if (!folder && rules.noFolderNames) {
      item.storedName = LastComponent(item.sourcePath);
    } else {
      item.storedName = KeepStoredName(windowsPath.substr(StoredNameStart(windowsPath)), folder, items);
    }
  };
  if (scanned != nullptr && !scanned->link) {
    if (folder != scanned->folder) return;
    if (!folder && rules.archiveBitOnly && !scanned->archiveBit) return;
    item.size = folder ? 0 : scanned->size;
    item.modified = scanned->modified;
    // The walk does not learn modes; a folder that vanished since keeps the usual one.
    struct stat info {};
    if (folder) item.unixMode = ::stat(posixPath.c_str(), &info) == 0 ? FolderMode(info) : kDefaultFolderMode;
    if (folder && !KeepsFolder(item, rules)) return;
    item.device = scanned->device;
    item.inode = scanned->inode;
    item.folderDevice = scanned->folderDevice;
    item.folderInode = scanned->folderInode;
    keepTexts();
    items.Add(item);
    return;
  }
  // A file item is looked at without following a link: the link is the item.
  struct stat info {};
  const char* path = posixPath.c_str();
  if (!posixPath.empty() && (folder ? ::stat(path, &info) : ::lstat(path, &info)) == 0) {
    if (S_ISLNK(info.st_mode)) {
      keepTexts();
      ReadLink(posixPath, info, item, items);
      items.Add(item);
      return;
    }
    if (folder != S_ISDIR(info.st_mode)) return;
    item.size = folder ? 0 : static_cast<std::uint64_t>(info.st_size);
    item.modified = info.st_mtim;
    if (folder) item.unixMode = FolderMode(info);
    if (folder && !KeepsFolder(item, rules)) return;
    item.device = info.st_dev;
    item.inode = info.st_ino;
    if (!folder && rules.archiveBitOnly &&
        (platform::GetFileAttributes(std::string(windowsPath)) & platform::FILE_ATTRIBUTE_ARCHIVE) == 0) {
      return;
    }
  } else if (folder) {
    return;
  }
  keepTexts();
  items.Add(item);
}

void ExpandPattern(const std::string& pattern, const ItemListRules& rules, const platform::PathMapper& paths,
                   BackupItemList& items) {
  const std::string folder = pattern.substr(0, pattern.find_last_of('\\') + 1);
  platform::WIN32_FIND_DATA data;
  platform::FindHandle search = platform::FindFirstFile(pattern, &data);
  if (search == platform::INVALID_FIND_HANDLE) return;
  do {
    // A link to a folder is a link item, not a folder to take.
    if ((data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (data.dwFileAttributes & platform::FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      AddItem(folder + data.cFileName, false, rules, nullptr, {}, paths, items);
    }
  } while (platform::FindNextFile(search, &data));
  platform::FindClose(search);
}

}  // namespace

std::string ProposedStoredName(std::string_view windowsPath) {
  std::string name(windowsPath.substr(StoredNameStart(windowsPath)));
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

void BackupItemList::Expect(std::size_t count, std::size_t textBytes) {
  items_.reserve(items_.size() + count);
  nextBlock_ = std::max(nextBlock_, textBytes);
}

std::string_view BackupItemList::Keep(std::string_view text) {
  char* bytes = Room(text.size());
  if (!text.empty()) std::memcpy(bytes, text.data(), text.size());
  return {bytes, text.size()};
}

char* BackupItemList::Room(std::size_t size) {
  if (blocks_.empty() || size > capacity_ - used_) {
    // Each block at least twice the last: a list that outgrows its guess takes few more blocks.
    const std::size_t capacity = std::max({size, nextBlock_, 2 * capacity_, std::size_t{1024}});
    blocks_.emplace_back(static_cast<char*>(platform::AllocateLargeBlock(capacity)), platform::LargeBlockFree{capacity});
    capacity_ = capacity;
    used_ = 0;
    nextBlock_ = 0;
  }
  char* room = blocks_.back().get() + used_;
  used_ += size;
  return room;
}

BackupItemList ExpandItemList(std::span<const std::string> paths, const ItemListRules& rules,
                              std::span<const ScannedItem> scanned) {
  BackupItemList expanded;
  // An item keeps its path twice (Windows and POSIX form) and the name it is stored under, which
  // is shorter: room for three times the paths, and a drive's folder in front of each.
  std::size_t pathBytes = 0;
  for (const std::string& path : paths) pathBytes += path.size();
  expanded.Expect(paths.size(), 3 * pathBytes + 16 * paths.size());
  // The drive table is looked at once for the whole list, not once per item.
  const platform::PathMapper mapper;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (HasWildcard(LastComponent(paths[i]))) {
      ExpandPattern(paths[i], rules, mapper, expanded);
    } else {
      AppendItem(paths[i], rules, i < scanned.size() ? &scanned[i] : nullptr, i, {}, mapper, expanded);
    }
  }
  return expanded;
}

void AppendItem(const std::string& path, const ItemListRules& rules, const ScannedItem* scanned,
                std::size_t scannedIndex, std::string_view storedName, const platform::PathMapper& mapper,
                BackupItemList& items) {
  if (path.empty()) return;
  const bool folder = path.back() == '\\' || path.back() == '/';
  const std::size_t before = items.size();
  AddItem(path, folder, rules, scanned, storedName, mapper, items);
  if (scanned != nullptr && items.size() > before) items.back().scannedIndex = scannedIndex;
}

BackupItemList ExpandItemList(const std::string& items, const ItemListRules& rules,
                              std::span<const ScannedItem> scanned) {
  return ExpandItemList(SplitItemList(items), rules, scanned);
}

}  // namespace zipengine
