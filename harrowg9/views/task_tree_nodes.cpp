/*
 * Holds the tree's nodes in a map from handle to node, with the top-level handles in a list of
 * their own; as a parent, 0 means the top level, and as a result it means no item. Queries on an
 * unknown handle return a neutral value and changes to one do nothing, so callers may pass a stale
 * handle. Insertions, deletions and changes of text, button or expansion end in Changed, which
 * informs onChange_. Deletion also hands each removed record to onDelete_, children before their
 * parent.
 */
#include "harrowg9/views/task_tree_nodes.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace harrowg9 {
namespace {

// Compares byte by byte without regard to case. The casts matter because tolower must not be given
// a negative char value.
bool SortsBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// The getters return references, so the answer for an unknown item needs objects that outlive the
// call.
const std::vector<HTREEITEM> kNoChildren;
const std::string kNoText;
const std::shared_ptr<CCatalogItem> kNoRecord;

}  // namespace

HTREEITEM TaskTreeNodes::Insert(HTREEITEM parent, std::string text, int image, std::shared_ptr<CCatalogItem> record) {
  return Insert(parent, std::move(text), [image] { return image; }, std::move(record));
}

HTREEITEM TaskTreeNodes::Insert(HTREEITEM parent, std::string text, std::function<int()> findImage,
                                std::shared_ptr<CCatalogItem> record) {
  if (parent != 0 && !Exists(parent)) return 0;
  const HTREEITEM item = nextItem_++;
  std::vector<HTREEITEM>& siblings = ChildrenOf(parent);
  // An equal text goes after those already there: "docs" added to "Apps", "Docs", "Zip" lands
  // between "Docs" and "Zip". The place is found before the new handle joins the list, because the
  // comparison looks up every sibling in the map and the new node is not in it yet.
  const auto position = std::upper_bound(siblings.begin(), siblings.end(), text, [this](const std::string& t, HTREEITEM sibling) {
    return SortsBefore(t, nodes_.at(sibling).text);
  });
  siblings.insert(position, item);
  Node node;
  node.parent = parent;
  node.text = std::move(text);
  node.findImage = std::move(findImage);
  node.record = std::move(record);
  nodes_[item] = std::move(node);
  Changed();
  return item;
}

void TaskTreeNodes::Delete(HTREEITEM item) {
  if (!Exists(item)) return;
  // The item is unlinked from its parent's list first, since the parent is no longer known once
  // the node is erased. Listeners hear of one change for the whole subtree.
  std::vector<HTREEITEM>& siblings = ChildrenOf(Parent(item));
  siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
  DeleteBelow(item);
  Changed();
}

void TaskTreeNodes::DeleteAll() {
  // The list is emptied before the nodes go, so a deletion handler that asks for the tasks sees
  // none.
  const std::vector<HTREEITEM> tasks = std::exchange(topLevel_, {});
  for (const HTREEITEM task : tasks) DeleteBelow(task);
  Changed();
}

void TaskTreeNodes::DeleteBelow(HTREEITEM item) {
  // Works on a copy, so the loop does not depend on the node's own list while handlers run.
  const std::vector<HTREEITEM> children = nodes_.at(item).children;
  for (const HTREEITEM child : children) DeleteBelow(child);
  // Taken out first: the handler may look at the tree, which no longer holds the node.
  const std::shared_ptr<CCatalogItem> record = std::move(nodes_.at(item).record);
  nodes_.erase(item);
  // Cleared before the handler runs; no neighbour is selected instead.
  if (selection_ == item) selection_ = 0;
  if (onDelete_) onDelete_(item, record);
}

const TaskTreeNodes::Node* TaskTreeNodes::Find(HTREEITEM item) const {
  const auto found = nodes_.find(item);
  return found == nodes_.end() ? nullptr : &found->second;
}

std::vector<HTREEITEM>& TaskTreeNodes::ChildrenOf(HTREEITEM parent) {
  // An unknown parent makes at() throw, so callers check that it exists first.
  return parent == 0 ? topLevel_ : nodes_.at(parent).children;
}

HTREEITEM TaskTreeNodes::Parent(HTREEITEM item) const {
  const Node* node = Find(item);
  return node ? node->parent : 0;
}

const std::vector<HTREEITEM>& TaskTreeNodes::Children(HTREEITEM parent) const {
  if (parent == 0) return topLevel_;
  const Node* node = Find(parent);
  return node ? node->children : kNoChildren;
}

HTREEITEM TaskTreeNodes::NextSibling(HTREEITEM item) const {
  if (!Exists(item)) return 0;
  const std::vector<HTREEITEM>& siblings = Children(Parent(item));
  const auto position = std::find(siblings.begin(), siblings.end(), item);
  // An existing item is in its parent's list, so the position found can be stepped from; the last
  // sibling gives 0.
  return position + 1 == siblings.end() ? 0 : *(position + 1);
}

HTREEITEM TaskTreeNodes::PreviousSibling(HTREEITEM item) const {
  if (!Exists(item)) return 0;
  const std::vector<HTREEITEM>& siblings = Children(Parent(item));
  const auto position = std::find(siblings.begin(), siblings.end(), item);
  return position == siblings.begin() ? 0 : *(position - 1);
}

HTREEITEM TaskTreeNodes::TopLevel(HTREEITEM item) const {
  // Without this check an unknown handle would come back as its own top level.
  if (!Exists(item)) return 0;
  while (Parent(item) != 0) item = Parent(item);
  return item;
}

// A task has level 0, a catalog 1 and its outermost folders 2. An unknown item also gives 0.
int TaskTreeNodes::Level(HTREEITEM item) const {
  int level = 0;
  for (HTREEITEM parent = Parent(item); parent != 0; parent = Parent(parent)) ++level;
  return level;
}

const std::string& TaskTreeNodes::Text(HTREEITEM item) const {
  const Node* node = Find(item);
  return node ? node->text : kNoText;
}

// The node stays where it is among its siblings even if the new text would sort elsewhere.
void TaskTreeNodes::SetText(HTREEITEM item, std::string text) {
  if (!Exists(item)) return;
  nodes_.at(item).text = std::move(text);
  Changed();
}

int TaskTreeNodes::Image(HTREEITEM item) const {
  const Node* node = Find(item);
  if (node == nullptr) return 0;
  // The function is taken out of the node before it is called, so it runs once at most and later
  // calls return the stored image.
  if (node->findImage) node->image = std::exchange(node->findImage, nullptr)();
  return node->image;
}

bool TaskTreeNodes::HasButton(HTREEITEM item) const {
  const Node* node = Find(item);
  return node && node->hasButton;
}

void TaskTreeNodes::SetHasButton(HTREEITEM item, bool hasButton) {
  if (!Exists(item)) return;
  nodes_.at(item).hasButton = hasButton;
  Changed();
}

bool TaskTreeNodes::IsExpanded(HTREEITEM item) const {
  const Node* node = Find(item);
  return node && node->expanded;
}

void TaskTreeNodes::SetExpanded(HTREEITEM item, bool expanded) {
  if (!Exists(item)) return;
  nodes_.at(item).expanded = expanded;
  Changed();
}

const std::shared_ptr<CCatalogItem>& TaskTreeNodes::Record(HTREEITEM item) const {
  const Node* node = Find(item);
  return node ? node->record : kNoRecord;
}

void TaskTreeNodes::Changed() const {
  if (onChange_) onChange_();
}

}  // namespace harrowg9
