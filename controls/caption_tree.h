#pragma once
// The tree an options sheet shows in place of tabs, built from the pages' captions: "::"
// separates the levels ("Backup::General"), and a backslash keeps a "::" inside a level's text.
// A node holds the index of its page, or -1 when it only groups others.
#include <string>
#include <vector>

namespace harrowg9 {

class CaptionTree {
 public:
  // The invisible root above the top-level nodes; also "no node".
  static constexpr int kRoot = -1;

  struct Node {
    std::string text;
    int pageIndex = -1;
    int parent = kRoot;
    std::vector<int> children;
  };

  // Returns the first level of path and removes it and its separator from path; without a
  // separator the whole path is returned and path becomes empty. "\::" in the level stands for
  // "::" and "\\" for "\".
  static std::string SplitCaptionPath(std::string& path);

  void Clear();
  // The node of the path's last level below parent, adding the levels that are missing (as
  // grouping nodes). Texts compare case-sensitively.
  int FindOrAddTreeNode(std::string path, int parent = kRoot);
  // Nodes for the captions in order, each page's node holding its index; pages with the same
  // caption share one node, the later page's index winning.
  void Rebuild(const std::vector<std::string>& captions);

  bool Empty() const { return nodes_.empty(); }
  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  const Node& At(int node) const { return nodes_[static_cast<std::size_t>(node)]; }
  const std::vector<int>& Children(int node) const;
  // The node showing the page, kRoot when none does.
  int NodeOfPage(int pageIndex) const;

  // The node after (before) node in pre-order, wrapping at the ends; from kRoot the first (last).
  int Next(int node) const;
  int Previous(int node) const;

 private:
  int DeepestLastDescendant(int node) const;

  std::vector<Node> nodes_;
  std::vector<int> roots_;
};

}  // namespace harrowg9
