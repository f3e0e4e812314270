/*
 * Shows the scripts as items under one root and turns clicks, Enter and Edit commands into changes
 * of the script list. Commands pass through Run and CanRun to a handler that changes the document
 * and then the tree, which must keep the same order because items are found by position alone. The
 * selected index counts from 1 while document positions count from 0, hence the "- 1" in the
 * handlers. While selecting_ is set, selection events are not passed to the document, so code that
 * changes the selection under it must tell the document itself where that matters.
 */
#include "hgmsche/core/gui/sv_tree_view.h"

#include <wx/toplevel.h>

#include "common/resource_strings.h"
#include "hgmsche/core/gui/schedule_clipboard.h"
#include "hgmsche/core/gui/schedule_menus.h"
#include "hgmsche/core/gui/sv_schd_dlg.h"
#include "hgmsche/core/record_archive.h"
#include "hgmsche/core/scheduler_messages.h"
#include "platform/ui/message_box.h"

namespace hgmsche {

namespace {

constexpr platform::UINT kAddScriptCaption = 136;
constexpr platform::UINT kAddScriptMenuText = 65336;

// Lets the code select items without the selection reaching the document.
class SelectingScope {
 public:
  // The earlier value is remembered rather than assuming false, so an inner scope that ends does
  // not switch off an outer one.
  explicit SelectingScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~SelectingScope() { flag_ = previous_; }
  SelectingScope(const SelectingScope&) = delete;
  SelectingScope& operator=(const SelectingScope&) = delete;

 private:
  // Held by reference, so the flag must outlive the scope.
  bool& flag_;
  bool previous_;
};

}  // namespace

CSvTreeView::CSvTreeView(wxWindow* parent, CSvDoc& document)
    : document_(document),
      tree_(new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE)) {
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, &CSvTreeView::OnSelectionChanged, this);
  tree_->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &CSvTreeView::OnRightClick, this);
  tree_->Bind(wxEVT_LEFT_DCLICK, &CSvTreeView::OnDoubleClick, this);
  tree_->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CSvTreeView::OnItemActivated, this);
}

void CSvTreeView::ClearScriptTree() {
  // Deleting items can change the selection and send events for it; the scope keeps those from
  // choosing a script in the document.
  const SelectingScope scope(selecting_);
  tree_->DeleteAllItems();
  document_.SetModifiedFlag();
}

// The unnamed position is not used: a script item goes in as the last child of the root. The first
// item of an empty tree becomes the root even without topLevel, and since a wxTreeCtrl holds one
// root, topLevel is meant for an empty tree.
void CSvTreeView::InsertScriptItem(const std::string& text, int, bool topLevel) {
  const SelectingScope scope(selecting_);
  const wxString label = wxString::FromUTF8(text);
  const wxTreeItemId item = topLevel || !tree_->GetRootItem().IsOk() ? tree_->AddRoot(label)
                                                                       : tree_->AppendItem(tree_->GetRootItem(), label);
  tree_->SelectItem(item);
}

void CSvTreeView::ExpandScriptRoot() {
  if (tree_->GetRootItem().IsOk()) tree_->Expand(tree_->GetRootItem());
}

// Walks the root's children from the first: position 2 takes GetFirstChild and two steps of
// GetNextChild. A missing root, a negative position or one past the end gives an item that is not
// IsOk, which callers must test.
wxTreeItemId CSvTreeView::ScriptItem(int position) const {
  const wxTreeItemId root = tree_->GetRootItem();
  if (!root.IsOk() || position < 0) return {};
  wxTreeItemIdValue cookie;
  wxTreeItemId item = tree_->GetFirstChild(root, cookie);
  for (int n = 0; item.IsOk() && n < position; ++n) item = tree_->GetNextChild(root, cookie);
  return item;
}

// Moves only the tree's selection and leaves the document's current script alone. A position
// without an item, such as -1, is ignored.
void CSvTreeView::SelectScriptItem(int position) {
  const wxTreeItemId item = ScriptItem(position);
  if (!item.IsOk()) return;
  const SelectingScope scope(selecting_);
  tree_->SelectItem(item);
  tree_->EnsureVisible(item);
}

void CSvTreeView::SetScriptItemText(int position, const std::string& text) {
  const wxTreeItemId item = ScriptItem(position);
  if (item.IsOk()) tree_->SetItemText(item, wxString::FromUTF8(text));
}

