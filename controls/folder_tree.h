#pragma once
// The folder picker's tree without its window, the file system as the desktop's own chooser shows
// it: below a root the window keeps hidden, the places: "Home" and the user's folders in it
// (desktop, documents, downloads, music, pictures, videos), then "/" and every other mounted
// volume by its label and mount point. No drive letter is shown; the nodes' paths stay in the
// Windows form the system works with. Nodes are listed lazily, once each, on their first
// expansion; the window mirrors the nodes it is given.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

enum class FolderNodeKind { Places, Home, Drive, Folder };

struct FolderNode {
  std::string text;
  std::string path;  // Windows form; empty for the root of the places
  FolderNodeKind kind = FolderNodeKind::Folder;
  platform::UINT driveType = 0;  // drives only
  int parent = -1;
  std::vector<int> children;
  bool hasChildren = false;
  bool expandedOnce = false;  // listed already
  bool expanded = false;
};

// Removable and CD drives are ready when their root can be read; every other drive is.
bool IsDriveReady(std::string_view path);

class FolderTree {
 public:
  static constexpr int kNone = -1;

  // Empties the tree and makes the root of the places, marked as having children; returns it.
  int InsertPlacesNode();
  int Root() const { return nodes_.empty() ? kNone : 0; }
  const FolderNode& Node(int index) const { return nodes_.at(index); }
  std::size_t Size() const { return nodes_.size(); }

  // Expands the node, listing its children the first time. A removable or CD drive without
  // its medium is neither listed nor expanded (it is listed once the medium is back).
  void Expand(int index);
  // After a folder was made: adds the children not listed yet; children that went are kept.
  void RefreshChildNodes(int index);

  // The deepest node along a drive path ("c:\data\a", any case), each level expanded, from the
  // place that holds it most closely (a user's folder before the home, the home before "/");
  // kNone when no place holds it.
  int SelectByFileSystemPath(std::string_view path);

 private:
  int AddChild(int parent, FolderNode node);
  void FillChildNodes(int index);
  void FillFolder(int index);
  void FillFolder(int index, const std::string& folder);
  void FillPlaces(int index);
  int ChildWithText(int parent, std::string_view upperText) const;

  std::vector<FolderNode> nodes_;
};

}  // namespace harrowg9
