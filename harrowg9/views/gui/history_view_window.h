#pragma once
// The backup history page's window: a report list whose rows, images and headings the model
// supplies, in the model's column order. A heading click sorts and marks that heading, a right
// click or the menu key opens "Clear All" / "Refresh", Ctrl+P prints the list, and a dragged
// column edge becomes the model's width.
#include <wx/listctrl.h>

#include <array>

#include "harrowg9/views/history_view.h"

class wxImageList;

namespace harrowg9 {

class CHistoryViewWindow : public wxListCtrl {
 public:
  CHistoryViewWindow(wxWindow* parent, CHistoryView& model);
  ~CHistoryViewWindow() override;

 private:
  wxString OnGetItemText(long item, long column) const override;
  int OnGetItemImage(long item) const override;
  int OnGetItemColumnImage(long item, long column) const override;
  void ShowModel();
  void SizeColumnsToTexts();
  void ShowMenu(const wxPoint& screenPoint);
  int ModelColumn(long listColumn) const { return shown_[static_cast<std::size_t>(listColumn)]; }

  CHistoryView& model_;
  std::array<int, kHistoryColumnCount> shown_{};  // the model column at each list column
};

}  // namespace harrowg9
