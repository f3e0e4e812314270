/*
 * Keeps a folder tree with ticks as one flat vector of nodes that refer to each other by index.
 * Open records the drives, adds them and the stored network shares as roots and goes to the folder
 * saved by the last Select. A folder is read when it is first expanded, be it by Expand alone, by
 * NavigateToPath or by a recursive tick. Appending may move the vector, so indexes stay valid
 * until the next Open while references do not. Ticks are plain flags that TickedPaths gathers.
 */
#include "harrowg9/controls/folder_selection_tree.h"

#include <algorithm>
#include <new>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "harrowg9/controls/custom_unc_roots.h"
#include "harrowg9/core/text_compare.h"
#include "platform/base/drive_table.h"
#include "platform/base/file_attributes.h"
#include "platform/base/string_table.h"
#include "platform/base/volumes.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kInternalErrorText = 44160;
constexpr UINT kNotAShareText = 44161;
constexpr UINT kApplicationTitle = 57344;
constexpr char kSettingsSection[] = "Settings";
constexpr char kAddSection[] = "Add";
constexpr char kFolderPathKey[] = "Folder Path";

void Tell(HWND owner, UINT textId, const std::string& path = {}) {
  std::string text = LoadResString(textId);
  // The path is put in by replacement, not by formatting, so percent signs in it have no effect.
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  MessageBox(owner, text, LoadResString(kApplicationTitle), MB_OK | MB_ICONEXCLAMATION);
}

std::string DriveRoot(char letter) { return std::string(1, letter) + ":\\"; }

int DriveImage(UINT type) {
  switch (type) {
    case DRIVE_REMOVABLE: return kRemovableDriveImage;
    case DRIVE_REMOTE: return kNetworkDriveImage;
    case DRIVE_CDROM: return kCdDriveImage;
    default: return kFixedDriveImage;
  }
}

bool IsUncPath(std::string_view path) { return path.size() >= 2 && path[0] == '\\' && path[1] == '\\'; }

bool IsNetworkPath(const std::string& root) { return GetDriveType(root + "\\") == DRIVE_REMOTE; }

// The next backslash-separated piece of `rest`, which loses it and its separator.
std::string TakeComponent(std::string_view& rest) {
  // Without a further backslash find gives npos, and min turns that into the length of the rest:
  // "a\b" yields "a", then "b" with nothing left.
  const std::size_t end = std::min(rest.find('\\'), rest.size());
  std::string component(rest.substr(0, end));
  rest.remove_prefix(end == rest.size() ? end : end + 1);
  return component;
}

}  // namespace

FolderSelectionTree::FolderSelectionTree(bool unc)
    : unc_(unc), includeSubfolders_(GetProfileInt(kSettingsSection, "IncSub", 1) != 0) {}

void FolderSelectionTree::RecordDrives() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    DriveRecord& record = drives_[static_cast<std::size_t>(letter - 'A')];
    record.type = GetDriveType(DriveRoot(letter));
    record.networkName.clear();
    if (record.type == DRIVE_REMOTE)
      if (const std::optional<DriveEntry> entry = FindDrive(letter)) record.networkName = entry->share;
  }
}

int FolderSelectionTree::Open(HWND owner) {
  RecordDrives();
  LoadCustomUncRoots();
  nodes_.clear();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const UINT type = drives_[static_cast<std::size_t>(letter - 'A')].type;
    if (type < DRIVE_REMOVABLE || type > DRIVE_RAMDISK) continue;
    // Removable and CD drives show only with a medium in them.
    if ((type == DRIVE_REMOVABLE || type == DRIVE_CDROM) && !GetDiskFreeSpaceEx(DriveRoot(letter), nullptr, nullptr, nullptr))
      continue;
    if (AppendRoot(owner, std::string(1, letter) + ":", DriveImage(type)) == kFailed) return kFailed;
  }
  std::vector<std::string>& shares = CustomUncRoots();
  for (auto share = shares.begin(); share != shares.end();) {
    if (!IsNetworkPath(*share)) {
      // `shares` refers to the shared list itself, so the erase drops the entry there and not just
      // from this tree. erase returns the next position, which is why the step forward is left to
      // kept shares.
      share = shares.erase(share);
      continue;
    }
    if (AppendRoot(owner, *share, kNetworkDriveImage) == kFailed) return kFailed;
    ++share;
  }
  folderPath_ = GetProfileString(kAddSection, kFolderPathKey, "");
  return folderPath_.empty() ? kNone : NavigateToPath(owner, folderPath_);
}

