/*
 * Shows a model's rows in one of two lists, a virtual report under a separate header or a filled
 * icon list, and passes clicks, keys and header changes back to the model. ShowModel rebuilds
 * header, columns, rows and selection from the model, and runs again when the model reports a
 * change. The header holds its columns in model order and is told a display order, while the
 * report's columns are made in display order, so the report's shown vector translates between
 * them. The model holds callbacks into the window and must outlive it, as the destructor still
 * calls the model.
 */
#include "harrowg9/views/gui/list_view_window.h"

#include <wx/headerctrl.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "controls/gui/small_icon_list.h"
#include "harrowg9/core/message_numbers.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {

// The rows: a virtual report list without a header of its own, its columns in display order.
class ListRowsCtrl : public wxListCtrl {
 public:
  ListRowsCtrl(wxWindow* parent, const CharrowgleamListView& model)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER),
        model_(model) {}

  std::vector<int> shown;  // the model column at each list column

 private:
  // The list asks for a cell while it draws, which can fall between a change of the model and the
  // next ShowModel. A row or column that is out of range by then gives an empty text instead of an
  // index past the end.
  wxString OnGetItemText(long item, long column) const override {
    if (item >= model_.RowCount() || column >= static_cast<long>(shown.size())) return {};
    return wxString::FromUTF8(model_.CellText(static_cast<int>(item), shown[static_cast<std::size_t>(column)]));
  }
  // The shell's small icon of the row.
  int OnGetItemImage(long item) const override {
    if (item >= model_.RowCount()) return -1;
    return smallIcons_.IndexOf(model_.RowIcon(static_cast<int>(item)));
  }

  // Held by reference, so cell texts are read from the model at each drawing and no copy of the
  // rows has to be kept in step.
  const CharrowgleamListView& model_;
  // Mutable because the const callbacks and Picture look icons up in it while the list draws.
  mutable SmallIconList smallIcons_;

 public:
  // SetImageList leaves the ownership of the images with smallIcons_, so the list must not be
  // given them through AssignImageList.
  void UseIcons() { SetImageList(&smallIcons_.Images(), wxIMAGE_LIST_SMALL); }

  // The row icon's pixels as this list shows them, laid on white.
  RowIconPicture Picture(int icon) const {
    // The model's icon number is first turned into a position in this list's images; without one
    // the picture comes back empty, with zero width and height.
    const int index = smallIcons_.IndexOf(icon);
    if (index < 0) return {};
    const wxImage image = smallIcons_.Images().GetBitmap(index).ConvertToImage();
    RowIconPicture picture{image.GetWidth(), image.GetHeight(), {}};
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // An image has either an alpha channel or at most a mask; a masked pixel counts as alpha 0
        // and other pixels as 255, so one formula serves both kinds.
        const int alpha = image.HasAlpha() ? image.GetAlpha(x, y) : image.IsTransparent(x, y) ? 0 : 255;
        // Blends one channel with white, the 127 rounding the division to the nearest value. Black
        // at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127; at alpha 0 any value gives 255, at
        // alpha 255 the value itself.
        const auto onWhite = [alpha](unsigned char value) {
          return static_cast<std::uint32_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
        };
        // Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7, row by row from
        // the top left, so pixel (x, y) stands at y * width + x.
        picture.pixels.push_back(onWhite(image.GetRed(x, y)) << 16 | onWhite(image.GetGreen(x, y)) << 8 |
                                 onWhite(image.GetBlue(x, y)));
      }
    }
    return picture;
  }
};

