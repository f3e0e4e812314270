/*
 * Holds a folder tree as a flat vector of nodes linked by index and filled from the file system on
 * demand. Open builds the roots from the desktop's places and the remembered shares, then walks to
 * the folder selected last. Expand lists a folder through AddSubfolders when it is first needed,
 * and both ticking a branch and navigating to a path go through Expand. Appending may move the
 * vector, so indexes stay valid where references to nodes do not; Open clears it and so ends all
 * earlier indexes.
 */
#include "controls/folder_selection_tree.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "controls/custom_unc_roots.h"
#include "common/text_compare.h"
#include "platform/base/drive_table.h"
#include "platform/base/file_attributes.h"
#include "platform/base/string_table.h"
#include "platform/base/volumes.h"
#include "platform/process/shell_places.h"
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
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  MessageBox(owner, text, LoadResString(kApplicationTitle), MB_OK | MB_ICONEXCLAMATION);
}

int DriveImage(UINT type) {
  switch (type) {
    case DRIVE_REMOVABLE: return kRemovableDriveImage;
    case DRIVE_REMOTE: return kNetworkDriveImage;
    case DRIVE_CDROM: return kCdDriveImage;
    default: return kFixedDriveImage;
  }
}

bool IsUncPath(std::string_view path) { return path.size() >= 2 && path[0] == '\\' && path[1] == '\\'; }

// The root comes without the closing backslash that GetDriveType needs.
bool IsNetworkPath(const std::string& root) { return GetDriveType(root + "\\") == DRIVE_REMOTE; }

// Removable and CD drives show only with a medium in them.
bool HasMedium(const ShellPlace& place) {
  // Other places pass untested. For these two a failing free-space query means no medium; the
  // sizes themselves are not asked for.
  if (place.kind != ShellPlaceKind::Volume || (place.driveType != DRIVE_REMOVABLE && place.driveType != DRIVE_CDROM))
    return true;
  return GetDiskFreeSpaceEx(place.path, nullptr, nullptr, nullptr);
}

std::string_view WithoutTrailingBackslashes(std::string_view path) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return path;
}

// The letter of the drive mapped to a share ("\\srv\docs"), or 0.
char MappedDriveOf(const std::string& share) {
  // The table is read anew on each call, and the first drive connected to the share wins.
  for (const DriveEntry& drive : ReadDriveTable())
    if (drive.letter && drive.type == DRIVE_REMOTE && EqualsIgnoringCase(drive.share, share)) return drive.letter;
  return 0;
}

}  // namespace

FolderSelectionTree::FolderSelectionTree(bool unc)
    : unc_(unc), includeSubfolders_(GetProfileInt(kSettingsSection, "IncSub", 1) != 0) {}

int FolderSelectionTree::Open(HWND owner) {
  LoadCustomUncRoots();
  nodes_.clear();
  for (ShellPlace& place : FolderChooserPlaces()) {
    if (!HasMedium(place)) continue;
    const int image = place.kind == ShellPlaceKind::Volume ? DriveImage(place.driveType) : kFolderImage;
    if (AppendRoot(owner, std::move(place.name), std::move(place.path), image) == kFailed) return kFailed;
  }
  std::vector<std::string>& shares = CustomUncRoots();
  // A share that is no longer a network path leaves the remembered list as well as the tree. erase
  // returns the entry after it, so only a kept share advances the loop.
  for (auto share = shares.begin(); share != shares.end();) {
    if (!IsNetworkPath(*share)) {
      share = shares.erase(share);
      continue;
    }
    if (AppendRoot(owner, *share, *share, kNetworkDriveImage) == kFailed) return kFailed;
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

int FolderSelectionTree::AppendNode(int parent, std::string name, std::string path, int image) {
  try {
    SelectionNode node;
    node.parent = parent;
    node.name = std::move(name);
    node.path = std::move(path);
    node.image = image;
    nodes_.push_back(std::move(node));
    const int index = static_cast<int>(nodes_.size()) - 1;
    // The parent is looked up by index after push_back, which may have moved it.
    if (parent >= 0) nodes_[parent].children.push_back(index);
    return index;
  } catch (const std::bad_alloc&) {
    return kFailed;
  }
}

// Shows the error itself, so callers only pass kFailed on.
int FolderSelectionTree::AppendRoot(HWND owner, std::string name, std::string path, int image) {
  const int index = AppendNode(-1, std::move(name), std::move(path), image);
  if (index == kFailed) Tell(owner, kInternalErrorText);
  return index;
}

// Appends a full listing on each call, so a second call would double the children; Expand calls it
// only for a node not listed yet.
int FolderSelectionTree::AddSubfolders(int index) {
  ++listingCount_;
  // Set before the search, so a folder that cannot be read also counts as listed and Expand does
  // not try it again.
  nodes_[index].listed = true;
  // A copy: appending the children may move the nodes, this one with them.
  const std::string folder = nodes_[index].path;
  std::vector<std::pair<std::string, bool>> found;  // name, is a link
  WIN32_FIND_DATA data;
  FindHandle search = FindFirstFileLongPath(JoinPath(folder, "*.*"), &data);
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
    // Built first, because the name is moved into the node below.
    std::string path = JoinPath(folder, name);
    // A failure only ends the listing here.
    const int child = AppendNode(index, std::move(name), std::move(path), kFolderImage);
    if (child == kFailed) break;
    nodes_[child].isLink = isLink;
    ++added;
  }
  if (added == 0) nodes_[index].hasButton = false;
  return added;
}

void FolderSelectionTree::Expand(int index) {
  if (nodes_.at(index).children.empty() && !nodes_[index].listed) AddSubfolders(index);
  // Taken only after AddSubfolders, which may move the nodes and leave an earlier reference
  // dangling.
  SelectionNode& node = nodes_[index];
  if (node.children.empty()) return;
  node.expanded = true;
  // Only plain folders change between the closed and the open image; drives keep theirs.
  if (node.image == kFolderImage) node.image = kExpandedFolderImage;
}

// The children and the listed flag stay, so expanding again shows the same nodes without reading
// the disk.
void FolderSelectionTree::Collapse(int index) {
  SelectionNode& node = nodes_.at(index);
  node.expanded = false;
  if (node.image == kExpandedFolderImage) node.image = kFolderImage;
}

void FolderSelectionTree::ToggleTick(int index, bool withShift) {
  const bool ticked = !nodes_.at(index).ticked;
  nodes_[index].ticked = ticked;
  // The node's own mark is set above, since SetCheckRecursive marks only what lies below it.
  if (withShift && nodes_[index].hasButton && !nodes_[index].isLink) SetCheckRecursive(index, ticked);
}

// Reads the whole branch from the file system as it goes down: a child not listed yet still has
// hasButton set, so it is entered and listed, and a listing without sub-folders clears the flag.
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
  for (int node : nodes_[parent].children)
    if (EqualsIgnoringCase(nodes_[node].name, name)) return node;
  return kNone;
}

