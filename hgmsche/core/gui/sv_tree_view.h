#pragma once
// The script tree, the frame's left pane: the root "Scripts" and one item per script in document
// order (Creator followed by Description). Choosing an item makes its script the current one;
// while the scheduler is paused the Edit commands add, edit, remove, cut, copy, paste and move
// scripts, and a double click edits the script under it or adds one.
#include <string>

#include <wx/treectrl.h>

#include "hgmsche/core/sv_doc.h"

namespace hgmsche {

class CSvTreeView {
 public:
  CSvTreeView(wxWindow* parent, CSvDoc& document);

  wxTreeCtrl* Control() const { return tree_; }

  // The tree half of ScheduleViews; positions are the scripts' positions in the document.
  void ClearScriptTree();
  void InsertScriptItem(const std::string& text, int image, bool topLevel);
  void ExpandScriptRoot();
  void SelectFirstScriptItem() { SelectScriptItem(0); }
  void SelectScriptItem(int position);
  void SetScriptItemText(int position, const std::string& text);
  void DeleteScriptItem(int position);

  // The 1-based position of the selected script among the root's children; -1 when none is
  // selected or the root is.
  int GetSelectedScriptIndex() const;

  // Whether the Edit command (a designed id) applies now, and carrying it out.
  bool CanRun(int command) const;
  void Run(int command);

 private:
  wxTreeItemId ScriptItem(int position) const;
  void OnSelectionChanged(wxTreeEvent& event);
  void OnRightClick(wxTreeEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
  void OnItemActivated(wxTreeEvent& event);
  void OnAddScript();
  void OnScriptProperties();
  void OnRemoveScript();
  void OnCopyScript();
  void OnCutScript();
  void OnPasteScript();
  void MoveScript(int offset);

  CSvDoc& document_;
  wxTreeCtrl* tree_;
  // Selections the code makes are not the user's choice of a current script.
  bool selecting_ = false;
  bool cut_ = false;
};

}  // namespace hgmsche