void CSvTreeView::DeleteScriptItem(int position) {
  const wxTreeItemId item = ScriptItem(position);
  if (!item.IsOk()) return;
  // Removing the selected item can make the control select another, which must not reach the
  // document as a choice by the user.
  const SelectingScope scope(selecting_);
  tree_->Delete(item);
}

// Gives 1 for the first script, so the third gives 3 and has document position 2. The root and an
// empty selection both give -1.
int CSvTreeView::GetSelectedScriptIndex() const {
  const wxTreeItemId selected = tree_->GetSelection();
  const wxTreeItemId root = tree_->GetRootItem();
  if (!selected.IsOk() || !root.IsOk() || selected == root) return -1;
  wxTreeItemIdValue cookie;
  int k = 1;
  for (wxTreeItemId item = tree_->GetFirstChild(root, cookie); item.IsOk(); item = tree_->GetNextChild(root, cookie), ++k)
    if (item == selected) return k;
  return -1;
}

bool CSvTreeView::CanRun(int command) const {
  if (document_.IsRunning()) return false;
  const int k = GetSelectedScriptIndex();
  switch (command) {
    case ID_SCHED_ADD:
      return true;
    case ID_SCHED_PROPERTIES:
    case ID_SCHED_REMOVE:
    case ID_SCHED_COPY:
    case ID_SCHED_CUT:
      return k != -1;
    case ID_SCHED_PASTE:
      // Pasting needs no selected script, as the new one goes in at the end.
      return ClipboardHolds(kScriptClipboardFormat);
    case ID_SCHED_MOVE_UP:
      return k >= 2;
    case ID_SCHED_MOVE_DOWN:
      // With 4 scripts, 1 to 3 can move down and 4 cannot; moving up starts at 2.
      return k >= 1 && k < document_.ScriptCount();
    default:
      return false;
  }
}

void CSvTreeView::Run(int command) {
  // Handlers subtract 1 from the selected index and use the script without testing it, so they
  // depend on this check.
  if (!CanRun(command)) return;
  switch (command) {
    case ID_SCHED_ADD:
      OnAddScript();
      break;
    case ID_SCHED_PROPERTIES:
      OnScriptProperties();
      break;
    case ID_SCHED_REMOVE:
      OnRemoveScript();
      break;
    case ID_SCHED_COPY:
      OnCopyScript();
      break;
    case ID_SCHED_CUT:
      OnCutScript();
      break;
    case ID_SCHED_PASTE:
      OnPasteScript();
      break;
    case ID_SCHED_MOVE_UP:
      MoveScript(-1);
      break;
    case ID_SCHED_MOVE_DOWN:
      MoveScript(1);
      break;
    default:
      break;
  }
}

void CSvTreeView::OnSelectionChanged(wxTreeEvent&) {
  if (selecting_) return;
  const int k = GetSelectedScriptIndex();
  // Selecting the root leaves the document's current script as it was.
  if (k != -1) document_.SelectScript(k - 1);
}

void CSvTreeView::OnRightClick(wxTreeEvent& event) {
  // The selection is made without a SelectingScope, so the document follows and the menu acts on
  // the item under the pointer. A click that hits no item keeps the old selection.
  if (event.GetItem().IsOk()) tree_->SelectItem(event.GetItem());
  tree_->SetFocus();
  std::unique_ptr<wxMenu> menu = MakeEditMenu(kAddScriptMenuText);
  tree_->PopupMenu(menu.get());
}

// On a script's icon or label the double click edits that script; anywhere else (empty space, the
// root, the lines and buttons) it adds one.
void CSvTreeView::OnDoubleClick(wxMouseEvent& event) {
  int flags = 0;
  // HitTest can name an item for its button or the space beside it too, so the flags decide
  // whether the script itself was hit.
  const wxTreeItemId item = tree_->HitTest(event.GetPosition(), flags);
  const bool onScript = item.IsOk() && item != tree_->GetRootItem() &&
                        (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL |
                                  wxTREE_HITTEST_ONITEMSTATEICON)) != 0;
  if (onScript) {
    tree_->SelectItem(item);
    Run(ID_SCHED_PROPERTIES);
  } else {
    Run(ID_SCHED_ADD);
  }
}