std::vector<int> FolderSelectionTree::Roots() const {
  std::vector<int> roots;
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].parent < 0) roots.push_back(static_cast<int>(i));
  return roots;
}

// Climbs to the root, whose parent is negative, and joins the names downwards. A negative index
// gives an empty path; an index past the end throws.
std::string FolderSelectionTree::GetNodePath(int index) const {
  std::vector<int> chain;
  for (int node = index; node >= 0; node = nodes_.at(node).parent) chain.push_back(node);
  std::string path;
  for (auto node = chain.rbegin(); node != chain.rend(); ++node)
    path = path.empty() ? nodes_[*node].name : JoinPath(path, nodes_[*node].name);
  return path;
}

// Returns the new index, or kFailed when memory runs out. References into nodes_ taken before the
// call may dangle after it.
int FolderSelectionTree::AppendNode(int parent, std::string name, int image) {
  try {
    SelectionNode node;
    node.parent = parent;
    node.name = std::move(name);
    node.image = image;
    nodes_.push_back(std::move(node));
    const int index = static_cast<int>(nodes_.size()) - 1;
    if (parent >= 0) nodes_[parent].children.push_back(index);
    return index;
  } catch (const std::bad_alloc&) {
    return kFailed;
  }
}

int FolderSelectionTree::AppendRoot(HWND owner, std::string name, int image) {
  const int index = AppendNode(-1, std::move(name), image);
  if (index == kFailed) Tell(owner, kInternalErrorText);
  return index;
}

// Reads one level of folders and adds them sorted without regard to case. `listed` is set before
// the search, so Expand does not search an empty or unreadable folder again.
int FolderSelectionTree::AddSubfolders(int index) {
  ++listingCount_;
  nodes_[index].listed = true;
  std::vector<std::pair<std::string, bool>> found;  // name, is a link
  WIN32_FIND_DATA data;
  FindHandle search = FindFirstFileLongPath(GetNodePath(index) + "\\*.*", &data);
  if (search != INVALID_FIND_HANDLE) {
    do {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDotEntry(data.cFileName)) continue;
      found.emplace_back(data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
    } while (FindNextFile(search, &data));
    FindClose(search);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return CompareIgnoringCase(a.first, b.first) < 0; });
  int added = 0;
  for (auto& [name, isLink] : found) {
    // A failure only ends the listing here.
    const int child = AppendNode(index, std::move(name), kFolderImage);
    if (child == kFailed) break;
    nodes_[child].isLink = isLink;
    ++added;
  }
  if (added == 0) nodes_[index].hasButton = false;
  return added;
}

void FolderSelectionTree::Expand(int index) {
  if (nodes_.at(index).children.empty() && !nodes_[index].listed) AddSubfolders(index);
  // Taken after AddSubfolders, because its appends may move the vector.
  SelectionNode& node = nodes_[index];
  if (node.children.empty()) return;
  node.expanded = true;
  if (node.parent >= 0) node.image = kExpandedFolderImage;
}

// The children stay in place, so the next Expand shows them without a new search. A root keeps its
// drive image.
void FolderSelectionTree::Collapse(int index) {
  SelectionNode& node = nodes_.at(index);
  node.expanded = false;
  if (node.parent >= 0) node.image = kFolderImage;
}

// A plain toggle changes this node alone; with Shift the new state also goes to the nodes below,
// unless this one is a link.
void FolderSelectionTree::ToggleTick(int index, bool withShift) {
  const bool ticked = !nodes_.at(index).ticked;
  nodes_[index].ticked = ticked;
  if (withShift && nodes_[index].hasButton && !nodes_[index].isLink) SetCheckRecursive(index, ticked);
}

