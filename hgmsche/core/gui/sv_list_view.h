#pragma once
// The task list, the frame's right pane: the current script's tasks with their status mark,
// Description, Status and the script's last start. While the scheduler is paused the Edit
// commands, the keypad's "+" and "-" and a double click (a row: its properties; elsewhere: a new
// task) edit the tasks, and dragging a row moves its task; column widths are kept in the profile.
#include <string>

#include "hgmsche/core/gui/schd_list.h"
#include "hgmsche/core/sv_doc.h"

namespace hgmsche {

class CSvListView {
 public:
  CSvListView(wxWindow* parent, CSvDoc& document);

  CSchdList* Control() const { return list_; }

  // The list half of ScheduleViews.
  void ClearTaskList();
  void AddTaskRow(const std::string& text0, const std::string& text1, const std::string& text2, int position);
  void DeleteTaskRow(int position);
  void SelectFirstTaskRow() { SelectRow(0); }
  // Column 0 takes the status mark: "0" a check, "1" a cross, anything else none.
  void SetTaskCell(int row, int column, const std::string& text);

  // The selected row, -1 when none.
  int SelectedRow() const;
  void SelectRow(int row);

  bool CanRun(int command) const;
  void Run(int command);

  // Stores the widths of columns 1-3 as "List" "Col1" .. "Col3".
  void SaveColumnWidths() const;

 private:
  void OnKeyDown(wxKeyEvent& event);
  void OnRightClick(wxMouseEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
  void OnAddTask();
  void OnTaskProperties();
  void OnCopyTask();
  void OnPasteTask();
  void MoveTask(int offset);

  CSvDoc& document_;
  CSchdList* list_;
};

}  // namespace hgmsche