// The rows in the icon, small-icon and list modes: each row's name and icon, filled whole, item N
// being row N.
class ListIconsCtrl : public wxListCtrl {
 public:
  explicit ListIconsCtrl(wxWindow* parent)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_ICON | wxLC_AUTOARRANGE) {
    SetImageList(&smallIcons_.Images(), wxIMAGE_LIST_SMALL);
    SetImageList(&largeIcons_.Images(), wxIMAGE_LIST_NORMAL);
  }

  // Rebuilds the list from the model's rows. It sets no selection; ShowIcons does that afterwards,
  // counting on item N being row N.
  void Fill(const CharrowgleamListView& model) {
    const bool large = model.ViewMode() == kViewLargeIcons;
    // The three layouts exclude one another: large icons use the 32-pixel images, while small
    // icons and the plain list share the small ones.
    const long style = large ? wxLC_ICON : model.ViewMode() == kViewSmallIcons ? wxLC_SMALL_ICON : wxLC_LIST;
    // A change of layout empties the list, so it comes before the rows.
    if (!HasFlag(style)) SetSingleStyle(style);
    // Holds back repainting until Thaw, so a long list is not redrawn after each inserted row.
    Freeze();
    DeleteAllItems();
    for (int row = 0; row < model.RowCount(); ++row) {
      const int icon = model.RowIcon(row);
      InsertItem(row, wxString::FromUTF8(model.CellText(row, kColumnName)),
                 large ? largeIcons_.IndexOf(icon) : smallIcons_.IndexOf(icon));
    }
    Thaw();
  }

 private:
  SmallIconList smallIcons_;
  SmallIconList largeIcons_{32};
};

namespace {

// An entry without a text stands for a separator; TrackMenu tests the text, not the id.
struct MenuItem {
  platform::WPARAM id;
  const char* text;
};

// Menu 139: a click on selected rows.
constexpr MenuItem kItemMenuItems[] = {
    {ID_LIST_OPEN, "&Open"}, {ID_LIST_PREVIEW, "&Preview"}, {0, nullptr}, {ID_LIST_RESTORE, "&Restore"},
    {ID_LIST_COPY, "&Copy..."}};
// Menu 102: a click elsewhere; "Arrange Icons" is its sub-menu.
constexpr MenuItem kViewMenuItems[] = {
    {ID_VIEW_LARGEICON, "Ic&ons"},          {ID_VIEW_LIST, "&List"},
    {ID_VIEW_DETAILS, "&Details"},          {0, nullptr},
    {ID_RESIZE_COLUMN_WIDTHS, "Resize &Column Widths"}, {ID_ARRANGE_BY_NAME, "Arrange &Icons"},
    {0, nullptr},                           {ID_FILE_PRINT_LIST_PREVIEW, "Print File List Pre&view"},
    {ID_FILE_PRINT_LIST, "&Print File List..."}, {0, nullptr},
    {ID_EDIT_SELECT_ALL, "Select &All"}};
// Indexed by model column, and the command id is ID_ARRANGE_BY_NAME plus the same index, so the
// texts must stay in column order.
constexpr const char* kArrangeTexts[kArchiveColumnCount] = {
    "by Name",      "by Original Size", "by Compressed Size", "by Type",           "by Date",
    "by Compression Ratio", "by Compression Method", "by Read Only", "Hidden",     "System",
    "Archive",      "Encryption",       "Long File Name",     "Path Attribute",    "by CRC",
    "by Path"};

// Takes the base class that mouse events and wxGetMouseState's result share, so clicks and key
// presses report their modifiers alike.
KeyModifiers ModifiersOf(const wxKeyboardState& state) {
  return {.alt = state.AltDown(), .ctrl = state.ControlDown(), .shift = state.ShiftDown()};
}

}  // namespace

