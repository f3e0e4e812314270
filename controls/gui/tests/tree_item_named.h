#pragma once
// Finding a node of a tree control by its text, depth first, for tests that click or select it.
#include <wx/treectrl.h>

namespace harrowg9 {

// The first node below `from` (the root when not given) with that text; not ok when none.
inline wxTreeItemId ItemNamed(wxTreeCtrl& tree, const wxString& text, wxTreeItemId from = {}) {
  if (!from.IsOk()) from = tree.GetRootItem();
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree.GetFirstChild(from, cookie); child.IsOk(); child = tree.GetNextChild(from, cookie)) {
    if (tree.GetItemText(child) == text) return child;
    if (const wxTreeItemId found = ItemNamed(tree, text, child); found.IsOk()) return found;
  }
  return {};
}

}  // namespace harrowg9