// The longest matching root wins: "C:\home\ann\Data" lies under both "C:\" (2 characters once
// trimmed) and "C:\home\ann" (11), and the second is returned. The character after the prefix must
// be a backslash, so "C:\home\ann" does not hold "C:\home\anna".
int FolderSelectionTree::RootHolding(const std::string& path) const {
  const std::string_view wanted = WithoutTrailingBackslashes(path);
  int holder = kNone;
  std::size_t held = 0;
  for (int root : Roots()) {
    const std::string_view rootPath = WithoutTrailingBackslashes(nodes_[root].path);
    const bool holds = EqualsIgnoringCase(wanted, rootPath) ||
                       (StartsWithIgnoringCase(wanted, rootPath) && wanted.size() > rootPath.size() &&
                        wanted[rootPath.size()] == '\\');
    if (holds && (holder == kNone || rootPath.size() > held)) {
      holder = root;
      held = rootPath.size();
    }
  }
  return holder;
}

// Settles first which root the path hangs from, adding one for a new share, then goes down part by
// part until a name is not found. The node reached is selected, so when "C:\home\ann\Old" is gone
// but its parent is there, "C:\home\ann" becomes the remembered folder.
int FolderSelectionTree::NavigateToPath(HWND owner, const std::string& path) {
  std::string target = path;
  if (IsUncPath(path)) {
    const std::size_t shareStart = path.find('\\', 2);
    if (shareStart == std::string::npos) return kNone;
    // For "\\srv\docs\a" the share ends at 10 and is "\\srv\docs". With nothing after the share,
    // find gives npos and min turns it into the path's length.
    const std::size_t shareEnd = std::min(path.find('\\', shareStart + 1), path.size());
    const std::string share = path.substr(0, shareEnd);
    if (const char mapped = unc_ ? MappedDriveOf(share) : 0) {
      // With M: mapped, "\\srv\docs\a" becomes "M:\a". For "\\srv\docs" alone shareEnd + 1 lies
      // past the end, where substr would throw; min gives "M:\" instead.
      target = std::string(1, mapped) + ":\\" + path.substr(std::min(shareEnd + 1, path.size()));
    } else if (RootHolding(share) == kNone) {
      if (!IsNetworkPath(share)) {
        Tell(owner, kNotAShareText, share);
        return kNone;
      }
      if (AppendRoot(owner, share, share, kNetworkDriveImage) == kFailed) return kFailed;
      AddCustomUncRoot(share);
    }
  }
  int reached = RootHolding(target);
  if (reached == kNone) return kNone;
  Expand(reached);
  std::string_view rest = std::string_view(target).substr(WithoutTrailingBackslashes(nodes_[reached].path).size());
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\\'), rest.size());
    // An empty part comes from the backslash left after the root or from a doubled one, and is
    // skipped.
    if (end > 0) {
      const int node = FindChild(reached, std::string(rest.substr(0, end)));
      if (node == kNone) break;
      // Lists this folder, so that the next part can be looked up among its children.
      Expand(node);
      reached = node;
    }
    rest.remove_prefix(end == rest.size() ? end : end + 1);
  }
  Select(reached);
  return reached;
}

std::string FolderSelectionTree::Select(int index) {
  folderPath_ = GetNodePath(index);
  WriteProfileString(kAddSection, kFolderPathKey, folderPath_.c_str());
  return folderPath_;
}

std::vector<std::string> FolderSelectionTree::TickedPaths() const {
  std::vector<std::string> paths;
  std::unordered_set<std::string> taken;
  // Goes by index, the order in which the nodes were added. Paths are compared exactly, so only
  // identical spellings count as one folder.
  for (const SelectionNode& node : nodes_)
    if (node.ticked && taken.insert(node.path).second) paths.push_back(node.path);
  return paths;
}

}  // namespace harrowg9
