/*
 * Keeps the folder tree as one flat vector of nodes that refer to each other by index, the root at
 * 0, and fills it from disk one level at a time. Expand lists a node once through FillChildNodes,
 * which sends the root to the shell places and the other kinds to a directory search.
 * SelectByFileSystemPath drives the same Expand down a path, and RefreshChildNodes merges in
 * folders that appeared after the first listing. An index holds until InsertPlacesNode clears the
 * vector, but a reference to a node may dangle after AddChild.
 */
#include "controls/folder_tree.h"

#include <algorithm>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "platform/base/drive_table.h"
#include "platform/base/file_attributes.h"
#include "platform/base/find.h"
#include "platform/base/volumes.h"
#include "platform/process/shell_places.h"

namespace harrowg9 {

using namespace platform;

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The unsigned char parameter keeps toupper defined for bytes above 127, which a signed char
  // would pass on as negative numbers.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper;
}

std::vector<std::string> SplitAtBackslash(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\\', start), text.size());
    // Empty parts are dropped, so a leading or doubled backslash does no harm: "\DATA\A" gives
    // "DATA" and "A".
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The sub-folders of a folder in name order, hidden ones included; each with whether it has
// sub-folders itself when `deep`.
std::vector<std::pair<std::string, bool>> ListSubfolders(const std::string& folder, bool deep) {
  std::vector<std::pair<std::string, bool>> found;
  WIN32_FIND_DATA data;
  // Names and kinds are all the tree shows: a folder of many files is not kept waiting for the
  // 8.3 names and archive bits a full search works out for every entry.
  FindHandle search = FindFirstFileEx(JoinPath(folder, "*.*"), FindExInfoBasic, &data, FIND_FIRST_EX_NO_ARCHIVE_BIT);
  // A folder that cannot be searched looks the same to callers as one without sub-folders.
  if (search == INVALID_FIND_HANDLE) return found;
  do {
    // In a do-while, continue still runs the FindNextFile condition, so skipped entries move the
    // search on.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDotEntry(data.cFileName)) continue;
    const bool isLink = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    // A link is not looked into until the user expands it.
    const bool hasSub = !deep || isLink || !ListSubfolders(JoinPath(folder, data.cFileName), false).empty();
    found.emplace_back(data.cFileName, hasSub);
    // A shallow call only has to answer whether there is a sub-folder at all, so the first one
    // found ends it. This also limits the recursion to one level.
    if (!deep) break;
  } while (FindNextFile(search, &data));
  FindClose(search);
  return found;
}

FolderNode MakeNode(std::string text, std::string path, FolderNodeKind kind) {
  FolderNode node;
  node.text = std::move(text);
  node.path = std::move(path);
  node.kind = kind;
  return node;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) { return Upper(a) < Upper(b); }

}  // namespace

bool IsDriveReady(std::string_view path) {
  // Paths without a drive letter count as ready, the empty one included.
  if (path.size() < 2 || path[1] != ':') return true;
  const std::string root = std::string(path.substr(0, 2)) + "\\";
  const UINT type = GetDriveType(root);
  if (type != DRIVE_REMOVABLE && type != DRIVE_CDROM) return true;
  return GetFileAttributes(root + ".") != INVALID_FILE_ATTRIBUTES;
}

int FolderTree::InsertPlacesNode() {
  nodes_.clear();
  FolderNode places;
  places.kind = FolderNodeKind::Places;
  places.hasChildren = true;
  nodes_.push_back(std::move(places));
  return 0;
}

int FolderTree::AddChild(int parent, FolderNode node) {
  node.parent = parent;
  // This may move the whole vector, which is why the parent is looked up by index again below.
  nodes_.push_back(std::move(node));
  const int index = static_cast<int>(nodes_.size()) - 1;
  nodes_[parent].children.push_back(index);
  return index;
}

void FolderTree::Expand(int index) {
  FolderNode& node = nodes_.at(index);
  // Returning before expandedOnce is set lets a later call list the drive.
  if (node.kind == FolderNodeKind::Drive && !IsDriveReady(node.path)) return;
  if (!node.expandedOnce) FillChildNodes(index);
  nodes_[index].expanded = true;
}

