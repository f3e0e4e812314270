/*
 * Draws a document as a scrollable hex dump, formatting only the rows on screen at each paint.
 * ShowDocument and font changes go through OnUpdate, which counts the lines, returns to the top
 * and fills the status parts. Vertical moves by bar, wheel or key end in ScrollToLine, which
 * clamps the line, updates the bars and repaints. Line numbers are 64-bit while scroll bars take
 * an int, so linesPerStep_ converts between the two. The context menu and outside callers share
 * OnCommand.
 */
#include "harrowg9/preview/gui/hex_view.h"

#include <algorithm>
#include <climits>

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "common/preview_host.h"
#include "common/shell_open_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/preview/hex_dump.h"
#include "harrowg9/preview/hex_printing.h"
#include "harrowg9/preview/preview_hosting.h"
#include "harrowg9/printing/print_preview.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

constexpr int kMargin = 2;
constexpr int kHexMenuOffset = 5;

}  // namespace

CHexView::CHexView(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxBORDER_SIMPLE | wxWANTS_CHARS),
      textSize_(kHexInitialTextSize) {
  // wxAutoBufferedPaintDC needs this background style; it also keeps the system from erasing
  // before each paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  MakeFont();
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    SyncScrollBar();
    Refresh();
  });
  Bind(wxEVT_SCROLLWIN_TOP, [this](wxScrollWinEvent& e) { if (e.GetOrientation() == wxVERTICAL) ScrollToLine(0); });
  Bind(wxEVT_SCROLLWIN_BOTTOM, [this](wxScrollWinEvent& e) {
    // One past the last line is fine here, as ScrollToLine clamps it to the last page.
    if (e.GetOrientation() == wxVERTICAL) ScrollToLine(static_cast<std::int64_t>(lines_));
  });
  auto stepBy = [this](wxScrollWinEvent& e, std::int64_t lines, int columns) {
    if (e.GetOrientation() == wxVERTICAL) {
      ScrollToLine(static_cast<std::int64_t>(topLine_) + lines);
    } else {
      leftColumn_ = std::clamp(leftColumn_ + columns, 0, kDumpLineWidth);
      SyncScrollBar();
      Refresh();
    }
  };
  Bind(wxEVT_SCROLLWIN_LINEUP, [stepBy](wxScrollWinEvent& e) { stepBy(e, -1, -1); });
  Bind(wxEVT_SCROLLWIN_LINEDOWN, [stepBy](wxScrollWinEvent& e) { stepBy(e, 1, 1); });
  Bind(wxEVT_SCROLLWIN_PAGEUP, [this, stepBy](wxScrollWinEvent& e) { stepBy(e, -VisibleLines(), -20); });
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, [this, stepBy](wxScrollWinEvent& e) { stepBy(e, VisibleLines(), 20); });
  auto thumb = [this](wxScrollWinEvent& e) {
    if (e.GetOrientation() == wxVERTICAL) {
      // Widened before the multiplication, because a bar position times linesPerStep_ can exceed
      // an int.
      ScrollToLine(static_cast<std::int64_t>(static_cast<std::uint64_t>(e.GetPosition()) * linesPerStep_));
    } else {
      leftColumn_ = e.GetPosition();
      SyncScrollBar();
      Refresh();
    }
  };
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, thumb);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, thumb);
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    // Three lines a notch: rotation 120 with delta 120 moves 3 lines up, rotation -240 moves 6
    // down. The minimum of 1 guards the division against a zero delta.
    ScrollToLine(static_cast<std::int64_t>(topLine_) - e.GetWheelRotation() / std::max(1, e.GetWheelDelta()) * 3);
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    SetFocus();
  });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    const std::int64_t top = static_cast<std::int64_t>(topLine_);
    switch (e.GetKeyCode()) {
      case WXK_UP: ScrollToLine(top - 1); break;
      case WXK_DOWN: ScrollToLine(top + 1); break;
      case WXK_PAGEUP: ScrollToLine(top - VisibleLines()); break;
      case WXK_PAGEDOWN: ScrollToLine(top + VisibleLines()); break;
      case WXK_HOME: ScrollToLine(0); break;
      case WXK_END: ScrollToLine(static_cast<std::int64_t>(lines_)); break;
      case WXK_F10:
        if (e.ShiftDown()) {
          ShowContextMenu(wxPoint(kHexMenuOffset, kHexMenuOffset));
          break;
        }
        e.Skip();
        break;
      default: e.Skip();
    }
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    const wxPoint at = e.GetPosition() == wxDefaultPosition ? wxPoint(kHexMenuOffset, kHexMenuOffset) : ScreenToClient(e.GetPosition());
    ShowContextMenu(at);
  });
}

