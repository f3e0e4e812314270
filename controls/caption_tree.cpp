/*
 * Builds a tree from caption paths and walks it in pre-order. Rebuild feeds each caption to
 * FindOrAddTreeNode, which takes one level at a time off the path with SplitCaptionPath and
 * descends, adding a node where no sibling has that text. Nodes live in one vector and refer to
 * each other by index, so indices stay valid as it grows but references may not; Clear ends them
 * all.
 */
#include "controls/caption_tree.h"

#include <algorithm>

namespace harrowg9 {

namespace {

// The level's own text: "\::" gives "::", "\\" gives "\", read from left to right.
std::string UnescapeLevel(const std::string& level) {
  std::string text;
  for (std::size_t i = 0; i < level.size(); ++i) {
    if (level[i] == '\\' && level.compare(i + 1, 2, "::") == 0) {
      text += "::";
      i += 2;
    } else if (level[i] == '\\' && i + 1 < level.size() && level[i + 1] == '\\') {
      text += '\\';
      ++i;
    } else {
      text += level[i];
    }
  }
  return text;
}

bool PrecededByEvenBackslashes(const std::string& text, std::size_t position) {
  // Backslashes pair up from the left into escaped ones, so an odd count leaves one over to escape
  // the "::". In a\::b it is kept as text, in a\\::b it separates.
  std::size_t count = 0;
  while (count < position && text[position - 1 - count] == '\\') ++count;
  return count % 2 == 0;
}

}  // namespace

std::string CaptionTree::SplitCaptionPath(std::string& path) {
  std::size_t from = 0;
  while (true) {
    const std::size_t found = path.find("::", from);
    if (found == std::string::npos) {
      std::string whole = UnescapeLevel(path);
      path.clear();
      return whole;
    }
    // A "::" at the very start is no separator; the search goes on after it.
    if (found == 0) {
      // "::A::B" splits into "::A" and "B".
      from = 2;
      continue;
    }
    if (PrecededByEvenBackslashes(path, found)) {
      std::string first = UnescapeLevel(path.substr(0, found));
      path.erase(0, found + 2);
      return first;
    }
    from = found + 1;
  }
}

void CaptionTree::Clear() {
  nodes_.clear();
  roots_.clear();
}

const std::vector<int>& CaptionTree::Children(int node) const {
  return node == kRoot ? roots_ : At(node).children;
}

int CaptionTree::FindOrAddTreeNode(std::string path, int parent) {
  const std::string level = SplitCaptionPath(path);
  const std::vector<int>& siblings = Children(parent);
  const auto found = std::find_if(siblings.begin(), siblings.end(), [&](int node) { return At(node).text == level; });
  int node = 0;
  if (found != siblings.end()) {
    node = *found;
  } else {
    node = NodeCount();
    // This may move the nodes, and siblings may refer into one of them, so the parent's list is
    // looked up again for the push below.
    nodes_.push_back(Node{level, -1, parent, {}});
    (parent == kRoot ? roots_ : nodes_[static_cast<std::size_t>(parent)].children).push_back(node);
  }
  return path.empty() ? node : FindOrAddTreeNode(std::move(path), node);
}

void CaptionTree::Rebuild(const std::vector<std::string>& captions) {
  Clear();
  for (std::size_t page = 0; page < captions.size(); ++page)
    nodes_[static_cast<std::size_t>(FindOrAddTreeNode(captions[page]))].pageIndex = static_cast<int>(page);
}

int CaptionTree::NodeOfPage(int pageIndex) const {
  for (int node = 0; node < NodeCount(); ++node)
    if (At(node).pageIndex == pageIndex) return node;
  return kRoot;
}

int CaptionTree::Next(int node) const {
  if (Empty()) return kRoot;
  if (node == kRoot) return roots_.front();
  if (!At(node).children.empty()) return At(node).children.front();
  // Climbs until a node on the way up has a later sibling. With captions "A::B" and "C", B has
  // none, so the climb reaches A and returns C; from C it runs out and wraps to A.
  for (int current = node; current != kRoot; current = At(current).parent) {
    const std::vector<int>& siblings = Children(At(current).parent);
    const auto at = std::find(siblings.begin(), siblings.end(), current);
    if (at + 1 != siblings.end()) return *(at + 1);
  }
  return roots_.front();
}

int CaptionTree::Previous(int node) const {
  if (Empty()) return kRoot;
  if (node == kRoot || node == roots_.front()) return DeepestLastDescendant(roots_.back());
  const std::vector<int>& siblings = Children(At(node).parent);
  const auto at = std::find(siblings.begin(), siblings.end(), node);
  if (at != siblings.begin()) return DeepestLastDescendant(*(at - 1));
  // Not kRoot: the first top-level node was handled above, so a first child here has a real
  // parent.
  return At(node).parent;
}

int CaptionTree::DeepestLastDescendant(int node) const {
  while (!At(node).children.empty()) node = At(node).children.back();
  return node;
}

}  // namespace harrowg9
