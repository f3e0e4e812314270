/*
 * Draws the task list itself and handles its mouse, keys and scrolling. rows_ holds the texts and
 * header_ the column widths; methods that change them end in Repaint, which merely marks the
 * window, and the WM_PAINT handler then has Paint measure, erase and draw the visible rows. Hit
 * testing and drawing share rowHeight_, firstRow_ and the header's height, so a row is hit where
 * it is drawn. A drag goes from OnLeftDown through OnMotion to OnLeftUp, where Drop moves the row
 * and then tells the parent window.
 */
#include "hgmsche/core/gui/schd_list.h"

#include <algorithm>
#include <cstdlib>

#include <wx/image.h>
#include <wx/settings.h>

#include "hgmsche/core/gui/schd_header.h"
#include "hgmsche/core/scheduler_messages.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/window_messages.h"

namespace hgmsche {

using namespace platform;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGridGrey = RGB(128, 128, 128);
constexpr COLORREF kEmptyLineGrey = RGB(192, 192, 192);
constexpr COLORREF kUnfocusedSelection = RGB(192, 192, 192);
constexpr COLORREF kBlack = RGB(0, 0, 0);

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void Fill(HDC dc, const RECT& area, COLORREF colour) {
  const HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

// A pen selected for one drawing step and given back afterwards.
class ScopedPen {
 public:
  ScopedPen(HDC dc, int width, COLORREF colour) : dc_(dc), pen_(CreatePen(PS_SOLID, width, colour)) {
    previous_ = SelectObject(dc_, pen_);
  }
  ~ScopedPen() {
    // The old pen goes back first, because a GDI object must not be deleted while it is selected
    // in a context.
    SelectObject(dc_, previous_);
    DeleteObject(pen_);
  }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ previous_ = nullptr;
};

// The status mark of a row's first column: "0" a check, "1" a cross.
void DrawStatusMark(HDC dc, const RECT& cell, char status) {
  // Other values leave the cell blank, as does the space DrawRow passes for an empty text.
  if (status != '0' && status != '1') return;
  const ScopedPen pen(dc, 2, kGridGrey);
  const HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  if (status == '0') {
    // The long stroke ends inside the cell so that it does not cross into the row above.
    const POINT check[] = {{cell.left + 4, cell.top + 6}, {cell.left + 8, cell.bottom - 3}, {cell.right - 3, cell.top + 3}};
    Polyline(dc, check, 3);
  } else {
    Line(dc, cell.left + 4, cell.top + 3, cell.right - 4, cell.bottom - 3);
    Line(dc, cell.left + 4, cell.bottom - 3, cell.right - 4, cell.top + 3);
  }
  SelectObject(dc, previousBrush);
}

// An arrow carrying a dotted box, hot spot at the arrow's tip.
wxCursor MakeRowDragCursor() {
  constexpr int kSize = 32;
  wxImage image(kSize, kSize);
  // Pixels left in the mask colour become transparent, so the whole image is filled with it before
  // the arrow and box are drawn.
  image.SetMaskColour(255, 0, 255);
  image.SetRGB(wxRect(0, 0, kSize, kSize), 255, 0, 255);
  constexpr int kArrowHeight = 16;
  for (int y = 0; y < kArrowHeight; ++y) {
    const int right = y * 9 / kArrowHeight;
    for (int x = 0; x <= right; ++x) {
      const bool edge = x == 0 || x == right || y == kArrowHeight - 1;
      const unsigned char shade = edge ? 0 : 255;
      image.SetRGB(x, y, shade, shade, shade);
    }
  }
  const wxRect box(8, 18, 14, 10);
  // A step of two pixels makes the sides dotted.
  for (int x = box.GetLeft(); x <= box.GetRight(); x += 2) {
    image.SetRGB(x, box.GetTop(), 0, 0, 0);
    image.SetRGB(x, box.GetBottom(), 0, 0, 0);
  }
  for (int y = box.GetTop(); y <= box.GetBottom(); y += 2) {
    image.SetRGB(box.GetLeft(), y, 0, 0, 0);
    image.SetRGB(box.GetRight(), y, 0, 0, 0);
  }
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
  return wxCursor(image);
}

}  // namespace

CSchdList::CSchdList(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME | wxVSCROLL | wxWANTS_CHARS),
      header_(new CSchdHeader(this, [this] { Repaint(); })),
      dragCursor_(MakeRowDragCursor()),
      noDropCursor_(wxCURSOR_NO_ENTRY) {
  ShowWindowSurface(this);
  handle_ = WindowHandleOf(this);
  SetWindowMessageHandler(this, WM_PAINT, [this](WPARAM, LPARAM) {
    PAINTSTRUCT paint;
    if (const HDC dc = BeginPaint(handle_, &paint)) {
      Paint(dc);
      EndPaint(handle_, &paint);
    }
    return 0;
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    PlaceHeader();
    event.Skip();
  });
  Bind(wxEVT_LEFT_DOWN, &CSchdList::OnLeftDown, this);
  // A right click selects the row under it, and one outside the rows keeps the selection. Skipping
  // the event lets the toolkit go on to its own handling.
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
    SetFocus();
    const int row = HitTest(event.GetPosition());
    if (row != -1) SelectRow(row);
    event.Skip();
  });
  Bind(wxEVT_MOTION, &CSchdList::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CSchdList::OnLeftUp, this);
  // wxWidgets requires a window that captures the mouse to handle its loss. The drag is given up
  // with no row moved, and a later Drop returns at once since dragging_ is false.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    pressedRow_ = -1;
    dragging_ = false;
    SetCursor(wxNullCursor);
  });
  // The toolkit asks for the cursor as the mouse moves; answering here keeps the drag cursor from
  // being replaced.
  Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& event) {
    if (dragging_) {
      event.SetCursor(DragCursor());
    } else {
      event.Skip();
    }
  });
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
    // One notch up (rotation 120, delta 120) at 3 lines a notch takes firstRow_ from 10 to 7. The
    // lower bound of 1 prevents a division by zero.
    ScrollTo(firstRow_ - event.GetWheelRotation() / std::max(1, event.GetWheelDelta()) * event.GetLinesPerAction());
  });
  Bind(wxEVT_KEY_DOWN, &CSchdList::OnKeyDown, this);
  // Measured now, so that rows are hit where they will be drawn before the first paint.
  if (const HDC screen = GetDC(0)) {
    // The same font as Paint selects, so the height measured here matches the one drawn with.
    const HGDIOBJ previousFont = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    MeasureRows(screen);
    SelectObject(screen, previousFont);
    ReleaseDC(0, screen);
  }
  Bind(wxEVT_SCROLLWIN_TOP, &CSchdList::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_BOTTOM, &CSchdList::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &CSchdList::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &CSchdList::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &CSchdList::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CSchdList::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CSchdList::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CSchdList::OnScroll, this);
  // The selected row's colours depend on the focus, so gaining or losing it needs a repaint.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    Repaint();
    event.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    Repaint();
    event.Skip();
  });
  // Comes after the measuring, as VisibleRows divides by rowHeight_.
  PlaceHeader();
}