// Ticks the nodes below `index`, whose own tick the caller has already set. It expands folder
// after folder on the way down, so ticking a drive this way reads its whole tree apart from links.
void FolderSelectionTree::SetCheckRecursive(int index, bool ticked) {
  Expand(index);
  // The children list may grow while going down (the vector moves), so it is walked by position.
  for (std::size_t i = 0; i < nodes_[index].children.size(); ++i) {
    const int child = nodes_[index].children[i];
    nodes_[child].ticked = ticked;
    // A link could lead back up; it is ticked itself and read only when expanded by hand.
    if (nodes_[child].hasButton && !nodes_[child].isLink) SetCheckRecursive(child, ticked);
  }
}

int FolderSelectionTree::FindChild(int parent, const std::string& name) const {
  const std::vector<int> roots = parent < 0 ? Roots() : std::vector<int>{};
  for (int node : parent < 0 ? roots : nodes_[parent].children)
    if (EqualsIgnoringCase(nodes_[node].name, name)) return node;
  return kNone;
}

int FolderSelectionTree::NavigateToPath(HWND owner, const std::string& path) {
  std::string_view rest = path;
  std::string component;
  if (!IsUncPath(path)) {
    component = TakeComponent(rest);
  } else {
    // For "\\srv\pub\a" shareStart is 5 and shareEnd is 9, so the root component is "\\srv\pub"
    // and "a" is left over. A server name with no backslash after it gives kNone.
    const std::size_t shareStart = path.find('\\', 2);
    if (shareStart == std::string::npos) return kNone;
    const std::size_t shareEnd = std::min(path.find('\\', shareStart + 1), path.size());
    component = path.substr(0, shareEnd);
    rest.remove_prefix(std::min(shareEnd + 1, path.size()));
    const auto mapped = std::find_if(drives_.begin(), drives_.end(), [&](const DriveRecord& drive) {
      return drive.type == DRIVE_REMOTE && EqualsIgnoringCase(drive.networkName, component);
    });
    // With unc_ set, a share mapped to a letter is looked up under its drive, position 4 in
    // drives_ becoming "E:". Otherwise it needs a root of its own, which is added once it has
    // proved to be a network path.
    if (unc_ && mapped != drives_.end()) {
      component = std::string(1, static_cast<char>('A' + (mapped - drives_.begin()))) + ":";
    } else if (FindChild(-1, component) == kNone) {
      if (!IsNetworkPath(component)) {
        Tell(owner, kNotAShareText, component);
        return kNone;
      }
      if (AppendRoot(owner, component, kNetworkDriveImage) == kFailed) return kFailed;
      AddCustomUncRoot(component);
    }
  }
  // Goes down as far as names match and settles on the deepest folder found: if "b" is gone from
  // "D:\a\b", "D:\a" is selected. kNone comes back when not even the root is found.
  int reached = kNone;
  for (int parent = -1;;) {
    const int node = FindChild(parent, component);
    if (node == kNone) break;
    Expand(node);
    reached = parent = node;
    if (rest.empty()) break;
    component = TakeComponent(rest);
  }
  // Open passes folderPath_ as `path` and Select assigns to it, so this has to follow the last use
  // of `path` and `rest`.
  if (reached != kNone) Select(reached);
  return reached;
}

std::string FolderSelectionTree::Select(int index) {
  folderPath_ = GetNodePath(index);
  WriteProfileString(kAddSection, kFolderPathKey, folderPath_.c_str());
  return folderPath_;
}

// The order is that in which nodes were added, not the order on screen. A ticked folder and its
// ticked subfolders are listed separately.
std::vector<std::string> FolderSelectionTree::TickedPaths() const {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].ticked) paths.push_back(GetNodePath(static_cast<int>(i)));
  return paths;
}

}  // namespace harrowg9