// Line height and character width are divisors in VisibleLines and SyncScrollBar, so both are kept
// at 1 or more, and a new text size has to come through here.
void CHexView::MakeFont() {
  font_ = wxFont(wxFontInfo(textSize_).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New"));
  if (!font_.IsOk()) font_ = wxFont(wxFontInfo(textSize_).Family(wxFONTFAMILY_TELETYPE));
  wxClientDC dc(this);
  dc.SetFont(font_);
  lineHeight_ = std::max(1, dc.GetCharHeight());
  charWidth_ = std::max(1, dc.GetTextExtent("0").GetWidth());
}

void CHexView::ShowDocument(const CHarrowgleamDoc& document) {
  // Only the address is kept, so the document has to stay alive while it is shown: painting and
  // commands read it again.
  document_ = &document;
  OnUpdate();
}

void CHexView::OnUpdate() {
  const std::uint64_t length = document_ != nullptr ? document_->GetLength() : 0;
  lines_ = DumpLineCount(length);
  topLine_ = 0;
  leftColumn_ = 0;
  // Rounded up so that the bar's range stays within INT_MAX / 2 (1,073,741,823). Up to that many
  // lines a step is one line; 3,000,000,000 lines give 3 per step.
  linesPerStep_ = std::max<std::uint64_t>(1, (lines_ + INT_MAX / 2 - 1) / (INT_MAX / 2));
  SyncScrollBar();
  Refresh();
  if (status_) {
    status_(1, HexByteCountText(length));
    status_(2, HexLineCountText(lines_));
    status_(0, document_ != nullptr ? document_->GetTitle() : std::string());
  }
}

// Whole lines only and never under 1: a height of 302 with 15-pixel lines gives (302 - 2) / 15 =
// 20.
int CHexView::VisibleLines() const { return std::max(1, (GetClientSize().y - kMargin) / lineHeight_); }

void CHexView::SyncScrollBar() {
  const int visible = VisibleLines();
  const int range = static_cast<int>((lines_ + linesPerStep_ - 1) / linesPerStep_);
  const int thumb = static_cast<int>(std::max<std::uint64_t>(1, static_cast<std::uint64_t>(visible) / linesPerStep_));
  SetScrollbar(wxVERTICAL, static_cast<int>(topLine_ / linesPerStep_), thumb, range);
  const int columns = std::max(1, GetClientSize().x / charWidth_);
  SetScrollbar(wxHORIZONTAL, leftColumn_, columns, kDumpLineWidth + 1);
}

void CHexView::ScrollToLine(std::int64_t line) {
  // The last line that may stand on top: 980 for 1,000 lines with 20 visible, 0 when the whole
  // dump fits.
  const std::int64_t last = std::max<std::int64_t>(0, static_cast<std::int64_t>(lines_) - VisibleLines());
  topLine_ = static_cast<std::uint64_t>(std::clamp<std::int64_t>(line, 0, last));
  SyncScrollBar();
  Refresh();
}

void CHexView::OnPaint() {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  if (document_ == nullptr) return;
  dc.SetFont(font_);
  dc.SetTextForeground(*wxBLACK);
  // One row more than fits, for the line cut off at the bottom edge; the loop still stops at the
  // dump's end.
  const int visible = VisibleLines() + 1;
  for (int row = 0; row < visible && topLine_ + row < lines_; ++row) {
    const std::string line = FormatDumpLine(*document_, topLine_ + row);
    // Scrolling right moves the text's start left of the window: column 10 at 8 pixels each gives
    // 2 - 80 = -78.
    dc.DrawText(wxString::FromUTF8(line), kMargin - leftColumn_ * charWidth_, row * lineHeight_ + kMargin);
  }
}

bool CHexView::IsCommandEnabled(platform::UINT id) const {
  if (id == ID_HEX_PREVIEW) return hasData_;
  return id == ID_INCREASE_FONT_SIZE || id == ID_DECREASE_FONT_SIZE || id == ID_OPEN_APPLICATION ||
         id == ID_FILE_PRINT_LIST || id == ID_FILE_PRINT_DIRECT || id == ID_FILE_PRINT_LIST_PREVIEW;
}

void CHexView::OnCommand(platform::UINT id) {
  // Checked again here, since a command can arrive from outside the menu, as through the pane's
  // RunViewCommand.
  if (!IsCommandEnabled(id)) return;
  switch (id) {
    case ID_INCREASE_FONT_SIZE:
    case ID_DECREASE_FONT_SIZE:
      textSize_ = id == ID_INCREASE_FONT_SIZE ? IncreasedHexTextSize(textSize_) : DecreasedHexTextSize(textSize_);
      MakeFont();
      OnUpdate();
      break;
    case ID_HEX_PREVIEW:
      if (ViewerSettingsBlock* settings = PreviewHost().settings; settings != nullptr && document_ != nullptr) {
        CopyViewerPath(settings->CurrentFilePath, sizeof settings->CurrentFilePath, document_->GetPathName());
        CopyViewerPath(settings->OutputFilePath, sizeof settings->OutputFilePath, document_->GetPathName());
        // Posted and not sent, so it is handled later from the message queue; both paths are set
        // before it goes out.
        platform::PostMessage(MainWindowHandle.load(), platform::WM_COMMAND, ID_PREVIEW_SET_FILE, 0);
      }
      break;
    case ID_OPEN_APPLICATION:
      if (document_ != nullptr) OpenWithAssociatedProgram(document_->GetPathName());
      break;
    case ID_FILE_PRINT_LIST:
    case ID_FILE_PRINT_DIRECT:
      if (document_ != nullptr) PrintHexDocument(*document_, id == ID_FILE_PRINT_DIRECT);
      break;
    case ID_FILE_PRINT_LIST_PREVIEW:
      if (document_ != nullptr) {
        HexPrintView printable(*document_);
        RunPrintPreview(platform::WindowHandleOf(this), printable);
      }
      break;
    default:
      break;
  }
}

void CHexView::ShowContextMenu(wxPoint at) {
  wxMenu menu;
  const std::pair<platform::UINT, const char*> entries[] = {
      {ID_HEX_PREVIEW, "P&review"},         {ID_OPEN_APPLICATION, "&Open Application"},
      {ID_FILE_PRINT_LIST_PREVIEW, "Print Pre&view"}, {ID_FILE_PRINT_LIST, "&Print..."},    {ID_INCREASE_FONT_SIZE, "Increase &Font Size"},
      {ID_DECREASE_FONT_SIZE, "&Decrease Font Size"},
  };
  for (const auto& [id, text] : entries) {
    const int wxId = platform::WxIdFromDesigned(static_cast<int>(id));
    menu.Append(wxId, wxString::FromUTF8(text));
    menu.Enable(wxId, IsCommandEnabled(id));
    // The id is copied by name because a structured binding could not be captured directly before
    // C++20.
    menu.Bind(wxEVT_MENU, [this, id = id](wxCommandEvent&) { OnCommand(id); }, wxId);
  }
  PopupMenu(&menu, at);
}

}  // namespace harrowg9