void CSchdList::AppendColumn(const std::string& title, int width) {
  header_->AppendColumn(title, width);
  Repaint();
}

int CSchdList::GetColumnWidth(int column) const { return header_->ColumnWidth(column); }

void CSchdList::SetColumnWidth(int column, int width) {
  header_->SetColumnWidth(column, width);
  Repaint();
}

// Column 0 inserts a new row, while any other column fills a cell of a row that is already there,
// so a row's first column must be set first. To change column 0 of an existing row, use
// SetCellText.
void CSchdList::SetRowText(const std::string& text, int row, int column) {
  if (column != 0) {
    SetCellText(row, column, text);
    return;
  }
  // A row outside the list appends. With three rows, row 1 goes in between and the old rows 1 and
  // 2 become 2 and 3.
  const int at = row < 0 || row > GetItemCount() ? GetItemCount() : row;
  rows_.insert(rows_.begin() + at, Row{{text}});
  // Keeps the selection on the same task when a row goes in at or above it; with nothing selected,
  // -1 stays as it is.
  if (selected_ >= at) ++selected_;
  UpdateScrollBar();
  Repaint();
}

void CSchdList::SetCellText(int row, int column, const std::string& text) {
  if (row < 0 || row >= GetItemCount() || column < 0) return;
  std::vector<std::string>& texts = rows_[static_cast<std::size_t>(row)].texts;
  // A row holds just as many texts as were set, so it grows here, and the cells skipped over are
  // empty.
  if (texts.size() <= static_cast<std::size_t>(column)) texts.resize(static_cast<std::size_t>(column) + 1);
  texts[static_cast<std::size_t>(column)] = text;
  Repaint();
}

// A cell that was not set, or a row or column out of range, reads as an empty text.
std::string CSchdList::GetRowText(int row, int column) const {
  if (row < 0 || row >= GetItemCount() || column < 0) return {};
  const std::vector<std::string>& texts = rows_[static_cast<std::size_t>(row)].texts;
  return static_cast<std::size_t>(column) < texts.size() ? texts[static_cast<std::size_t>(column)] : std::string();
}

