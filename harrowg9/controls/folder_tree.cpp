/*
 * Builds a folder picker's tree in one flat vector, where nodes name their parent and children by
 * index and the root has index 0. A node's children are listed on its first expansion from a
 * source chosen by its kind: fixed places with the desktop folder, the drive table, or the disk.
 * The two select methods walk down from the root, expanding each level before matching the next
 * name in it. Adding a node can move the vector's contents, so indices stay good across an
 * expansion while references to nodes do not.
 */
#include "harrowg9/controls/folder_tree.h"

#include <algorithm>
#include <map>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "platform/base/drive_table.h"
#include "platform/base/file_attributes.h"
#include "platform/base/string_table.h"
#include "platform/base/volumes.h"
#include "platform/process/shell_special_folders.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kDesktopText = 62850;

// The lambda takes an unsigned char because toupper is undefined for the negative values a plain
// char can hold.
std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper;
}

// Empty parts are dropped, so leading, doubled and trailing backslashes leave no trace:
// "\\srv\data\" gives "srv" and "data".
std::vector<std::string> SplitAtBackslash(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\\', start), text.size());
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
  FindHandle search = FindFirstFileLongPath(JoinPath(folder, "*.*"), &data);
  // A folder that cannot be searched gives the same empty list as one without sub-folders.
  if (search == INVALID_FIND_HANDLE) return found;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDotEntry(data.cFileName)) continue;
    const bool isLink = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    // A link is not looked into until the user expands it.
    const bool hasSub = !deep || isLink || !ListSubfolders(JoinPath(folder, data.cFileName), false).empty();
    found.emplace_back(data.cFileName, hasSub);
    // Without `deep` a single hit answers whether there are sub-folders, so the search ends here.
    // This also keeps the recursion above to one level.
    if (!deep) break;
  } while (FindNextFile(search, &data));
  FindClose(search);
  return found;
}

bool IsUncPath(std::string_view path) { return path.size() > 2 && path[0] == '\\' && path[1] == '\\'; }

FolderNode MakeNode(std::string text, std::string path, FolderNodeKind kind) {
  FolderNode node;
  node.text = std::move(text);
  node.path = std::move(path);
  node.kind = kind;
  return node;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) { return Upper(a) < Upper(b); }

}  // namespace

std::string GetComputerPlaceName() { return "Computer"; }
std::string GetNetworkPlaceName() { return "Network"; }

bool IsDriveReady(std::string_view path) {
  // A path without a drive, such as a UNC path, counts as ready.
  if (path.size() < 2 || path[1] != ':') return true;
  const std::string root = std::string(path.substr(0, 2)) + "\\";
  const UINT type = GetDriveType(root);
  if (type != DRIVE_REMOVABLE && type != DRIVE_CDROM) return true;
  return GetFileAttributes(root + ".") != INVALID_FILE_ATTRIBUTES;
}

int FolderTree::InsertDesktopNode() {
  nodes_.clear();
  FolderNode desktop;
  desktop.text = LoadResString(kDesktopText);
  desktop.kind = FolderNodeKind::Desktop;
  desktop.hasChildren = true;
  nodes_.push_back(std::move(desktop));
  return 0;
}

// The push_back may move the nodes, so the parent is reached by index afterwards. Callers must not
// hold a FolderNode reference across this call.
int FolderTree::AddChild(int parent, FolderNode node) {
  node.parent = parent;
  nodes_.push_back(std::move(node));
  const int index = static_cast<int>(nodes_.size()) - 1;
  nodes_[parent].children.push_back(index);
  return index;
}

void FolderTree::Expand(int index) {
  // This reference is used only up to FillChildNodes, which can move the nodes; after that the
  // node is indexed afresh. An index outside the tree, kNone included, makes at() throw.
  FolderNode& node = nodes_.at(index);
  if (node.kind == FolderNodeKind::Drive && !IsDriveReady(node.path)) return;
  if (!node.expandedOnce) FillChildNodes(index);
  nodes_[index].expanded = true;
}