void FolderTree::FillChildNodes(int index) {
  // Set even if the listing finds nothing, so Expand does not search this node a second time.
  nodes_[index].expandedOnce = true;
  switch (nodes_[index].kind) {
    case FolderNodeKind::Places: FillPlaces(index); break;
    case FolderNodeKind::Home:
    case FolderNodeKind::Drive:
    case FolderNodeKind::Folder: FillFolder(index); break;
  }
  // Places start out marked as having children without a look at the disk; an empty listing takes
  // that back here.
  if (nodes_[index].children.empty()) nodes_[index].hasChildren = false;
}

void FolderTree::FillPlaces(int index) {
  for (ShellPlace& place : FolderChooserPlaces()) {
    const FolderNodeKind kind = place.kind == ShellPlaceKind::Home     ? FolderNodeKind::Home
                                : place.kind == ShellPlaceKind::Volume ? FolderNodeKind::Drive
                                                                       : FolderNodeKind::Folder;
    FolderNode node = MakeNode(std::move(place.name), std::move(place.path), kind);
    node.driveType = place.driveType;
    node.hasChildren = true;
    AddChild(index, std::move(node));
  }
}

// A copy: adding the children may move the nodes, the folder's own with them.
void FolderTree::FillFolder(int index) { FillFolder(index, std::string(nodes_[index].path)); }

void FolderTree::FillFolder(int index, const std::string& folder) {
  for (const auto& [name, hasSub] : ListSubfolders(folder, true)) {
    FolderNode node = MakeNode(name, JoinPath(folder, name), FolderNodeKind::Folder);
    node.hasChildren = hasSub;
    AddChild(index, std::move(node));
  }
}

void FolderTree::RefreshChildNodes(int index) {
  // Nothing is listed yet, so the first Expand will find the new folder along with the rest.
  if (!nodes_[index].expandedOnce) {
    nodes_[index].hasChildren = true;
    return;
  }
  const std::string folder = nodes_[index].path;
  if (folder.empty()) return;
  for (const auto& [name, hasSub] : ListSubfolders(folder, true)) {
    if (ChildWithText(index, Upper(name)) != kNone) continue;
    FolderNode node = MakeNode(name, JoinPath(folder, name), FolderNodeKind::Folder);
    node.hasChildren = hasSub;
    AddChild(index, std::move(node));
  }
  // New children were appended at the end. Sorting reorders only this list of indexes, so the
  // nodes themselves keep their places in the vector.
  std::vector<int>& children = nodes_[index].children;
  std::sort(children.begin(), children.end(),
            [&](int a, int b) { return LessIgnoringCase(nodes_[a].text, nodes_[b].text); });
  nodes_[index].hasChildren = !children.empty();
}

int FolderTree::ChildWithText(int parent, std::string_view upperText) const {
  for (int child : nodes_[parent].children)
    if (Upper(nodes_[child].text) == upperText) return child;
  return kNone;
}

int FolderTree::SelectByFileSystemPath(std::string_view path) {
  std::string upper = Upper(path);
  while (upper.size() > 2 && upper.back() == '\\') upper.pop_back();
  // Accepts "C:" and "C:\DATA"; "C:DATA" and paths that start with two backslashes end here,
  // before a root is made.
  if (upper.size() < 2 || upper[1] != ':' || !std::isalpha(static_cast<unsigned char>(upper[0])) ||
      (upper.size() > 2 && upper[2] != '\\'))
    return kNone;
  if (Root() == kNone) InsertPlacesNode();
  Expand(Root());
  int current = kNone;
  std::size_t held = 0;
  for (int place : nodes_[Root()].children) {
    std::string placePath = Upper(nodes_[place].path);
    while (!placePath.empty() && placePath.back() == '\\') placePath.pop_back();
    // The added backslash keeps "C:\DATA" from holding "C:\DATABASE".
    const bool holds = upper == placePath || upper.starts_with(placePath + "\\");
    // The longest place wins, and the earlier one on a tie. For "C:\HOME\U\MUSIC\A", the place
    // "C:\HOME\U" sets held to 9 and "C:\HOME\U\MUSIC" raises it to 15, which leaves "\A" to walk.
    if (holds && (current == kNone || placePath.size() > held)) {
      current = place;
      held = placePath.size();
    }
  }
  if (current == kNone) return kNone;
  Expand(current);
  for (const std::string& component : SplitAtBackslash(upper.substr(held))) {
    const int next = ChildWithText(current, component);
    // A part that is not among the listed children ends the walk, and the node reached so far is
    // the answer.
    if (next == kNone) break;
    current = next;
    Expand(current);
  }
  return current;
}

}  // namespace harrowg9
