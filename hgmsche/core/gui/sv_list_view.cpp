#include "hgmsche/core/gui/sv_list_view.h"

#include <wx/dcmemory.h>
#include <wx/toplevel.h>

#include "common/resource_strings.h"
#include "hgmsche/core/gui/schedule_clipboard.h"
#include "hgmsche/core/gui/schd_prop_dlg.h"
#include "hgmsche/core/gui/schedule_menus.h"
#include "hgmsche/core/record_archive.h"
#include "hgmsche/core/scheduler_messages.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"

namespace hgmsche {

namespace {

constexpr platform::UINT kAddTaskCaption = 137;
constexpr platform::UINT kAddTaskMenuText = 65335;
constexpr int kMarkSize = 16;
constexpr int kCheckImage = 0;
constexpr int kCrossImage = 1;

struct Column {
  platform::UINT header;  // 0: none
  int width;
};
constexpr Column kColumns[] = {{0, 20}, {132, 265}, {133, 200}, {134, 200}};
constexpr const char* kColumnKeys[] = {"Col1", "Col2", "Col3"};

// The status marks: a green check for a task that completed, a red cross for one that failed.
wxBitmap DrawMark(bool check) {
  wxBitmap bitmap(kMarkSize, kMarkSize);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(check ? wxColour(0, 128, 0) : wxColour(192, 0, 0), 2));
    if (check) {
      dc.DrawLine(3, 8, 6, 12);
      dc.DrawLine(6, 12, 13, 3);
    } else {
      dc.DrawLine(4, 4, 12, 12);
      dc.DrawLine(12, 4, 4, 12);
    }
  }
  bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
  return bitmap;
}

int MarkImage(const std::string& text) {
  if (text == "0") return kCheckImage;
  if (text == "1") return kCrossImage;
  return -1;
}

}  // namespace

CSvListView::CSvListView(wxWindow* parent, CSvDoc& document)
    : document_(document),
      list_(new wxListCtrl(parent, MenuId(IDC_SCHED_TASK_LIST), wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL)) {
  auto* marks = new wxImageList(kMarkSize, kMarkSize, true, 2);
  marks->Add(DrawMark(true));
  marks->Add(DrawMark(false));
  list_->AssignImageList(marks, wxIMAGE_LIST_SMALL);
  for (std::size_t column = 0; column < std::size(kColumns); ++column) {
    const Column& layout = kColumns[column];
    list_->InsertColumn(static_cast<long>(column), layout.header ? wxString::FromUTF8(LoadResString(layout.header)) : wxString(),
                        wxLIST_FORMAT_LEFT, layout.width);
  }
  for (int column = 1; column <= 3; ++column) {
    const int width = static_cast<int>(platform::GetProfileInt("List", kColumnKeys[column - 1], -1));
    if (width >= 0) list_->SetColumnWidth(column, width);
  }
  list_->Bind(wxEVT_KEY_DOWN, &CSvListView::OnKeyDown, this);
  list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CSvListView::OnRightClick, this);
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { Run(ID_SCHED_PROPERTIES); });
  // The rows lie in the list's inner window (the child that is not the column header), which
  // alone sees a double click on empty space.
  for (wxWindow* child : list_->GetChildren())
    if (static_cast<const void*>(child) != static_cast<const void*>(list_->m_headerWin))
      child->Bind(wxEVT_LEFT_DCLICK, &CSvListView::OnDoubleClick, this);
  // The status mark's column keeps its width.
  list_->Bind(wxEVT_LIST_COL_BEGIN_DRAG, [](wxListEvent& event) {
    if (event.GetColumn() == 0) event.Veto();
  });
}

void CSvListView::ClearTaskList() { list_->DeleteAllItems(); }

void CSvListView::AddTaskRow(const std::string& text0, const std::string& text1, const std::string& text2,
                             int position) {
  const long row = position < 0 || position > list_->GetItemCount() ? list_->GetItemCount() : position;
  list_->InsertItem(row, wxString(), MarkImage(text0));
  list_->SetItem(row, 1, wxString::FromUTF8(text1));
  list_->SetItem(row, 2, wxString::FromUTF8(text2));
}

void CSvListView::DeleteTaskRow(int position) {
  if (position >= 0 && position < list_->GetItemCount()) list_->DeleteItem(position);
}

void CSvListView::SetTaskCell(int row, int column, const std::string& text) {
  if (row < 0 || row >= list_->GetItemCount()) return;
  if (column == 0) {
    list_->SetItemImage(row, MarkImage(text));
  } else {
    list_->SetItem(row, column, wxString::FromUTF8(text));
  }
}

int CSvListView::SelectedRow() const {
  return static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CSvListView::SelectRow(int row) {
  if (row < 0 || row >= list_->GetItemCount()) return;
  list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  list_->EnsureVisible(row);
}

bool CSvListView::CanRun(int command) const {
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
      return row != -1 && row < list_->GetItemCount() - 1;
    default:
      return false;
  }
}

void CSvListView::Run(int command) {
  if (!CanRun(command)) return;
  switch (command) {
    case ID_SCHED_ADD:
      OnAddTask();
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
  if (task->Serialize(archive)) document_.InsertTask(std::move(task), -1);
}

// A copy goes in next to the neighbour and the task itself goes, as the rows do.
void CSvListView::MoveTask(int offset) {
  const int from = SelectedRow();
  const int to = from + offset;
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
      if (!event.ControlDown()) Run(ID_SCHED_ADD);
      return;
    default:
      event.Skip();
  }
}

void CSvListView::OnRightClick(wxListEvent& event) {
  SelectRow(static_cast<int>(event.GetIndex()));
  list_->SetFocus();
  std::unique_ptr<wxMenu> menu = MakeEditMenu(kAddTaskMenuText);
  list_->PopupMenu(menu.get());
}

void CSvListView::OnDoubleClick(wxMouseEvent& event) {
  int flags = 0;
  if (list_->HitTest(event.GetPosition(), flags) != wxNOT_FOUND) {
    event.Skip();  // a row: the list activates it
    return;
  }
  Run(SelectedRow() != -1 ? ID_SCHED_PROPERTIES : ID_SCHED_ADD);
}

void CSvListView::OnAddTask() {
  auto task = std::make_unique<CSvTask>();
  CSchdPropDlg dialog(wxGetTopLevelParent(list_));
  dialog.m_pTask = task.get();
  dialog.m_strCaption = LoadResString(kAddTaskCaption);
  if (dialog.ShowModal() != platform::IDOK) return;
  document_.InsertTask(std::move(task), -1);
  document_.SetModifiedFlag();
}

void CSvListView::OnTaskProperties() {
  const int row = SelectedRow();
  CSchdPropDlg dialog(wxGetTopLevelParent(list_));
  dialog.m_pTask = document_.GetTask(row);
  if (dialog.ShowModal() != platform::IDOK) return;
  document_.SetModifiedFlag();
  SetTaskCell(row, 1, dialog.m_pTask->description);
}

void CSvListView::SaveColumnWidths() const {
  for (int column = 1; column <= 3; ++column)
    platform::WriteProfileInt("List", kColumnKeys[column - 1], list_->GetColumnWidth(column));
}

}  // namespace hgmsche