void FolderTree::FillChildNodes(int index) {
  // Set before the listing and whatever it finds, so an empty folder is not listed again by the
  // next Expand.
  nodes_[index].expandedOnce = true;
  switch (nodes_[index].kind) {
    case FolderNodeKind::Desktop: FillDesktop(index); break;
    case FolderNodeKind::ComputerPlace: FillComputer(index); break;
    case FolderNodeKind::NetworkPlace: FillNetwork(index); break;
    case FolderNodeKind::Server: FillServer(index); break;
    case FolderNodeKind::Drive:
    case FolderNodeKind::Folder: FillFolder(index); break;
  }
  // Servers and shares are marked as having children without being looked into; an empty listing
  // takes the mark back.
  if (nodes_[index].children.empty()) nodes_[index].hasChildren = false;
}

void FolderTree::FillDesktop(int index) {
  FolderNode computer = MakeNode(GetComputerPlaceName(), "", FolderNodeKind::ComputerPlace);
  computer.hasChildren = true;
  AddChild(index, std::move(computer));
  FolderNode network = MakeNode(GetNetworkPlaceName(), "", FolderNodeKind::NetworkPlace);
  network.hasChildren = true;
  AddChild(index, std::move(network));
  std::string desktopFolder;
  if (SHGetSpecialFolderPath(0, desktopFolder, CSIDL_DESKTOPDIRECTORY, FALSE)) FillFolder(index, desktopFolder);
}

void FolderTree::FillComputer(int index) {
  std::vector<DriveEntry> drives = ReadDriveTable();
  std::sort(drives.begin(), drives.end(), [](const DriveEntry& a, const DriveEntry& b) { return a.letter < b.letter; });
  for (const DriveEntry& drive : drives) {
    if (!drive.letter) continue;
    const std::string name = std::string(1, drive.letter) + ":";
    // Letter D with label "STICK" gives the text "STICK (D:)" and the path "D:\".
    // SelectByFileSystemPath relies on the letter and colon being in the text.
    FolderNode node = MakeNode((drive.label.empty() ? std::string("Local Disk") : drive.label) + " (" + name + ")", name + "\\",
                    FolderNodeKind::Drive);
    node.driveType = drive.type;
    node.hasChildren = drive.present && !drive.root.empty();
    AddChild(index, std::move(node));
  }
}

void FolderTree::FillNetwork(int index) {
  // The upper-case key merges spellings that differ only in case. emplace keeps the first spelling
  // met, and the map's order becomes the order of the nodes.
  std::map<std::string, std::string> servers;  // upper-case name -> name as written
  for (const DriveEntry& entry : ReadDriveTable()) {
    const std::vector<std::string> parts = SplitAtBackslash(entry.share);
    // Only a share of the form "\\srv\data" splits into exactly two parts; entries with an empty
    // or longer share add no server.
    if (parts.size() == 2) servers.emplace(Upper(parts[0]), parts[0]);
  }
  for (const auto& [upper, server] : servers) {
    FolderNode node = MakeNode(server, "", FolderNodeKind::Server);
    node.hasChildren = true;
    AddChild(index, std::move(node));
  }
}

