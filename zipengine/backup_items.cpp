#include "zipengine/backup_items.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/base/file_attributes.h"
#include "platform/base/find.h"
#include "platform/base/path_map.h"
#include "zipengine/item_list.h"

namespace zipengine {
namespace {

constexpr std::uint32_t kDefaultFolderMode = 040755;

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

std::string LastComponent(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Describes the item by the link `info` (lstat) found at its path: its own time and mode, its
// text as the data. A link whose text cannot be read leaves the item a file item, whose open
// then reports it.
void ReadLink(const std::string& posixPath, const struct stat& info, BackupItem& item) {
  std::string text(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
  const ssize_t length = ::readlink(posixPath.c_str(), text.data(), text.size());
  if (length < 0) return;
  text.resize(static_cast<std::size_t>(length));
  item.link = true;
  item.linkText = std::move(text);
  item.unixMode = static_cast<std::uint32_t>(info.st_mode & (S_IFMT | 07777));
  item.size = item.linkText.size();
  item.modified = info.st_mtim;
}

// A folder's member keeps its permissions as a file's does: a private folder stays private.
std::uint32_t FolderMode(const struct stat& info) { return S_IFDIR | static_cast<std::uint32_t>(info.st_mode & 0777); }

// Adds a file or folder with what the caller's walk said of it, or else the file system.
void AddItem(std::string windowsPath, bool folder, const ItemListRules& rules, const ScannedItem* scanned,
             const platform::PathMapper& paths, BackupItemList& items) {
  BackupItem item;
  item.sourcePath = std::move(windowsPath);
  item.posixPath = paths.ToPosixPath(item.sourcePath);
  item.folder = folder;
  if (folder) {
    while (!item.posixPath.empty() && item.posixPath.size() > 1 && item.posixPath.back() == '/') {
      item.posixPath.pop_back();
    }
    if (rules.noFolderNames || rules.noEmptyFolders) return;
    item.storedName = ProposedStoredName(item.sourcePath);
    if (item.storedName.empty()) return;
    if (item.storedName.back() != '/') item.storedName += '/';
  } else {
    item.storedName = rules.noFolderNames ? LastComponent(item.sourcePath) : ProposedStoredName(item.sourcePath);
  }
  if (scanned != nullptr && !scanned->link) {
    if (folder != scanned->folder) return;
    if (!folder && rules.archiveBitOnly && !scanned->archiveBit) return;
    item.size = folder ? 0 : scanned->size;
    item.modified = scanned->modified;
    // The walk does not learn modes; a folder that vanished since keeps the usual one.
    struct stat info {};
    if (folder) item.unixMode = ::stat(item.posixPath.c_str(), &info) == 0 ? FolderMode(info) : kDefaultFolderMode;
    item.device = scanned->device;
    item.inode = scanned->inode;
    items.push_back(std::move(item));
    return;
  }
  // A file item is looked at without following a link: the link is the item.
  struct stat info {};
  const char* path = item.posixPath.c_str();
  if (!item.posixPath.empty() && (folder ? ::stat(path, &info) : ::lstat(path, &info)) == 0) {
    if (S_ISLNK(info.st_mode)) {
      ReadLink(item.posixPath, info, item);
      items.push_back(std::move(item));
      return;
    }
    if (folder != S_ISDIR(info.st_mode)) return;
    item.size = folder ? 0 : static_cast<std::uint64_t>(info.st_size);
    item.modified = info.st_mtim;
    if (folder) item.unixMode = FolderMode(info);
    item.device = info.st_dev;
    item.inode = info.st_ino;
    if (!folder && rules.archiveBitOnly &&
        (platform::GetFileAttributes(item.sourcePath) & platform::FILE_ATTRIBUTE_ARCHIVE) == 0) {
      return;
    }
  } else if (folder) {
    return;
  }
  items.push_back(std::move(item));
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
      AddItem(folder + data.cFileName, false, rules, nullptr, paths, items);
    }
  } while (platform::FindNextFile(search, &data));
  platform::FindClose(search);
}

}  // namespace

std::string ProposedStoredName(const std::string& windowsPath) {
  std::string name = windowsPath;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  std::size_t start = 0;
  if (name.size() >= 2 && name[1] == ':') {
    start = 2;
  } else if (name.rfind("//", 0) == 0) {
    const std::size_t server = name.find('/', 2);
    const std::size_t share = server == std::string::npos ? std::string::npos : name.find('/', server + 1);
    start = share == std::string::npos ? name.size() : share;
  }
  while (start < name.size() && name[start] == '/') ++start;
  name.erase(0, start);
  return name;
}

BackupItemList ExpandItemList(std::span<const std::string> paths, const ItemListRules& rules,
                              std::span<const ScannedItem> scanned) {
  BackupItemList expanded;
  expanded.reserve(paths.size());
  // The drive table is looked at once for the whole list, not once per item.
  const platform::PathMapper mapper;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    if (path.empty()) continue;
    const ScannedItem* described = i < scanned.size() ? &scanned[i] : nullptr;
    if (HasWildcard(LastComponent(path))) {
      ExpandPattern(path, rules, mapper, expanded);
    } else {
      const bool folder = path.back() == '\\' || path.back() == '/';
      const std::size_t before = expanded.size();
      AddItem(path, folder, rules, described, mapper, expanded);
      if (described != nullptr && expanded.size() > before) expanded.back().scannedIndex = i;
    }
  }
  return expanded;
}

BackupItemList ExpandItemList(const std::string& items, const ItemListRules& rules,
                              std::span<const ScannedItem> scanned) {
  return ExpandItemList(SplitItemList(items), rules, scanned);
}

}  // namespace zipengine
