#pragma once
// The tree of the multiple-folder choice without its window, the file system as the desktop's own
// chooser shows it: the places (Home and the user's folders, "/", every mounted volume with a
// medium, by its label and mount point), then each remembered network share; each folder's
// sub-folders read on its first expansion, and a tick on every node. Nodes keep their paths in
// the Windows form the system works with; no name shows a drive letter. The window mirrors the
// nodes in index order.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

// Images of the nodes, in the order of the folder pickers' image list.
enum SelectionImage { kRemovableDriveImage, kFixedDriveImage, kNetworkDriveImage, kCdDriveImage, kFolderImage, kExpandedFolderImage };

struct SelectionNode {
  int parent = -1;  // -1 for a root
  std::string name;
  std::string path;  // Windows form: "C:\home\ann\Data", "D:\", "\\server\docs"
  bool ticked = false;
  int image = kFolderImage;
  bool isLink = false;     // a link to a folder: ticking with Shift does not go into it
  bool hasButton = true;   // until a listing finds no sub-folder
  bool listed = false;     // sub-folders read
  bool expanded = false;
  std::vector<int> children;  // in name order
};

class FolderSelectionTree {
 public:
  static constexpr int kNone = -1;
  // A node could not be added where the dialog cannot go on ("Internal error!" was shown).
  static constexpr int kFailed = -2;

  // `unc`: a share is reached through the mapped drive connected to it.
  explicit FolderSelectionTree(bool unc = false);

  // Makes the roots from the places and the remembered shares; then navigates to the folder
  // selected last. The selected node, kNone, or kFailed.
  int Open(platform::HWND owner);

  const SelectionNode& Node(int index) const { return nodes_.at(index); }
  std::size_t Size() const { return nodes_.size(); }
  std::vector<int> Roots() const;
  bool IncludeSubfolders() const { return includeSubfolders_; }
  const std::string& FolderPath() const { return folderPath_; }
  // How many folders were listed so far.
  std::size_t ListingCount() const { return listingCount_; }

  const std::string& GetNodePath(int index) const { return nodes_.at(index).path; }

  // Reads the sub-folders the first time, then shows them.
  void Expand(int index);
  void Collapse(int index);
  // Appends the folder's sub-folders in name order; how many were added. None: no button.
  int AddSubfolders(int index);

  // A click on the tick or Space: flips it; with Shift the whole branch below takes the new mark.
  void ToggleTick(int index, bool withShift);
  // Expands the node and gives every node below the mark, links ticked but not gone into.
  void SetCheckRecursive(int index, bool ticked);

  // Opens the tree along a drive or UNC path from the root that holds it most closely (a user's
  // folder before the home, the home before "/"); the deepest node reached, kNone, or kFailed.
  int NavigateToPath(platform::HWND owner, const std::string& path);
  // The user selected the node: it becomes the folder selected last (also in the profile).
  std::string Select(int index);

  // Every ticked node's path in node order, each once (a folder may be reached from two places).
  std::vector<std::string> TickedPaths() const;

 private:
  int AppendNode(int parent, std::string name, std::string path, int image);
  int AppendRoot(platform::HWND owner, std::string name, std::string path, int image);
  int FindChild(int parent, const std::string& name) const;
  int RootHolding(const std::string& path) const;

  bool unc_;
  bool includeSubfolders_;
  std::string folderPath_;
  std::vector<SelectionNode> nodes_;
  std::size_t listingCount_ = 0;
};

}  // namespace harrowg9