// Builds the header and both lists, binds their events, then hands the model its callbacks.
// ShowModel comes last, since it needs the controls, the sizer and widthScale_; it also hides one
// of the two lists, which until then are both visible.
CListViewWindow::CListViewWindow(wxWindow* parent, CharrowgleamListView& model)
    : wxPanel(parent, wxID_ANY), model_(model) {
  header_ = new wxHeaderCtrlSimple(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxHD_ALLOW_REORDER);
  rows_ = new ListRowsCtrl(this, model_);
  rows_->UseIcons();
  icons_ = new ListIconsCtrl(this);
  // At least 1, so stored widths are never shown smaller. An average character of 9 pixels gives
  // 1.5, one of 5 pixels still gives 1.
  widthScale_ = std::max(1.0, rows_->GetCharWidth() / 6.0);
  // The lists take the room they are given: asked for a best size, the icon list would measure
  // every name of a large catalog once more.
  rows_->SetMinSize(wxSize(0, 0));
  icons_->SetMinSize(wxSize(0, 0));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(header_, 0, wxEXPAND);
  sizer->Add(rows_, 1, wxEXPAND);
  sizer->Add(icons_, 1, wxEXPAND);
  SetSizer(sizer);

  header_->Bind(wxEVT_HEADER_CLICK, &CListViewWindow::OnHeaderClick, this);
  header_->Bind(wxEVT_HEADER_RESIZING, &CListViewWindow::OnHeaderResize, this);
  header_->Bind(wxEVT_HEADER_END_RESIZE, &CListViewWindow::OnHeaderResize, this);
  header_->Bind(wxEVT_HEADER_END_REORDER, &CListViewWindow::OnHeaderReorder, this);
  BindListEvents(rows_);
  BindListEvents(icons_);
  // The rows are drawn, and the pointer met, by the report's inner window.
  for (wxWindow* child : rows_->GetChildren()) {
    // Scrolling repaints the rows, so the paint event is where the header catches up; Skip then
    // lets the list do its own drawing.
    child->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
      FollowScrolling();
      event.Skip();
    });
    for (const auto type : {wxEVT_ENTER_WINDOW, wxEVT_MOTION, wxEVT_LEAVE_WINDOW})
      child->Bind(type, &CListViewWindow::OnRowsMotion, this);
  }

  // Columns fitted to the pane follow its width, once the pane has laid out the list anew.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    if (FitsColumnsToPane()) CallAfter([this] { ShowModel(); });
  });

  model_.SetOwnerWindow(platform::WindowHandleOf(this));
  model_.SetListCharWidth(rows_->GetTextExtent("a").x);
  model_.SetRowIconPictures([this](int icon) { return rows_->Picture(icon); });
  model_.SetChangeObserver([this] { ShowModel(); });
  model_.SetMenuTracker([this](int menu, bool previewEnabled, platform::POINT point) {
    TrackMenu(menu, previewEnabled, point);
  });
  ShowModel();
}

// The callbacks capture this window, so they are cleared before it goes; a later change of the
// model would otherwise call into a destroyed object.
CListViewWindow::~CListViewWindow() {
  model_.SetChangeObserver({});
  model_.SetMenuTracker({});
  model_.SetRowIconPictures({});
}

void CListViewWindow::BindListEvents(wxListCtrl* list) {
  list->Bind(wxEVT_LIST_ITEM_SELECTED, &CListViewWindow::OnSelectionChanged, this);
  list->Bind(wxEVT_LIST_ITEM_DESELECTED, &CListViewWindow::OnSelectionChanged, this);
  list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CListViewWindow::OnActivated, this);
  // A list event carries no modifier keys, so they are read from the current keyboard state.
  list->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
    // The list still moves the selection; the model previews where the keys come to rest.
    model_.OnKeyDown(ModifiersOf(wxGetMouseState()));
    event.Skip();
  });
  for (wxWindow* child : list->GetChildren()) child->Bind(wxEVT_LEFT_UP, &CListViewWindow::OnRowClick, this);
  list->Bind(wxEVT_CONTEXT_MENU, &CListViewWindow::OnContextMenu, this);
}

wxWindow* CListViewWindow::Rows() const { return ShownList(); }

wxListCtrl* CListViewWindow::ShownList() const {
  if (icons_->IsShown()) return icons_;
  return rows_;
}