void CSchdList::DeleteRow(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  rows_.erase(rows_.begin() + row);
  // Deleting the selected row leaves nothing selected; deleting one above it moves the index up
  // with its task.
  if (selected_ == row) {
    selected_ = -1;
  } else if (selected_ > row) {
    --selected_;
  }
  UpdateScrollBar();
  Repaint();
}

void CSchdList::DeleteAllRows() {
  rows_.clear();
  selected_ = -1;
  firstRow_ = 0;
  UpdateScrollBar();
  Repaint();
}

// A row out of range clears the selection. Otherwise the list scrolls just far enough to show the
// row: with rows 0 to 4 in view, selecting row 7 makes 7 - 5 + 1 = 3 the first row.
void CSchdList::SelectRow(int row) {
  selected_ = row >= 0 && row < GetItemCount() ? row : -1;
  if (selected_ != -1) {
    if (selected_ < firstRow_) {
      ScrollTo(selected_);
    } else if (selected_ >= firstRow_ + VisibleRows()) {
      ScrollTo(selected_ - VisibleRows() + 1);
    }
  }
  Repaint();
}

int CSchdList::HitTest(const wxPoint& point) const {
  const int top = HeaderHeight();
  if (point.y < top || point.x < 0 || point.x >= GetClientSize().x) return -1;
  // With a header 24 high, rows of 18 and row 2 at the top, y 60 gives 2 + 36 / 18 = row 4.
  const int row = firstRow_ + (point.y - top) / rowHeight_;
  return row < GetItemCount() ? row : -1;
}

wxRect CSchdList::GetRowRect(int row) const {
  // One row more than VisibleRows counts as in view, because the last one may be cut off by the
  // lower edge. Rows out of view give an empty rectangle.
  if (row < firstRow_ || row >= GetItemCount() || row >= firstRow_ + VisibleRows() + 1) return {};
  return wxRect(0, HeaderHeight() + (row - firstRow_) * rowHeight_, GetClientSize().x, rowHeight_);
}

void CSchdList::PlaceHeader() {
  const wxSize client = GetClientSize();
  header_->SetSize(0, 0, client.x, HeaderHeight());
  UpdateScrollBar();
  Repaint();
}

int CSchdList::HeaderHeight() const { return header_->GetBestSize().y; }

int CSchdList::VisibleRows() const {
  // Counts whole rows: a client height of 200 less a header of 24 holds nine rows of 18. It is at
  // least 1, even in a window too small for a row, so that paging still moves.
  return std::max(1, (GetClientSize().y - HeaderHeight()) / rowHeight_);
}

void CSchdList::UpdateScrollBar() {
  // Keeps the last page full: 20 rows with 9 in view allow a first row of 11 at most, and a list
  // that fits starts at 0. It is needed whenever the row count or the window's height changes.
  firstRow_ = std::clamp(firstRow_, 0, std::max(0, GetItemCount() - VisibleRows()));
  SetScrollbar(wxVERTICAL, firstRow_, VisibleRows(), GetItemCount());
}

// Takes any number, since UpdateScrollBar brings it into range; callers need not check for the
// ends.
void CSchdList::ScrollTo(int firstRow) {
  firstRow_ = firstRow;
  UpdateScrollBar();
  Repaint();
}

void CSchdList::OnScroll(wxScrollWinEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLLWIN_TOP) {
    ScrollTo(0);
  } else if (type == wxEVT_SCROLLWIN_BOTTOM) {
    // Past the end on purpose: the clamp turns it into the first row of the last page.
    ScrollTo(GetItemCount());
  } else if (type == wxEVT_SCROLLWIN_LINEUP) {
    ScrollTo(firstRow_ - 1);
  } else if (type == wxEVT_SCROLLWIN_LINEDOWN) {
    ScrollTo(firstRow_ + 1);
  } else if (type == wxEVT_SCROLLWIN_PAGEUP) {
    ScrollTo(firstRow_ - VisibleRows());
  } else if (type == wxEVT_SCROLLWIN_PAGEDOWN) {
    ScrollTo(firstRow_ + VisibleRows());
  } else {
    // The thumb events carry the position itself, which is a row number.
    ScrollTo(event.GetPosition());
  }
}

void CSchdList::Repaint() {
  // No erasing is asked for, as Paint covers the whole client area itself.
  if (handle_ != 0) InvalidateRect(handle_, nullptr, FALSE);
}

