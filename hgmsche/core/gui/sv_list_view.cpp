/*
 * Turns keys, clicks, row drags and Edit commands on the task list into changes of the current
 * script's tasks. Keys, double clicks and commands meet in Run, which acts only when CanRun allows
 * it, so the handlers behind it can count on a usable selection. Tasks are inserted, removed and
 * moved through the document, and no handler here adds or deletes a row for them. Adding and
 * editing pass through a modal dialog and mark the document modified only when it ends with OK.
 */
#include "hgmsche/core/gui/sv_list_view.h"

#include <wx/menu.h>
#include <wx/toplevel.h>

#include "common/resource_strings.h"
#include "hgmsche/core/gui/schedule_clipboard.h"
#include "hgmsche/core/gui/schd_prop_dlg.h"
#include "hgmsche/core/gui/schedule_menus.h"
#include "hgmsche/core/record_archive.h"
#include "hgmsche/core/scheduler_messages.h"
#include "platform/gui/window_binding.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"

namespace hgmsche {

namespace {

constexpr platform::UINT kAddTaskCaption = 137;
constexpr platform::UINT kAddTaskMenuText = 65335;

struct Column {
  platform::UINT header;  // 0: none
  int width;
};
constexpr Column kColumns[] = {{0, 20}, {132, 265}, {133, 200}, {134, 200}};
// Key n belongs to column n + 1: column 0 has neither a header nor a stored width.
constexpr const char* kColumnKeys[] = {"Col1", "Col2", "Col3"};

}  // namespace

CSvListView::CSvListView(wxWindow* parent, CSvDoc& document)
    : document_(document), list_(new CSchdList(parent, MenuId(IDC_SCHED_TASK_LIST))) {
  for (const Column& layout : kColumns)
    list_->AppendColumn(layout.header ? LoadResString(layout.header) : std::string(), layout.width);
  for (int column = 1; column <= 3; ++column) {
    // The default -1 stands for "nothing stored" and leaves the width from kColumns; a stored 0 is
    // a real width and is applied.
    const int width = static_cast<int>(platform::GetProfileInt("List", kColumnKeys[column - 1], -1));
    if (width >= 0) list_->SetColumnWidth(column, width);
  }
  list_->Bind(wxEVT_KEY_DOWN, &CSvListView::OnKeyDown, this);
  list_->Bind(wxEVT_RIGHT_UP, &CSvListView::OnRightClick, this);
  list_->Bind(wxEVT_LEFT_DCLICK, &CSvListView::OnDoubleClick, this);
  // The list tells its parent that a row was dragged elsewhere; the task follows it.
  platform::SetWindowMessageHandler(parent, WM_SCHED_TASK_MOVED, [this](platform::WPARAM source, platform::LPARAM drop) {
    if (document_.MoveTask(static_cast<int>(source), static_cast<int>(drop))) document_.SetModifiedFlag();
    return 0;
  });
}

void CSvListView::ClearTaskList() { list_->DeleteAllRows(); }

void CSvListView::AddTaskRow(const std::string& text0, const std::string& text1, const std::string& text2,
                             int position) {
  // A position outside the list means the end: with 4 rows, -1 and 7 both give row 4, while 2
  // stays 2. The row is worked out once, before the first text goes in, so all three texts get the
  // same number.
  const int row = position < 0 || position > list_->GetItemCount() ? list_->GetItemCount() : position;
  list_->SetRowText(text0, row, 0);
  list_->SetRowText(text1, row, 1);
  list_->SetRowText(text2, row, 2);
}

void CSvListView::DeleteTaskRow(int position) { list_->DeleteRow(position); }

void CSvListView::SetTaskCell(int row, int column, const std::string& text) { list_->SetCellText(row, column, text); }

int CSvListView::SelectedRow() const { return list_->GetSelectedRow(); }

void CSvListView::SelectRow(int row) {
  // A row out of range is ignored, so selecting the first row of an empty list does nothing.
  if (row >= 0 && row < list_->GetItemCount()) list_->SelectRow(row);
}

bool CSvListView::CanRun(int command) const {
  // A running scheduler refuses every command, so tasks cannot be edited under it.
  if (document_.IsRunning()) return false;
  const int row = SelectedRow();
  switch (command) {
    case ID_SCHED_ADD:
      return document_.CurrentScript() != -1;
    case ID_SCHED_PROPERTIES:
    case ID_SCHED_REMOVE:
    case ID_SCHED_COPY:
    case ID_SCHED_CUT:
      return row != -1;
    case ID_SCHED_PASTE:
      return document_.CurrentScript() != -1 && ClipboardHolds(kTaskClipboardFormat);
    case ID_SCHED_MOVE_UP:
      return row > 0;
    case ID_SCHED_MOVE_DOWN:
      // The test for -1 is needed because -1 would pass the comparison. With 3 rows, rows 0 and 1
      // can move down and row 2 cannot.
      return row != -1 && row < list_->GetItemCount() - 1;
    default:
      return false;
  }
}

void CSvListView::Run(int command) {
  // Keys and double clicks arrive without any menu having been greyed first, so the check is made
  // here again.
  if (!CanRun(command)) return;
  switch (command) {
    case ID_SCHED_ADD:
      OnAddTask();
      // Returns past the flag at the end, because a cancelled dialog must leave the document
      // unmarked; OnAddTask sets the flag itself after OK. Properties does the same.
      return;
    case ID_SCHED_PROPERTIES:
      OnTaskProperties();
      return;
    case ID_SCHED_REMOVE:
      document_.RemoveTask(SelectedRow());
      break;
    case ID_SCHED_COPY:
      OnCopyTask();
      break;
    case ID_SCHED_CUT:
      // The copy has to come first, while the task is still there to be read.
      OnCopyTask();
      document_.RemoveTask(SelectedRow());
      break;
    case ID_SCHED_PASTE:
      OnPasteTask();
      break;
    case ID_SCHED_MOVE_UP:
      MoveTask(-1);
      break;
    case ID_SCHED_MOVE_DOWN:
      MoveTask(1);
      break;
    default:
      return;
  }
  document_.SetModifiedFlag();
}

void CSvListView::OnCopyTask() {
  ArchiveWriter archive;
  document_.GetTask(SelectedRow())->Serialize(archive);
  PutClipboardBytes(kTaskClipboardFormat, archive.Bytes());
}

void CSvListView::OnPasteTask() {
  const auto bytes = GetClipboardBytes(kTaskClipboardFormat);
  if (!bytes) return;
  auto task = std::make_unique<CSvTask>();
  ArchiveReader archive(bytes->data(), bytes->size());
  // Bytes that do not read as a task are dropped together with the half-filled object; the
  // document sees only a complete one.
  if (task->Serialize(archive)) document_.InsertTask(std::move(task), -1);
}

// A copy goes in next to the neighbour and the task itself goes, as the rows do.
void CSvListView::MoveTask(int offset) {
  const int from = SelectedRow();
  const int to = from + offset;
  // Moving row 2 up puts the copy at 1 and pushes the original to 3, which is then removed. Moving
  // row 2 down puts the copy at 4, and removing the original at 2 lets the copy slide to 3.
  document_.InsertTask(std::make_unique<CSvTask>(*document_.GetTask(from)), offset < 0 ? to : to + 1);
  document_.RemoveTask(offset < 0 ? from + 1 : from);
  SelectRow(to);
}

void CSvListView::OnKeyDown(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_NUMPAD_SUBTRACT:
      Run(ID_SCHED_REMOVE);
      return;
    case WXK_NUMPAD_ADD:
      // With Control held the key does nothing, and it is not passed on to the list either.
      if (!event.ControlDown()) Run(ID_SCHED_ADD);
      return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      Run(ID_SCHED_PROPERTIES);
      return;
    default:
      // Keys not handled here must be skipped, or the list would lose its own handling of them,
      // such as the arrow keys.
      event.Skip();
  }
}