// Carries the model's whole state into the controls. While showing_ is set, OnSelectionChanged
// ignores events, as pushing a half-restored selection would overwrite the one being read here.
// Both ways out clear the flag: the end of this method and the end of ShowIcons.
void CListViewWindow::ShowModel() {
  showing_ = true;
  const std::vector<ListColumnState>& columns = model_.Columns();
  // Task options are shown as a report whatever the view mode is.
  const bool details = model_.ViewMode() == kViewDetails || model_.ListKind() == kListKindTaskOptions;
  header_->DeleteAllColumns();
  // Columns are appended in model order, hidden behind the display order set below, so the column
  // number in a header event is a model column.
  for (const ListColumnState& column : columns) {
    wxHeaderColumnSimple shown(wxString::FromUTF8(column.caption), ShownWidth(static_cast<int>(&column - columns.data())),
                               column.rightAligned ? wxALIGN_RIGHT : wxALIGN_LEFT,
                               wxCOL_RESIZABLE | wxCOL_SORTABLE | wxCOL_REORDERABLE);
    if (column.sortMark != kNoSortMark) shown.SetSortOrder(column.sortMark == kAscendingMark);
    header_->AppendColumn(shown);
  }
  if (!columns.empty()) {
    header_->SetColumnsOrder(wxArrayInt(model_.ColumnOrder().begin(), model_.ColumnOrder().end()));
  }
  header_->Show(details && !columns.empty());
  // The keys stay with the list when it changes layout.
  const wxWindow* focus = FindFocus();
  // Worked out before the lists are swapped, because ShownList answers by which one is visible.
  // The focus may sit on the list or on its inner window, hence the look at the parent.
  const bool hadFocus = focus != nullptr && (focus == ShownList() || focus->GetParent() == ShownList());
  rows_->Show(details);
  icons_->Show(!details);
  if (hadFocus) ShownList()->SetFocus();
  if (!details) {
    ShowIcons();
    return;
  }
  icons_->DeleteAllItems();

  // With the order {2, 0, 1}, list column 0 shows model column 2. The vector is replaced together
  // with the list's columns, as the cell callback and OnHeaderResize look positions up in it.
  rows_->shown = model_.ColumnOrder();
  rows_->DeleteAllColumns();
  for (std::size_t position = 0; position < rows_->shown.size(); ++position) {
    const ListColumnState& column = columns[static_cast<std::size_t>(rows_->shown[position])];
    rows_->AppendColumn("", column.rightAligned ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                        ShownWidth(rows_->shown[position]));
  }
  rows_->SetItemCount(model_.RowCount());
  // Item -1 clears every row at once; a large catalog would take long row by row.
  rows_->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
  for (int row = 0; row < model_.RowCount(); ++row)
    if (model_.Row(row).selected) rows_->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  rows_->Refresh();
  Layout();
  showing_ = false;
}

// The icon half of ShowModel: empties the report, fills the icon list, restores the selection and
// clears showing_ in its caller's place.
void CListViewWindow::ShowIcons() {
  rows_->SetItemCount(0);
  icons_->Fill(model_);
  for (int row = 0; row < model_.RowCount(); ++row)
    if (model_.Row(row).selected) icons_->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  Layout();
  showing_ = false;
}

// Scales and rounds to the nearest pixel: a stored 75 at scale 1.5 is 112.5 and shows as 113.
// OnHeaderResize reverses it, 113 / 1.5 + 0.5 cutting down to 75, so a width survives the round
// trip.
int CListViewWindow::StoredWidth(int column) const {
  return static_cast<int>(model_.Columns()[static_cast<std::size_t>(column)].width * widthScale_ + 0.5);
}

// True for task options as long as at least one column has not been sized by the user; with no
// columns it is false.
bool CListViewWindow::FitsColumnsToPane() const {
  if (model_.ListKind() != kListKindTaskOptions) return false;
  for (int column = 0; column < static_cast<int>(model_.Columns().size()); ++column)
    if (!model_.ColumnWidthChosen(column)) return true;
  return false;
}

// In a narrow pane the Name column's designed width left no room for the values: the Name column
// takes at most half of the pane and the Value column the rest, so both read.
int CListViewWindow::ShownWidth(int column) const {
  if (!FitsColumnsToPane() || model_.ColumnWidthChosen(column)) return StoredWidth(column);
  // The room inside the list's border beside its vertical scroll bar, which comes and goes with
  // the rows.
  const int pane = GetClientSize().x - rows_->GetWindowBorderSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, rows_);
  if (pane <= 0) return StoredWidth(column);
  const int name = model_.ColumnWidthChosen(kOptionNameColumn) ? StoredWidth(kOptionNameColumn)
                                                                : std::min(StoredWidth(kOptionNameColumn), pane / 2);
  // In a pane of 200, a Name width of 150 is cut to 100 and the values get 100; a Name of 60
  // leaves them 140. If the user made Name 180, the values still get 100 and the columns run wider
  // than the pane.
  return column == kOptionNameColumn ? name : std::max(pane - name, pane / 2);
}