void CSchdList::MeasureRows(HDC dc) {
  TEXTMETRIC metrics{};
  // The text's height plus 4 pixels, but not less than the set minimum. If the metrics cannot be
  // read, the former height stays.
  if (GetTextMetrics(dc, &metrics)) rowHeight_ = std::max<int>(kLeastRowHeight, metrics.tmHeight + 4);
  // One pixel above row 0, so that adding a row height gives the row's last pixel line: with a
  // header of 24 and rows of 18, 23 + 18 = 41, and row 0 covers 24 to 41.
  rowZeroTop_ = HeaderHeight() - 1;
}

void CSchdList::Paint(HDC dc) {
  const HGDIOBJ previousFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // The grid below the rows follows the rows' height, so both are measured first.
  MeasureRows(dc);
  EraseBackground(dc);
  // The extra row is the one partly visible at the bottom.
  const int last = std::min(GetItemCount(), firstRow_ + VisibleRows() + 1);
  for (int row = firstRow_; row < last; ++row) DrawRow(dc, row);
  SelectObject(dc, previousFont);
}

void CSchdList::EraseBackground(HDC dc) {
  const wxSize client = GetClientSize();
  Fill(dc, RECT{0, 0, client.x, client.y}, kWhite);
  {
    // The block gives the light pen back before the darker one is selected.
    const ScopedPen pen(dc, 1, kEmptyLineGrey);
    for (int y = rowZeroTop_ + rowHeight_; y < client.y; y += rowHeight_) Line(dc, 0, y, client.x, y);
  }
  const ScopedPen pen(dc, 1, kGridGrey);
  Line(dc, kMarkColumnEdge, 0, kMarkColumnEdge, client.y);
  int edge = 0;
  for (int column = 0; column < header_->ColumnCount(); ++column) {
    edge += GetColumnWidth(column);
    // A column's line lies on its last pixel: widths 20 and 100 put lines at x 19 and 119. Columns
    // of no width at the start draw none.
    if (edge - 1 > 0) Line(dc, edge - 1, 0, edge - 1, client.y);
  }
}

void CSchdList::DrawRow(HDC dc, int row) {
  const wxSize client = GetClientSize();
  const int top = HeaderHeight() + (row - firstRow_) * rowHeight_;
  const RECT area{0, top, client.x, top + rowHeight_};

  COLORREF textColour = kBlack;
  COLORREF background = kWhite;
  if (row == selected_) {
    const bool focused = HasFocus();
    background = focused ? GetSysColor(COLOR_HIGHLIGHT) : kUnfocusedSelection;
    textColour = focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : kBlack;
  }
  // Leaves the row's first and last pixel lines alone, so the grid line drawn by EraseBackground
  // survives.
  Fill(dc, RECT{area.left, area.top + 1, area.right, area.bottom - 1}, background);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColour);

  const std::vector<std::string>& texts = rows_[static_cast<std::size_t>(row)].texts;
  int left = 0;
  for (int column = 0; column < header_->ColumnCount(); ++column) {
    const RECT cell{left, area.top, left + GetColumnWidth(column), area.bottom};
    left = cell.right;
    const std::string text = static_cast<std::size_t>(column) < texts.size() ? texts[static_cast<std::size_t>(column)] : "";
    if (column == 0) {
      // The first character alone decides the mark.
      DrawStatusMark(dc, cell, text.empty() ? ' ' : text[0]);
      continue;
    }
    {
      // The row's fill has just covered the column lines, so they are drawn again over it.
      const ScopedPen pen(dc, 1, kGridGrey);
      Line(dc, cell.right - 1, 0, cell.right - 1, client.y);
    }
    // The text starts 3 pixels in and ends before the column line.
    RECT textArea{cell.left + 3, cell.top, cell.right - 1, cell.bottom};
    // Too long a text ends in an ellipsis, and DT_NOPREFIX shows an ampersand as it stands instead
    // of underlining the next letter.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textArea,
             DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  const ScopedPen pen(dc, 1, kGridGrey);
  Line(dc, kMarkColumnEdge, area.top, kMarkColumnEdge, area.bottom);
}

// Gives 0 when the drag has begun and 1 for a row that does not exist. The drop state is reset, so
// nothing of an earlier drag counts.
int CSchdList::BeginDrag(int row) {
  if (row < 0 || row >= GetItemCount()) return 1;
  dragging_ = true;
  sourceRow_ = row;
  dropRow_ = -1;
  over_ = false;
  // OnLeftDown has usually captured the mouse already; a second capture would need a second
  // release.
  if (!HasCapture()) CaptureMouse();
  return 0;
}