void CSvListView::OnRightClick(wxMouseEvent& event) {
  if (list_->HitTest(event.GetPosition()) == -1) return;
  std::unique_ptr<wxMenu> menu = MakeEditMenu(kAddTaskMenuText);
  list_->PopupMenu(menu.get());
}

void CSvListView::OnDoubleClick(wxMouseEvent& event) {
  if (list_->HitTest(event.GetPosition()) != -1) {
    Run(ID_SCHED_PROPERTIES);
    return;
  }
  // Off the rows, a selected task is still the one edited; a new task is offered only when nothing
  // is selected.
  Run(SelectedRow() != -1 ? ID_SCHED_PROPERTIES : ID_SCHED_ADD);
}

void CSvListView::OnAddTask() {
  auto task = std::make_unique<CSvTask>();
  CSchdPropDlg dialog(wxGetTopLevelParent(list_));
  // The dialog fills a task still owned here, so cancelling just destroys it and the document
  // never learns of it.
  dialog.m_pTask = task.get();
  dialog.m_strCaption = LoadResString(kAddTaskCaption);
  if (dialog.ShowModal() != platform::IDOK) return;
  document_.InsertTask(std::move(task), -1);
  document_.SetModifiedFlag();
}

void CSvListView::OnTaskProperties() {
  const int row = SelectedRow();
  CSchdPropDlg dialog(wxGetTopLevelParent(list_));
  // This is the document's own task, not a copy, so only the row's text is left to refresh after
  // OK.
  dialog.m_pTask = document_.GetTask(row);
  if (dialog.ShowModal() != platform::IDOK) return;
  document_.SetModifiedFlag();
  SetTaskCell(row, 1, dialog.m_pTask->description);
}

void CSvListView::SaveColumnWidths() const {
  // The constructor reads the same keys back, so both loops must cover the same columns.
  for (int column = 1; column <= 3; ++column)
    platform::WriteProfileInt("List", kColumnKeys[column - 1], list_->GetColumnWidth(column));
}

}  // namespace hgmsche