// Enter on a script edits it; on the root it adds one.
void CSvTreeView::OnItemActivated(wxTreeEvent&) {
  Run(GetSelectedScriptIndex() != -1 ? ID_SCHED_PROPERTIES : ID_SCHED_ADD);
}

void CSvTreeView::OnAddScript() {
  auto script = std::make_unique<CSvScript>();
  CSvSchdDlg dialog(wxGetTopLevelParent(tree_));
  dialog.m_pScript = script.get();
  dialog.m_bAddMode = true;
  dialog.m_strCaption = LoadResString(kAddScriptCaption);
  if (dialog.ShowModal() != platform::IDOK) return;
  script->lastRun = NeverTime();
  // The label is built before the move, which leaves the pointer null.
  const std::string text = script->creator + script->description;
  document_.InsertScript(std::move(script), -1);
  InsertScriptItem(text, 1, false);
  // InsertScriptItem selected the new item without telling the document, so the document is told
  // here. The script is the last one, matching the item added at the end.
  document_.SelectScript(document_.ScriptCount() - 1);
  document_.SetModifiedFlag();
}

void CSvTreeView::OnScriptProperties() {
  const int position = GetSelectedScriptIndex() - 1;
  // The dialog works on the document's own script, so after OK only the label is left to update.
  CSvScript* script = document_.GetScript(position);
  CSvSchdDlg dialog(wxGetTopLevelParent(tree_));
  dialog.m_pScript = script;
  if (dialog.ShowModal() != platform::IDOK) return;
  document_.SetModifiedFlag();
  // The label stays the one every script item has, so a script of the main program keeps its key.
  SetScriptItemText(position, script->creator + script->description);
}

void CSvTreeView::OnRemoveScript() {
  // The position is read once, up front, because the selection may change as soon as the item is
  // deleted.
  const int position = GetSelectedScriptIndex() - 1;
  document_.RemoveScript(position);
  DeleteScriptItem(position);
  // The document decides which script is current after the removal and the tree follows it; with
  // none left to select, nothing happens.
  SelectScriptItem(document_.CurrentScript());
  document_.SetModifiedFlag();
}

void CSvTreeView::OnCopyScript() {
  ArchiveWriter archive;
  document_.GetScript(GetSelectedScriptIndex() - 1)->Serialize(archive);
  PutClipboardBytes(kScriptClipboardFormat, archive.Bytes());
  cut_ = false;
  document_.SetModifiedFlag();
}

void CSvTreeView::OnCutScript() {
  cut_ = true;
  // Copying comes first, since the removal takes away the script that is to be read.
  OnCopyScript();
  OnRemoveScript();
}

void CSvTreeView::OnPasteScript() {
  if (const auto bytes = GetClipboardBytes(kScriptClipboardFormat)) {
    auto script = std::make_unique<CSvScript>();
    ArchiveReader archive(bytes->data(), bytes->size());
    // Bytes that do not read as a script are dropped, and neither the document nor the tree gets a
    // new entry.
    if (script->Serialize(archive)) {
      const std::string text = script->creator + script->description;
      document_.InsertScript(std::move(script), -1);
      InsertScriptItem(text, 1, false);
      document_.SelectScript(document_.ScriptCount() - 1);
    }
  }
  document_.SetModifiedFlag();
}

// A copy of the script goes in next to its neighbour and the script itself goes, so the tree and
// the document change in one step by position.
void CSvTreeView::MoveScript(int offset) {
  const int from = GetSelectedScriptIndex() - 1;
  const int to = from + offset;
  auto copy = std::make_unique<CSvScript>(*document_.GetScript(from));
  // Moving position 3 up puts the copy at 2 and pushes the original to 4, which is removed. Moving
  // 1 down puts the copy at 3, and removing the original at 1 brings the copy to 2.
  document_.InsertScript(std::move(copy), offset < 0 ? to : to + 1);
  document_.RemoveScript(offset < 0 ? from + 1 : from);
  // The tree items stay where they are. Just these two positions hold a different script now, so
  // writing their labels anew is enough.
  for (const int position : {from, to}) {
    const CSvScript& script = *document_.GetScript(position);
    SetScriptItemText(position, script.creator + script.description);
  }
  SelectScriptItem(to);
  // SelectScriptItem does not inform the document, so the current script is set here as well.
  document_.SelectScript(to);
  document_.SetModifiedFlag();
}

}  // namespace hgmsche