void CSchdList::DragTo(const wxPoint& point) {
  if (!dragging_) return;
  // The blank space below the last row is a valid target although HitTest gives -1 there, so the
  // window under the pointer is checked too.
  over_ = HitTest(point) != -1 || wxFindWindowAtPoint(ClientToScreen(point)) == this;
  SetCursor(DragCursor());
}

// Ends the drag whatever the outcome. Nothing moves if the last DragTo found the pointer off the
// list, or if the row is dropped on itself.
void CSchdList::Drop(const wxPoint& point) {
  if (!dragging_) return;
  if (HasCapture()) ReleaseMouse();
  dragging_ = false;
  SetCursor(wxNullCursor);
  dropRow_ = HitTest(point);
  if (!over_ || dropRow_ == sourceRow_) return;
  // A drop on the blank space means after the last row.
  if (dropRow_ == -1) dropRow_ = GetItemCount();
  MoveRow(sourceRow_, dropRow_);
  // The rows are already in their new order when the parent gets this. Both numbers count the rows
  // as they stood before the move, and the drop row can equal the row count.
  SendMessage(WindowHandleOf(GetParent()), WM_SCHED_TASK_MOVED, static_cast<WPARAM>(sourceRow_),
              static_cast<LPARAM>(dropRow_));
}

// A copy goes in at the drop row, then the source goes: a row dropped on a lower one lands just
// above it, one dropped on a higher row takes that row's place.
void CSchdList::MoveRow(int source, int drop) {
  const bool wasSelected = selected_ == source;
  const Row moved = rows_[static_cast<std::size_t>(source)];
  rows_.insert(rows_.begin() + drop, moved);
  // A copy inserted at or above the source pushes the source down by one. In A B C D, moving row 0
  // to 2 gives B A C D, landing at 1; moving row 3 to 1 gives A D B C, also landing at 1.
  const int copyAbove = drop <= source ? 1 : 0;
  rows_.erase(rows_.begin() + source + copyAbove);
  const int landed = copyAbove ? drop : drop - 1;
  if (wasSelected) {
    selected_ = landed;
  } else if (selected_ != -1) {
    // The rows between the source and the landing place shift by one, and a selection among them
    // follows: in the first example a selected B goes from 1 to 0, in the second from 1 to 2.
    if (source < selected_ && selected_ <= landed) --selected_;
    if (landed <= selected_ && selected_ < source) ++selected_;
  }
  Repaint();
}

void CSchdList::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  // A press outside the rows stores -1, which keeps OnMotion from starting a drag.
  pressedRow_ = HitTest(event.GetPosition());
  pressedAt_ = event.GetPosition();
  if (pressedRow_ != -1) {
    SelectRow(pressedRow_);
    // Held until the button goes up: the moves of a drag reach the list wherever they go.
    if (!HasCapture()) CaptureMouse();
  }
  event.Skip();
}

void CSchdList::OnMotion(wxMouseEvent& event) {
  if (!dragging_ && event.LeftIsDown() && pressedRow_ != -1) {
    const wxPoint moved = event.GetPosition() - pressedAt_;
    // The toolkit may not know its drag distance (-1).
    if (std::abs(moved.x) >= std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_X)) ||
        std::abs(moved.y) >= std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_Y)))
      BeginDrag(pressedRow_);
  }
  // Called for each motion; it returns at once while no drag is under way.
  DragTo(event.GetPosition());
  event.Skip();
}

void CSchdList::OnLeftUp(wxMouseEvent& event) {
  pressedRow_ = -1;
  Drop(event.GetPosition());
  // Drop releases the mouse after a drag; this covers a plain click, where the capture from
  // OnLeftDown is still held.
  if (HasCapture()) ReleaseMouse();
  event.Skip();
}

// With nothing selected (-1), Up and Down both go to row 0. In an empty list the result is out of
// range, and SelectRow turns it into no selection.
void CSchdList::OnKeyDown(wxKeyEvent& event) {
  int row = selected_;
  switch (event.GetKeyCode()) {
    case WXK_UP:
      row = std::max(0, selected_ - 1);
      break;
    case WXK_DOWN:
      row = std::min(GetItemCount() - 1, selected_ + 1);
      break;
    case WXK_HOME:
      row = 0;
      break;
    case WXK_END:
      row = GetItemCount() - 1;
      break;
    default:
      // Keys the list does not use are passed on, so that other handlers still get them.
      event.Skip();
      return;
  }
  SelectRow(row);
}

}  // namespace hgmsche