void FolderTree::FillServer(int index) {
  // A server node has no path, so its text is what ties it to the drive table's entries. Shares
  // are compared without case, and the first spelling of each is kept.
  const std::string server = Upper(nodes_[index].text);
  std::vector<std::string> shares;
  for (const DriveEntry& entry : ReadDriveTable()) {
    const std::vector<std::string> parts = SplitAtBackslash(entry.share);
    if (parts.size() == 2 && Upper(parts[0]) == server &&
        std::none_of(shares.begin(), shares.end(), [&](const std::string& s) { return Upper(s) == Upper(parts[1]); }))
      shares.push_back(parts[1]);
  }
  std::sort(shares.begin(), shares.end(), LessIgnoringCase);
  for (const std::string& share : shares) {
    FolderNode node = MakeNode(share, "\\\\" + nodes_[index].text + "\\" + share, FolderNodeKind::Folder);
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
  // Nothing was listed yet, so it is enough to offer the expansion again; the next Expand will
  // read the disk.
  if (!nodes_[index].expandedOnce) {
    nodes_[index].hasChildren = true;
    return;
  }
  const std::string folder = nodes_[index].path;
  // The desktop, the places and the servers have no path, so once listed they are left as they
  // are.
  if (folder.empty()) return;
  for (const auto& [name, hasSub] : ListSubfolders(folder, true)) {
    // The comparison ignores case, so a name differing only in case from a listed child is not
    // added.
    if (ChildWithText(index, Upper(name)) != kNone) continue;
    FolderNode node = MakeNode(name, JoinPath(folder, name), FolderNodeKind::Folder);
    node.hasChildren = hasSub;
    AddChild(index, std::move(node));
  }
  // Taken only after the last AddChild, since adding nodes could leave this reference dangling.
  // The sort then moves new children from the end to their place by name.
  std::vector<int>& children = nodes_[index].children;
  std::sort(children.begin(), children.end(),
            [&](int a, int b) { return LessIgnoringCase(nodes_[a].text, nodes_[b].text); });
  nodes_[index].hasChildren = !children.empty();
}

// The caller must pass the text in upper case already. The first match in child order wins.
int FolderTree::ChildWithText(int parent, std::string_view upperText) const {
  for (int child : nodes_[parent].children)
    if (Upper(nodes_[child].text) == upperText) return child;
  return kNone;
}

int FolderTree::SelectByFileSystemPath(std::string_view path) {
  std::string upper = Upper(path);
  while (upper.size() > 2 && upper.back() == '\\') upper.pop_back();
  // After the letter and colon there must be nothing or a backslash: "c:\data\" has become
  // "C:\DATA" and passes, while "c:data" gives kNone.
  if (upper.size() < 2 || upper[1] != ':' || !std::isalpha(static_cast<unsigned char>(upper[0])) ||
      (upper.size() > 2 && upper[2] != '\\'))
    return kNone;
  if (Root() == kNone) InsertDesktopNode();
  Expand(Root());
  // FillDesktop adds the computer place first, so it is found ahead of a desktop folder with the
  // same name.
  const int computer = ChildWithText(Root(), Upper(GetComputerPlaceName()));
  if (computer == kNone) return kNone;
  Expand(computer);
  int current = kNone;
  // A drive's text also holds its label, so the letter is searched for within it: "E:" is found in
  // "DATA (E:)".
  for (int child : nodes_[computer].children)
    if (Upper(nodes_[child].text).find(upper.substr(0, 2)) != std::string::npos) {
      current = child;
      break;
    }
  if (current == kNone) return kNone;
  Expand(current);
  for (const std::string& component : SplitAtBackslash(upper.substr(2))) {
    const int next = ChildWithText(current, component);
    // A missing component ends the walk but not the selection: for "E:\A\B" without a B, the node
    // of A is returned.
    if (next == kNone) break;
    current = next;
    Expand(current);
  }
  return current;
}

int FolderTree::SelectByDisplayPath(std::string_view displayPath) {
  if (Root() == kNone) InsertDesktopNode();
  std::vector<std::string> components = SplitAtBackslash(displayPath);
  if (IsUncPath(displayPath)) {
    // "\\srv\data" becomes the root's text, the network place, "srv" and "data", so one walk
    // serves both forms of path.
    components.insert(components.begin(), {nodes_[Root()].text, GetNetworkPlaceName()});
  }
  int current = Root();
  Expand(current);
  // Component 0 stands for the root and is not compared; an empty path therefore selects the root.
  for (std::size_t i = 1; i < components.size(); ++i) {
    const int next = ChildWithText(current, Upper(components[i]));
    if (next == kNone) break;
    current = next;
    Expand(current);
  }
  return current;
}

}  // namespace harrowg9
