#pragma once
// The file list's window: in details mode a header that can reorder and resize its columns and
// show sort marks (the generic header control, its sort arrows standing for the marks) over a
// virtual list whose cells the model supplies; in the icon, small-icon and list modes a plain
// list of the rows' names and icons, as the toolkit's virtual list only lays out reports. Clicks,
// double clicks, keys, the context menu and header changes go back to the model, which tells
// the window when to show its state again.
#include <wx/panel.h>

#include <string>
#include <vector>

#include "harrowg9/views/list_view.h"

class wxHeaderCtrlSimple;
class wxHeaderCtrlEvent;
class wxListCtrl;
class wxListEvent;

namespace harrowg9 {

class ListRowsCtrl;
class ListIconsCtrl;

class CListViewWindow : public wxPanel {
 public:
  CListViewWindow(wxWindow* parent, CharrowgleamListView& model);
  ~CListViewWindow() override;

  wxHeaderCtrlSimple* Header() const { return header_; }
  // The list the rows show in now: the report in details mode, else the icon list.
  wxWindow* Rows() const;
  // The header rectangle of a model column in this window's client coordinates.
  wxRect HeaderRect(int column) const;
  // The rectangle of a row's cell of a model column, in this window's client coordinates.
  wxRect CellRect(int row, int column) const;

 private:
  void ShowModel();
  void ShowIcons();
  wxListCtrl* ShownList() const;
  void BindListEvents(wxListCtrl* list);
  // Widths are kept as designed for the classic 6-pixel dialog font and shown in ours; a task's
  // options fit the pane in the columns the user has not sized.
  int ShownWidth(int column) const;
  int StoredWidth(int column) const;
  bool FitsColumnsToPane() const;
  void PushSelection();
  // The header follows the rows' horizontal scrolling.
  void FollowScrolling();
  void OnHeaderClick(wxHeaderCtrlEvent& event);
  void OnHeaderResize(wxHeaderCtrlEvent& event);
  void OnHeaderReorder(wxHeaderCtrlEvent& event);
  void OnSelectionChanged(wxListEvent& event);
  void OnRowClick(wxMouseEvent& event);
  // A name cut off by its column shows whole in a tip while the pointer rests on it.
  void OnRowsMotion(wxMouseEvent& event);
  std::string CutOffNameAt(wxPoint point) const;
  void OnActivated(wxListEvent& event);
  void OnListKey(wxKeyEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void TrackMenu(int menu, bool previewEnabled, platform::POINT point);

  CharrowgleamListView& model_;
  wxHeaderCtrlSimple* header_;
  ListRowsCtrl* rows_;
  ListIconsCtrl* icons_;
  bool showing_ = false;
  double widthScale_ = 1.0;
  int headerScroll_ = 0;
};

}  // namespace harrowg9
