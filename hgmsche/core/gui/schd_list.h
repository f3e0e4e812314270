#pragma once
// The task list's control: a grid-lined list whose first column shows a status mark ("0" a
// check, "1" a cross, anything else none) and whose rows the user reorders by dragging. A row
// dropped on a higher row takes its place, one dropped on a lower row lands just above it, one
// dropped below the rows goes to the end; the parent window is then sent WM_SCHED_TASK_MOVED
// (source row, drop row; the end as the row count before the move). Painting goes through the
// drawing layer onto the window's surface.
#include <string>
#include <vector>

#include <wx/cursor.h>
#include <wx/window.h>

#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

namespace hgmsche {

class CSchdHeader;

class CSchdList : public wxWindow {
 public:
  static constexpr int kMarkColumnEdge = 19;  // the grid line right of the status marks

  CSchdList(wxWindow* parent, wxWindowID id);

  CSchdHeader& Header() const { return *header_; }
  void AppendColumn(const std::string& title, int width);
  int GetColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);

  // Column 0 inserts a row at `row` (at the end when out of range) holding the text; another
  // column sets that cell of an existing row.
  void SetRowText(const std::string& text, int row, int column);
  // Sets a cell of an existing row, column 0 included.
  void SetCellText(int row, int column, const std::string& text);
  std::string GetRowText(int row, int column) const;
  int GetItemCount() const { return static_cast<int>(rows_.size()); }
  void DeleteRow(int row);
  void DeleteAllRows();

  // The selected row, -1 when none.
  int GetSelectedRow() const { return selected_; }
  // Selects the row and scrolls it into view; -1 clears the selection.
  void SelectRow(int row);
  // The row under a client point, -1 when none.
  int HitTest(const wxPoint& point) const;
  // A shown row's client rectangle; empty for a row scrolled away or missing.
  wxRect GetRowRect(int row) const;

  // The background, grid and visible rows, as the window shows them.
  void Paint(platform::HDC dc);

  // 0 when a drag of the row began, 1 when refused (no such row).
  int BeginDrag(int row);
  void DragTo(const wxPoint& point);
  void Drop(const wxPoint& point);
  bool IsDragging() const { return dragging_; }
  // While dragging: whether the point is over the list (the drag cursor, not "not allowed").
  bool IsOverList() const { return over_; }

 private:
  struct Row {
    std::vector<std::string> texts;
  };

  void PlaceHeader();
  int HeaderHeight() const;
  int VisibleRows() const;
  void UpdateScrollBar();
  void ScrollTo(int firstRow);
  void Repaint();
  // The row height from the font selected into the context, and the top of row 0 less one.
  void MeasureRows(platform::HDC dc);
  void EraseBackground(platform::HDC dc);
  void DrawRow(platform::HDC dc, int row);
  void MoveRow(int source, int drop);
  const wxCursor& DragCursor() const { return over_ ? dragCursor_ : noDropCursor_; }

  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnScroll(wxScrollWinEvent& event);

  CSchdHeader* header_;
  platform::HWND handle_ = 0;
  std::vector<Row> rows_;
  int selected_ = -1;
  int firstRow_ = 0;
  static constexpr int kLeastRowHeight = 14;
  int rowHeight_ = kLeastRowHeight;
  int rowZeroTop_ = 16;

  bool dragging_ = false;
  bool over_ = false;
  int sourceRow_ = -1;
  int dropRow_ = -1;
  int pressedRow_ = -1;
  wxPoint pressedAt_;
  wxCursor dragCursor_;
  wxCursor noDropCursor_;
};

}  // namespace hgmsche
