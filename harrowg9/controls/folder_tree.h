#pragma once
// The folder picker's tree without its window: "Desktop" with the computer place (the drive
// table's letters), the network place (the drive table's shares, by server) and the desktop
// folder's own folders. Nodes are listed lazily, once each, on their first expansion; the
// window mirrors the nodes it is given.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

enum class FolderNodeKind { Desktop, ComputerPlace, NetworkPlace, Server, Drive, Folder };

struct FolderNode {
  std::string text;
  std::string path;  // Windows form; empty for the places and servers, which have none
  FolderNodeKind kind = FolderNodeKind::Folder;
  platform::UINT driveType = 0;  // drives only
  int parent = -1;
  std::vector<int> children;
  bool hasChildren = false;
  bool expandedOnce = false;  // listed already
  bool expanded = false;
};

// The display names of the two places.
std::string GetComputerPlaceName();
std::string GetNetworkPlaceName();

// Removable and CD drives are ready when their root can be read; every other drive is.
bool IsDriveReady(std::string_view path);

class FolderTree {
 public:
  static constexpr int kNone = -1;

  // Empties the tree and makes the root "Desktop", marked as having children; returns it.
  int InsertDesktopNode();
  int Root() const { return nodes_.empty() ? kNone : 0; }
  const FolderNode& Node(int index) const { return nodes_.at(index); }
  std::size_t Size() const { return nodes_.size(); }

  // Expands the node, listing its children the first time. A removable or CD drive without
  // its medium is neither listed nor expanded (it is listed once the medium is back).
  void Expand(int index);
  // After a folder was made: adds the children not listed yet; children that went are kept.
  void RefreshChildNodes(int index);

  // The deepest node along a drive path ("c:\data\a", any case), each level expanded; kNone
  // when the path has no drive or the drive has no node.
  int SelectByFileSystemPath(std::string_view path);
  // The deepest node along "Desktop\<place>\..." or a UNC path, each level expanded.
  int SelectByDisplayPath(std::string_view displayPath);

 private:
  int AddChild(int parent, FolderNode node);
  void FillChildNodes(int index);
  void FillFolder(int index);
  void FillFolder(int index, const std::string& folder);
  void FillDesktop(int index);
  void FillComputer(int index);
  void FillNetwork(int index);
  void FillServer(int index);
  int ChildWithText(int parent, std::string_view upperText) const;

  std::vector<FolderNode> nodes_;
};

}  // namespace harrowg9
