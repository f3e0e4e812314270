/*
 * Keeps the columns in columns_, which wxHeaderCtrl reads through GetColumn. Mouse handlers hold
 * back events near the first divider by not skipping them, and resize events store the new width
 * before calling repaintList_, so that the list draws with it.
 */
#include "hgmsche/core/gui/schd_header.h"

#include <cstdlib>

namespace hgmsche {

CSchdHeader::CSchdHeader(wxWindow* parent, std::function<void()> repaintList)
    : wxHeaderCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0), repaintList_(std::move(repaintList)) {
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    if (!NearFixedDivider(event.GetX())) event.Skip();
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    // A held button means a resize may be under way, so the motion is passed on even near the
    // fixed divider.
    if (event.LeftIsDown()) {
      repaintList_();
    } else if (NearFixedDivider(event.GetX())) {
      SetCursor(wxNullCursor);
      return;
    }
    event.Skip();
  });
  Bind(wxEVT_HEADER_BEGIN_RESIZE, [](wxHeaderCtrlEvent& event) {
    if (event.GetColumn() == 0) event.Veto();
  });
  Bind(wxEVT_HEADER_RESIZING, &CSchdHeader::OnResizing, this);
  Bind(wxEVT_HEADER_END_RESIZE, &CSchdHeader::OnResizing, this);
  // No automatic column sizing.
  Bind(wxEVT_HEADER_DCLICK, [](wxHeaderCtrlEvent&) {});
  Bind(wxEVT_HEADER_SEPARATOR_DCLICK, [](wxHeaderCtrlEvent&) {});
}

void CSchdHeader::AppendColumn(const std::string& title, int width) {
  // The first column is never resizable, wherever the mouse is.
  const int flags = columns_.empty() ? 0 : wxCOL_RESIZABLE;
  columns_.emplace_back(wxString::FromUTF8(title), width, wxALIGN_LEFT, flags);
  // The control asks GetColumn for indexes below this count, so the column is stored first.
  SetColumnCount(static_cast<unsigned int>(columns_.size()));
}

int CSchdHeader::ColumnWidth(int column) const {
  if (column < 0 || column >= ColumnCount()) return 0;
  return columns_[static_cast<std::size_t>(column)].GetWidth();
}

void CSchdHeader::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= ColumnCount()) return;
  columns_[static_cast<std::size_t>(column)].SetWidth(width);
  // Makes the control read the changed width again.
  UpdateColumn(static_cast<unsigned int>(column));
}

bool CSchdHeader::NearFixedDivider(int x) const {
  // A first column 20 wide blocks x from 10 to 30, both included.
  return !columns_.empty() && std::abs(x - ColumnWidth(0)) <= kFixedDividerReach;
}

// Not range-checked: idx must be below the column count.
const wxHeaderColumn& CSchdHeader::GetColumn(unsigned int idx) const { return columns_[idx]; }

void CSchdHeader::OnResizing(wxHeaderCtrlEvent& event) {
  if (event.GetColumn() == 0) return;
  SetColumnWidth(event.GetColumn(), event.GetWidth());
  repaintList_();
}

}  // namespace hgmsche