wxRect CListViewWindow::HeaderRect(int column) const {
  int left = 0;
  // Adds up the widths of the columns displayed before the wanted one; a column missing from the
  // order gives an empty rectangle.
  for (const int shown : model_.ColumnOrder()) {
    const int width = ShownWidth(shown);
    if (shown == column) return wxRect(header_->GetPosition().x + left, header_->GetPosition().y, width,
                                       header_->GetSize().y);
    left += width;
  }
  return {};
}

wxRect CListViewWindow::CellRect(int row, int column) const {
  wxRect rect;
  rows_->GetItemRect(row, rect);
  const wxRect headerRect = HeaderRect(column);
  return wxRect(headerRect.x, rows_->GetPosition().y + rect.y, headerRect.width, rect.height);
}

void CListViewWindow::FollowScrolling() {
  const int offset = rows_->CalcUnscrolledPosition(wxPoint(0, 0)).x;
  if (offset == headerScroll_) return;
  // Moves the header by the difference from the last known offset: going from 0 to 40 shifts it by
  // -40, to the left like the rows.
  header_->ScrollWindow(headerScroll_ - offset, 0);
  headerScroll_ = offset;
}

// Replaces the model's selection with the visible list's, in ascending order. List items and model
// rows share their numbers in both lists.
void CListViewWindow::PushSelection() {
  std::vector<int> selected;
  const wxListCtrl* list = ShownList();
  for (long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
       item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    selected.push_back(static_cast<int>(item));
  model_.SetSelection(selected);
}

void CListViewWindow::OnHeaderClick(wxHeaderCtrlEvent& event) { model_.OnColumnClick(event.GetColumn()); }

void CListViewWindow::OnHeaderResize(wxHeaderCtrlEvent& event) {
  const int column = event.GetColumn();
  // Stores the width in unscaled units, then widens the report's matching column directly, so the
  // rows follow the edge while it is still being dragged.
  model_.SetColumnWidth(column, static_cast<int>(event.GetWidth() / widthScale_ + 0.5));
  for (std::size_t position = 0; position < rows_->shown.size(); ++position)
    if (rows_->shown[position] == column) rows_->SetColumnWidth(static_cast<int>(position), event.GetWidth());
  // The header's columns take widths only when made: they are made again once the edge rests.
  if (event.GetEventType() == wxEVT_HEADER_END_RESIZE) CallAfter([this] { ShowModel(); });
}

void CListViewWindow::OnHeaderReorder(wxHeaderCtrlEvent& event) {
  wxArrayInt order = header_->GetColumnsOrder();
  // The event arrives before the header has taken on the new order, so the move is applied to a
  // copy: column 0 moved to position 2 turns {0, 1, 2, 3} into {1, 2, 0, 3}.
  wxHeaderCtrl::MoveColumnInOrderArray(order, static_cast<unsigned>(event.GetColumn()),
                                       static_cast<unsigned>(event.GetNewOrder()));
  model_.SetColumnOrder(std::vector<int>(order.begin(), order.end()));
  // Put off until the event is done, because ShowModel deletes the header's columns while the
  // header would still be handling their move.
  CallAfter([this] { ShowModel(); });
}

void CListViewWindow::OnSelectionChanged(wxListEvent& event) {
  if (!showing_) PushSelection();
  event.Skip();
}

void CListViewWindow::OnRowClick(wxMouseEvent& event) {
  int flags = 0;
  const long row = ShownList()->HitTest(event.GetPosition(), flags);
  // The selection goes first, so that OnClick finds the model up to date; a click beside the rows
  // is passed as row -1.
  PushSelection();
  model_.OnClick((flags & wxLIST_HITTEST_ONITEM) != 0 ? static_cast<int>(row) : -1, ModifiersOf(event));
  event.Skip();
}

void CListViewWindow::OnRowsMotion(wxMouseEvent& event) {
  event.Skip();
  auto* area = static_cast<wxWindow*>(event.GetEventObject());
  const std::string tip = event.Leaving() ? std::string() : CutOffNameAt(event.GetPosition());
  // An unchanged text is left alone, as setting the tip anew at each pointer movement would
  // disturb the one on show.
  if (wxString::FromUTF8(tip) == area->GetToolTipText()) return;
  if (tip.empty())
    area->UnsetToolTip();
  else
    area->SetToolTip(wxString::FromUTF8(tip));
}

std::string CListViewWindow::CutOffNameAt(wxPoint point) const {
  if (!rows_->IsShown() || model_.ListKind() != kListKindArchive) return {};
  int flags = 0;
  const long row = rows_->HitTest(point, flags);
  if (row < 0 || (flags & wxLIST_HITTEST_ONITEM) == 0) return {};
  const auto at = std::find(rows_->shown.begin(), rows_->shown.end(), kColumnName);
  if (at == rows_->shown.end()) return {};
  const long position = at - rows_->shown.begin();
  wxRect cell;
  if (!rows_->GetSubItemRect(row, position, cell) || !cell.Contains(point)) return {};
  const std::string name = model_.CellText(static_cast<int>(row), kColumnName);
  // The report keeps a few pixels clear on each side of a cell's text, and the first column
  // holds the row's icon before it.
  constexpr int kTextMargins = 8;
  int room = cell.width - kTextMargins;
  if (position == 0) {
    if (const wxImageList* icons = rows_->GetImageList(wxIMAGE_LIST_SMALL)) room -= icons->GetSize().x + kTextMargins;
  }
  // A first column 120 wide with 16-pixel icons leaves 120 - 8 - 16 - 8 = 96 pixels; a name
  // measuring more is returned for the tip, a shorter one gives an empty string.
  return rows_->GetTextExtent(wxString::FromUTF8(name)).x > room ? name : std::string();
}

// The list sends this for a double click and for Enter, so both take the model's double-click
// path.
void CListViewWindow::OnActivated(wxListEvent& event) {
  PushSelection();
  model_.OnDblClk();
  event.Skip();
}

void CListViewWindow::OnContextMenu(wxContextMenuEvent& event) {
  const wxPoint at = event.GetPosition();
  const wxPoint origin = ShownList()->ClientToScreen(wxPoint(0, 0));
  // Both points are screen coordinates. The menu key yields (-1, -1) as position, so the list's
  // origin goes along as a place to fall back on.
  model_.OnContextMenu(true, {at.x, at.y}, {origin.x, origin.y});
}

void CListViewWindow::TrackMenu(int menu, bool previewEnabled, platform::POINT point) {
  wxMenu popup;
  const auto add = [&](wxMenu& into, const MenuItem& item) {
    if (item.text == nullptr) {
      into.AppendSeparator();
      return;
    }
    const int id = platform::WxIdFromDesigned(static_cast<int>(item.id));
    if (item.id == ID_ARRANGE_BY_NAME) {
      auto* arrange = new wxMenu;
      for (int column = 0; column < kArchiveColumnCount; ++column)
        arrange->Append(platform::WxIdFromDesigned(static_cast<int>(ID_ARRANGE_BY_NAME) + column), kArrangeTexts[column]);
      into.AppendSubMenu(arrange, item.text);
      return;
    }
    // The view modes are check items even when unmarked, which relies on their ids lying between
    // those two; another command becomes one when it is checked at the moment.
    const bool checkable = model_.IsCommandChecked(item.id) || (item.id >= ID_VIEW_LARGEICON && item.id <= ID_VIEW_DETAILS);
    wxMenuItem* added = checkable ? into.AppendCheckItem(id, item.text) : into.Append(id, item.text);
    if (checkable) added->Check(model_.IsCommandChecked(item.id));
    added->Enable(item.id == ID_LIST_PREVIEW ? previewEnabled : model_.IsCommandEnabled(item.id));
  };
  if (menu == kItemMenu)
    for (const MenuItem& item : kItemMenuItems) add(popup, item);
  else
    for (const MenuItem& item : kViewMenuItems) add(popup, item);
  // Turns the toolkit's id back into the designed one before the model sees it. The menu lives on
  // the stack, which works because PopupMenu returns after the menu has closed.
  popup.Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    model_.OnCommand(static_cast<platform::WPARAM>(platform::DesignedIdFromWx(event.GetId())));
  });
  wxListCtrl* list = ShownList();
  list->PopupMenu(&popup, list->ScreenToClient(wxPoint(point.x, point.y)));
}

}  // namespace harrowg9
