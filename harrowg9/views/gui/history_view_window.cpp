#include "harrowg9/views/gui/history_view_window.h"

#include <algorithm>
#include <array>

#include <wx/menu.h>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/views/gui/task_tree_images.h"
#include "platform/gui/command_ids.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

// Where a keyboard-opened menu appears, from the client area's top-left corner.
constexpr int kHistoryMenuOffset = 5;
// A column sized to its texts: room beside the text, the image of the task column, the rows
// measured, and the share of the view's width one column may take.
constexpr int kColumnMargin = 16;
constexpr int kImageWidth = 20;
constexpr int kMeasuredRows = 500;
constexpr int kWidestShare = 3;

}  // namespace

CHistoryViewWindow::CHistoryViewWindow(wxWindow* parent, CHistoryView& model)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL), model_(model) {
  AssignImageList(MakeTaskTreeImages(), wxIMAGE_LIST_SMALL);
  shown_ = model_.ColumnOrder();
  for (int column = 0; column < kHistoryColumnCount; ++column) {
    const int designed = ModelColumn(column);
    InsertColumn(column, wxString::FromUTF8(model_.ColumnHeading(designed)), wxLIST_FORMAT_LEFT,
                 model_.ColumnWidths()[static_cast<std::size_t>(designed)]);
  }
  Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
    if (event.GetColumn() >= 0) model_.OnColumnClick(ModelColumn(event.GetColumn()));
  });
  Bind(wxEVT_LIST_COL_END_DRAG, [this](wxListEvent& event) {
    const int column = event.GetColumn();
    // The new width is there once the drag has been handled.
    CallAfter([this, column] {
      if (column >= 0 && column < GetColumnCount()) model_.SetColumnWidth(ModelColumn(column), GetColumnWidth(column));
    });
  });
  Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
    event.Skip();
    model_.OnRowChosen(static_cast<int>(event.GetIndex()));
  });
  Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent& event) { ShowMenu(ClientToScreen(event.GetPoint())); });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    wxPoint at = event.GetPosition();
    if (at == wxDefaultPosition) at = ClientToScreen(wxPoint(kHistoryMenuOffset, kHistoryMenuOffset));
    ShowMenu(at);
  });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'P') {
      model_.OnCommand(ID_FILE_PRINT_DIRECT);
      return;
    }
    event.Skip();
  });
  // The view takes its width when its page is shown: the texts' columns follow it.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    SizeColumnsToTexts();
  });
  model_.SetChangeObserver([this] { ShowModel(); });
  model_.SetMenuTracker([this](platform::POINT point) {
    wxMenu menu;
    menu.Append(platform::WxIdFromDesigned(static_cast<int>(ID_CLEAR_HISTORY)), "&Clear All");
    menu.Append(platform::WxIdFromDesigned(static_cast<int>(ID_VIEW_REFRESH)), "&Refresh");
    const int chosen = GetPopupMenuSelectionFromUser(menu, ScreenToClient(wxPoint(point.x, point.y)));
    if (chosen != wxID_NONE)
      platform::PostMessage(model_.GetSafeHwnd(), platform::WM_COMMAND,
                            static_cast<platform::WPARAM>(platform::DesignedIdFromWx(chosen)), 0);
  });
  ShowModel();
}

CHistoryViewWindow::~CHistoryViewWindow() {
  model_.SetChangeObserver({});
  model_.SetMenuTracker({});
}

wxString CHistoryViewWindow::OnGetItemText(long item, long column) const {
  if (item >= model_.RowCount() || column < 0 || column >= kHistoryColumnCount) return {};
  return wxString::FromUTF8(model_.ItemText(static_cast<int>(item), ModelColumn(column)));
}

int CHistoryViewWindow::OnGetItemImage(long item) const {
  return item < model_.RowCount() ? model_.Row(static_cast<int>(item)).image : -1;
}

// The task's picture in the task column only, wherever that column is shown.
int CHistoryViewWindow::OnGetItemColumnImage(long item, long column) const {
  return column >= 0 && column < kHistoryColumnCount && ModelColumn(column) == 0 ? OnGetItemImage(item) : -1;
}

// Columns whose width the user has not chosen take the width of their heading and texts, each
// within a third of the view, so that dates and targets read whole; where they do not all fit the
// view, the widest give way first, none narrower than its heading.
void CHistoryViewWindow::SizeColumnsToTexts() {
  const int view = GetClientSize().x;
  const int widest = std::max(view / kWidestShare, kColumnMargin * 4);
  const int rows = std::min(model_.RowCount(), kMeasuredRows);
  std::array<int, kHistoryColumnCount> wanted{};
  std::array<int, kHistoryColumnCount> least{};
  int fixed = 0;  // the widths the user chose
  for (int column = 0; column < kHistoryColumnCount; ++column) {
    const int designed = ModelColumn(column);
    if (model_.ColumnWidthChosen(designed)) {
      fixed += GetColumnWidth(column);
      continue;
    }
    const int heading = GetTextExtent(wxString::FromUTF8(model_.ColumnHeading(designed))).x + kColumnMargin;
    int width = heading - kColumnMargin;
    for (int row = 0; row < rows; ++row)
      width = std::max(width, GetTextExtent(wxString::FromUTF8(model_.ItemText(row, designed))).x);
    if (designed == 0) width += kImageWidth;
    wanted[static_cast<std::size_t>(column)] = std::min(width + kColumnMargin, widest);
    least[static_cast<std::size_t>(column)] = std::min(heading, wanted[static_cast<std::size_t>(column)]);
  }
  // The largest width every column may keep that lets them fit together.
  const auto total = [&](int cap) {
    int sum = fixed;
    for (std::size_t i = 0; i < wanted.size(); ++i) sum += wanted[i] == 0 ? 0 : std::max(least[i], std::min(wanted[i], cap));
    return sum;
  };
  int cap = widest;
  while (cap > 0 && total(cap) > view) --cap;
  for (int column = 0; column < kHistoryColumnCount; ++column) {
    const std::size_t at = static_cast<std::size_t>(column);
    if (wanted[at] != 0) SetColumnWidth(column, std::max(least[at], std::min(wanted[at], cap)));
  }
}

void CHistoryViewWindow::ShowModel() {
  SetItemCount(model_.RowCount());
  SizeColumnsToTexts();
  const int marked = model_.MarkedColumn();
  for (int column = 0; column < kHistoryColumnCount; ++column) {
    if (ModelColumn(column) == marked) ShowSortIndicator(column, model_.SortDirection(marked) > 0);
  }
  Refresh();
}

void CHistoryViewWindow::ShowMenu(const wxPoint& screenPoint) {
  model_.OnRightClick({screenPoint.x, screenPoint.y});
}

}  // namespace harrowg9
