#pragma once
// The nodes of the task tree without a window: each has a text, an image, an expand button and a
// record, and the children of a node stay sorted by text as they are inserted (letter case
// ignored). The window that shows the tree reads them; the tree's logic changes them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/tasks/catalog_item.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

using platform::HTREEITEM;

class TaskTreeNodes {
 public:
  // Told of every node as it goes, children before their parent.
  using DeleteHandler = std::function<void(HTREEITEM item, const std::shared_ptr<CCatalogItem>& record)>;
  explicit TaskTreeNodes(DeleteHandler onDelete) : onDelete_(std::move(onDelete)) {}

  // A new node under `parent` (0: at the root), after the siblings whose texts sort before or
  // equal to its own.
  HTREEITEM Insert(HTREEITEM parent, std::string text, int image, std::shared_ptr<CCatalogItem> record);
  // The same with an image found when first asked for: a run without windows never asks, so
  // it does not read what the image is made from.
  HTREEITEM Insert(HTREEITEM parent, std::string text, std::function<int()> findImage,
                   std::shared_ptr<CCatalogItem> record);
  // The node and everything below it.
  void Delete(HTREEITEM item);
  void DeleteAll();

  bool Exists(HTREEITEM item) const { return nodes_.count(item) != 0; }
  HTREEITEM Parent(HTREEITEM item) const;
  // The children of `parent` (0: the top level), in order.
  const std::vector<HTREEITEM>& Children(HTREEITEM parent) const;
  HTREEITEM NextSibling(HTREEITEM item) const;
  HTREEITEM PreviousSibling(HTREEITEM item) const;
  // The top-level node above the item, or the item itself; 0 for 0.
  HTREEITEM TopLevel(HTREEITEM item) const;
  // Depth below the top level: 0 for a task.
  int Level(HTREEITEM item) const;

  const std::string& Text(HTREEITEM item) const;
  // Changes the text in place (siblings are not sorted again).
  void SetText(HTREEITEM item, std::string text);
  int Image(HTREEITEM item) const;
  bool HasButton(HTREEITEM item) const;
  void SetHasButton(HTREEITEM item, bool hasButton);
  bool IsExpanded(HTREEITEM item) const;
  void SetExpanded(HTREEITEM item, bool expanded);
  const std::shared_ptr<CCatalogItem>& Record(HTREEITEM item) const;

  HTREEITEM Selection() const { return selection_; }
  void SetSelection(HTREEITEM item) {
    selection_ = Exists(item) ? item : 0;
    Changed();
  }

  // Told after every change of the nodes or the selection (the window then shows them again).
  void SetChangeHandler(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  struct Node {
    HTREEITEM parent = 0;
    std::string text;
    mutable int image = 0;
    mutable std::function<int()> findImage;
    bool hasButton = false;
    bool expanded = false;
    std::shared_ptr<CCatalogItem> record;
    std::vector<HTREEITEM> children;
  };
  const Node* Find(HTREEITEM item) const;
  std::vector<HTREEITEM>& ChildrenOf(HTREEITEM parent);
  void DeleteBelow(HTREEITEM item);
  void Changed() const;

  DeleteHandler onDelete_;
  std::function<void()> onChange_;
  std::map<HTREEITEM, Node> nodes_;
  std::vector<HTREEITEM> topLevel_;
  HTREEITEM nextItem_ = 1;
  HTREEITEM selection_ = 0;
};

}  // namespace harrowg9
