/*
 * Shows spreadsheets with type codes 400 to 403 and handles their scrolling, sheet changes, zoom,
 * find, copy and print hand-over. OpenFile attaches a PreviewState to the window, and LoadSheet
 * has the library function for the type code paint into that window. The state is the shared
 * ground: these methods write sheet index, first row, zoom and find position into it, and read
 * back edge tables, last visible cell and found cell. Scrolling and searching therefore do nothing
 * until a paint has supplied the edge tables. Refresh works in two steps, releasing the content
 * and then reopening the file through a posted command.
 */
#include "harrowg9/preview/viewers/sheet_preview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/preview_host.h"
#include "common/preview_state_window.h"
#include "common/resource_strings.h"
#include "common/shell_open_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/preview/find_settings.h"
#include "harrowg9/preview/preview_hosting.h"
#include "harrowg9/preview/preview_routing.h"
#include "lanvik32/documents/sheet_services.h"
#include "lanvik32/documents/text_find.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "platform/base/file_operations.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/text_output.h"
#include "platform/draw/regions.h"
#include "platform/draw/window_dc.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/scroll_bar_messages.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_beep.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

// The Excel family joins the library separately; until it has, a workbook is not shown here.
#if __has_include("lanvik32/sheets/excel_exports.h")
#include "lanvik32/sheets/excel_exports.h"
#define HG_SHEET_VIEW_HAS_EXCEL 1
#endif

namespace harrowg9 {
namespace {

// The four codes must stay consecutive, because IsFamilyCode tests only the first and the last.
constexpr int kLotusCode = 400;
constexpr int kExcelCode = 401;
constexpr int kQuattroProCode = 402;
constexpr int kWorksCode = 403;
constexpr platform::UINT kTemporaryMark = 17;
constexpr platform::UINT kNotFoundText = 468;
constexpr platform::UINT kProtectedText = 514;
constexpr platform::UINT kTotalSheetsText = 65449;
constexpr platform::UINT kSheetText = 65455;

ViewerSettingsBlock* Settings() { return PreviewHost().settings; }

bool IsFamilyCode(int code) { return code >= kLotusCode && code <= kWorksCode; }

// The family's previewer and find-next function by type code: 1 painted or found, 0 not, -1 a
// protected file (painting).
int CallFamily(int code, bool find, platform::HWND window, const char* path) {
  switch (code) {
    case kLotusCode:
    case kWorksCode: return find ? Get123Position(window, path) : Preview123FileW(window, path);
    case kQuattroProCode: return find ? GetQPPosition(window, path) : PreviewQPFileW(window, path);
#ifdef HG_SHEET_VIEW_HAS_EXCEL
    case kExcelCode: return find ? GetXLSPosition(window, path) : PreviewXLSFileW(window, path);
#endif
    // Without the Excel header code 401 ends here as well. The 0 makes LoadSheet fail and makes a
    // search count as without a hit.
    default: return 0;
  }
}

// The resource text itself is the format, so it may hold no more than one conversion, for an int.
// Results beyond 127 characters are cut.
std::string Formatted(platform::UINT id, int value) {
  const std::string format = LoadResString(id);
  char text[128];
  std::snprintf(text, sizeof text, format.c_str(), value);
  return text;
}

// Accepts both kinds of slash; a path without one is returned whole.
std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The next shown entry after `from` (entry i is element i + 1 of the edge table; 0 is hidden),
// below `count`; -1 when none.
int NextShown(const std::int32_t* edges, int from, int count) {
  // With edges {0, 20, 0, 40} and count 3, entry 1 is hidden: the search from 0 gives 2, and from
  // 2 gives -1. The last element read is edges[count], so the table needs count + 1 elements.
  for (int entry = from + 1; entry < count; ++entry)
    if (edges[entry + 1] != 0) return entry;
  return -1;
}

int PreviousShown(const std::int32_t* edges, int from) {
  for (int entry = from - 1; entry >= 0; --entry)
    if (edges[entry + 1] != 0) return entry;
  return -1;
}

// The shown entries before `entry`: its place on a scroll bar that counts only shown ones.
int ShownBefore(const std::int32_t* edges, int entry) {
  int shown = 0;
  // In a table {0, 20, 0, 40} entry 2 has the place 1, since entry 1 is hidden and does not count.
  for (int before = 0; before < entry; ++before) shown += edges[before + 1] != 0 ? 1 : 0;
  return shown;
}

int BarPosition(platform::HWND bar) {
  return bar != 0 ? static_cast<int>(platform::SendMessage(bar, platform::SBM_GETPOS, 0, 0)) : 0;
}

}  // namespace

SheetPreview::SheetPreview(platform::HWND window, SheetViewSite& site) : window_(window), site_(site) {}

SheetPreview::~SheetPreview() { Close(); }

// Opens only when no state is attached; with one it returns true and ignores the path, so Close or
// a reopen must come first. After a failure the state stays attached until Close.
bool SheetPreview::OpenFile(const std::string& path, int typeCode) {
  if (state_ != nullptr) return true;
  state_ = AttachPreviewState(window_);
  if (state_ == nullptr) return false;
  state_->ZoomStep = 1;
  state_->ZoomFactorX = 1.0f;
  state_->ZoomFactorY = 1.0f;
  // -1 means that no cell search has run yet; FindNextCell then begins at the first cell.
  state_->SheetFindRow = -1;
  // Keeps the caller's code, since TypeCode may become the browser's. A refresh passes this one
  // on, so the browser is tried again.
  requestedCode_ = typeCode;
  protected_ = false;
  if (path.empty()) return false;
  // Codes 401 and 402 go to the web browser first and come back to the library's painter only if
  // the site cannot open them there. Codes 400 and 403 go to the painter at once.
  const int routed = typeCode == kExcelCode || typeCode == kQuattroProCode ? kWebBrowserCode : typeCode;
  state_->TypeCode = static_cast<std::uint16_t>(routed);
  std::snprintf(state_->PreviewPath, sizeof state_->PreviewPath, "%s", path.c_str());
  if (routed == kWebBrowserCode) {
    if (site_.OpenInWebBrowser(path)) return true;
    state_->TypeCode = static_cast<std::uint16_t>(typeCode);
  }
  // Reached only when the sheet is painted here. The text size commands test this field, so they
  // stay off in the browser.
  state_->ViewKind = kSheetPreviewView;
  site_.ShowSheetToolBar();
  site_.CreateScrollBars(state_->SheetHScrollBar, state_->SheetVScrollBar);
  return LoadSheet();
}

bool SheetPreview::LoadSheet() {
  if (ViewerSettingsBlock* settings = Settings()) settings->CurrentFilePath[0] = '\0';
  if (!IsFamilyCode(state_->TypeCode)) return false;
  state_->SheetLastIndex = 0;
  state_->SheetIndex = 0;
  state_->SheetLayoutReady = 0;
  const int result = PaintSheet();
  // A protected file counts as opened. Its type code becomes 0, which fails every IsFamilyCode
  // test, so Paint shows the notice and neither find nor print reaches the library.
  if (result == -1) {
    state_->ContentHandle = nullptr;
    state_->TypeCode = 0;
    protected_ = true;
    site_.Repaint();
  } else if (result == 1) {
    ShowSheetStatus();
  } else {
    return false;
  }
  // The sheet was drawn directly, outside a paint message, so the pending update region is cleared
  // to avoid drawing it twice.
  platform::ValidateRect(window_, nullptr);
  return true;
}

int SheetPreview::PaintSheet() {
  return CallFamily(state_->TypeCode, false, window_, state_->PreviewPath);
}

void SheetPreview::ShowSheetStatus() {
  // Indexes start at 0 and the texts at 1: a last index of 2 is shown as 3 sheets.
  site_.SetStatusText(2, Formatted(kTotalSheetsText, state_->SheetLastIndex + 1));
  site_.SetStatusText(1, Formatted(kSheetText, state_->SheetIndex + 1));
  site_.SetStatusFile(state_->PreviewPath);
  site_.SetStatusText(0, FileNamePart(state_->PreviewPath));
}

void SheetPreview::UpdatePreviewArea(int width, int height) {
  // An empty size is ignored, so the last usable pane stays in force. The pane is kept twice, in
  // the state and in the host's settings, and both copies must agree.
  if (state_ == nullptr || width <= 0 || height <= 0) return;
  state_->PaneLeft = 0;
  state_->PaneTop = 0;
  state_->PaneWidth = width;
  state_->PaneHeight = height;
  if (ViewerSettingsBlock* settings = Settings()) {
    settings->PreviewAreaLeft = 0;
    settings->PreviewAreaTop = 0;
    settings->PreviewAreaWidth = width;
    settings->PreviewAreaHeight = height;
  }
}

void SheetPreview::Paint() {
  if (state_ == nullptr) return;
  if (protected_) {
    PaintProtection();
    return;
  }
  if (!IsFamilyCode(state_->TypeCode)) return;
  // -1 matches no column or row, so the cell recorded by the last paint no longer counts. OnSized
  // and Zoom reset the same pair.
  state_->SheetPaintedFirstColumn = -1;
  state_->SheetPaintedFirstRow = -1;
  PaintSheet();
  platform::ValidateRect(window_, nullptr);
}

void SheetPreview::PaintProtection() {
  const platform::HDC dc = platform::GetDC(window_);
  if (dc == nullptr) return;
  platform::RECT pane{state_->PaneLeft, state_->PaneTop, state_->PaneLeft + state_->PaneWidth,
                      state_->PaneTop + state_->PaneHeight};
  platform::PatBlt(dc, pane.left, pane.top, state_->PaneWidth, state_->PaneHeight, platform::WHITENESS);
  const std::string text = LoadResString(kProtectedText);
  // DT_BOTTOM works only together with DT_SINGLELINE, and DT_NOPREFIX lets an ampersand in the
  // text appear as written.
  platform::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &pane,
                     platform::DT_CENTER | platform::DT_BOTTOM | platform::DT_SINGLELINE | platform::DT_NOPREFIX);
  platform::ReleaseDC(window_, dc);
  platform::ValidateRect(window_, nullptr);
}

void SheetPreview::OnSized() {
  if (state_ == nullptr) return;
  state_->SheetPaintedFirstColumn = -1;
  state_->SheetPaintedFirstRow = -1;
}

void SheetPreview::ScrollSheet(bool vertical, int code, int position) {
  // ScrollBy indexes both kinds of table without a test of its own, so they are checked here.
  if (state_ == nullptr || state_->SheetColumnEdges == nullptr || state_->SheetRowEdges == nullptr) return;
  ScrollBy(vertical, code, position);
  if (IsFamilyCode(state_->TypeCode)) PaintSheet();
  platform::ValidateRect(window_, nullptr);
}

// Moves the first shown entry and the bar but paints nothing, so FindNextCell can scroll and then
// paint once. ScrollSheet adds the paint for the scroll bars and the wheel.
void SheetPreview::ScrollBy(bool vertical, int code, int position) {
  const std::int32_t* edges = vertical ? state_->SheetRowEdges : state_->SheetColumnEdges;
  // A reference, so each step of walk goes straight into the state.
  std::int32_t& first = vertical ? state_->SheetFirstRow : state_->SheetFirstColumn;
  const int last = vertical ? state_->SheetLastRow : state_->SheetLastColumn;
  const int count = vertical ? state_->SheetRowCount : state_->SheetColumnCount;
  const platform::HWND bar = vertical ? state_->SheetVScrollBar : state_->SheetHScrollBar;
  const int barPosition = BarPosition(bar);
  // Moves over `steps` shown entries (negative: back); the bar moves by the steps taken.
  auto walk = [&](int steps) {
    int moved = 0;
    while (steps > 0) {
      const int next = NextShown(edges, first, count);
      if (next < 0) break;
      first = next;
      --steps;
      ++moved;
    }
    while (steps < 0) {
      const int previous = PreviousShown(edges, first);
      if (previous < 0) break;
      first = previous;
      ++steps;
      --moved;
    }
    return moved;
  };
  // The page is the distance between the first and last visible entry, at least 1 so that a very
  // small pane still moves.
  const int page = std::max(1, last - first);
  int delta = 0;
  switch (code) {
    case platform::SB_LINEUP: delta = walk(-1); break;
    case platform::SB_LINEDOWN: delta = walk(1); break;
    case platform::SB_PAGEUP: delta = walk(-page); break;
    case platform::SB_PAGEDOWN: delta = walk(page); break;
    // Bar units are shown entries: a thumb dropped at 12 with the bar at 5 walks 7 shown entries
    // on. Codes not listed here, such as those sent while the thumb is dragged, change nothing.
    case platform::SB_THUMBPOSITION: delta = walk(position - barPosition); break;
    default: return;
  }
  // The bar moves by the steps taken, not by those asked for, so it still agrees with the first
  // entry at the ends of the sheet.
  if (delta != 0 && bar != 0)
    platform::SendMessage(bar, platform::SBM_SETPOS, static_cast<platform::WPARAM>(barPosition + delta), platform::TRUE);
}

void SheetPreview::OnMouseWheel(int delta, unsigned keys, int lines) {
  if (state_ == nullptr || (keys & (platform::MK_SHIFT | platform::MK_CONTROL)) != 0) return;
  if (state_->SheetColumnEdges == nullptr || state_->SheetRowEdges == nullptr) return;
  // Without a vertical bar the wheel moves the columns.
  const bool vertical = state_->SheetVScrollBar != 0;
  const int first = vertical ? state_->SheetFirstRow : state_->SheetFirstColumn;
  const int last = vertical ? state_->SheetLastRow : state_->SheetLastColumn;
  const int page = std::max(1, last - first);
  // A negative line count means a page per notch. Otherwise a delta of 120 with 3 lines gives -3,
  // three entries back, while a delta of 30 gives -90 / 120, which is 0 and is dropped. The
  // product is formed in long long so that it cannot overflow an int.
  int step = lines < 0 ? (delta > 0 ? -page : page)
                       : static_cast<int>(static_cast<long long>(-delta) * lines / platform::WHEEL_DELTA);
  step = std::clamp(step, -page, page);
  if (step == 0) return;
  const platform::HWND bar = vertical ? state_->SheetVScrollBar : state_->SheetHScrollBar;
  // ScrollBy subtracts the bar position again, so exactly `step` shown entries are walked.
  ScrollSheet(vertical, platform::SB_THUMBPOSITION, BarPosition(bar) + step);
  site_.Repaint();
}

bool SheetPreview::IsCommandEnabled(platform::UINT id) const {
  const PreviewState* s = state_;
  switch (id) {
    case ID_PREVIEW_COPY:
    case ID_PREVIEW_PRINT:
    case ID_PRINT_THRU_APPLICATION:
    case ID_OPEN_APPLICATION:
    case ID_NEW_HEX_WINDOW:
    case ID_PREVIEW_REFRESH:
    case ID_FIND_EDIT_RETURN: return true;
    case ID_NEXT_SHEET:
    // A last index of 0 is a single sheet, with nothing to switch to.
    case ID_PREVIOUS_SHEET: return s != nullptr && s->SheetLastIndex != 0;
    case ID_INCREASE_FONT_SIZE:
    case ID_DECREASE_FONT_SIZE: return s != nullptr && s->ViewKind == kSheetPreviewView;
    case ID_FIND_TEXT: return s == nullptr || s->TypeCode != kWebBrowserCode;
    case ID_FIND_NEXT: {
      const ViewerSettingsBlock* settings = Settings();
      return s != nullptr && s->FindEditBox != 0 && settings != nullptr && settings->FindText[0] != '\0';
    }
    default: return false;
  }
}

void SheetPreview::OnCommand(platform::UINT id) {
  if (id == ID_REOPEN_AFTER_REFRESH) {
    ReopenAfterRefresh();
    return;
  }
  // Several commands are enabled without a state, so the pointer is tested here for all the cases
  // below.
  if (!IsCommandEnabled(id) || state_ == nullptr) return;
  switch (id) {
    case ID_PREVIEW_COPY: CopySelection(); break;
    case ID_PREVIEW_PRINT: PrintShown(); break;
    case ID_PRINT_THRU_APPLICATION: PrintFileWithShell(state_->PreviewPath); break;
    case ID_OPEN_APPLICATION: OpenWithAssociatedProgram(state_->PreviewPath); break;
    case ID_NEW_HEX_WINDOW: NewHexWindow(); break;
    case ID_PREVIEW_REFRESH: Refresh(); break;
    case ID_NEXT_SHEET: SwitchSheet(1); break;
    case ID_PREVIOUS_SHEET: SwitchSheet(-1); break;
    case ID_INCREASE_FONT_SIZE: Zoom(1); break;
    case ID_DECREASE_FONT_SIZE: Zoom(-1); break;
    case ID_FIND_TEXT: Search(); break;
    case ID_FIND_NEXT: FindNextCell(); break;
    default: break;
  }
}

void SheetPreview::SwitchSheet(int step) {
  int index = state_->SheetIndex + step;
  // The sheets form a ring: with a last index of 2, next from 2 goes to 0 and previous from 0 goes
  // to 2.
  if (index > state_->SheetLastIndex) index = 0;
  if (index < 0) index = state_->SheetLastIndex;
  state_->SheetIndex = index;
  site_.SetStatusText(1, Formatted(kSheetText, index + 1));
  // The layout belongs to the sheet just left, so it is marked as not ready before the repaint is
  // asked for.
  state_->SheetLayoutReady = 0;
  site_.Repaint();
}

void SheetPreview::Zoom(int step) {
  // The previewers map any step, 0 and below included, onto a smallest sheet.
  state_->ZoomStep += step;
  state_->SheetPaintedFirstColumn = -1;
  state_->SheetPaintedFirstRow = -1;
  site_.Repaint();
}

void SheetPreview::SearchText(const std::string& text) {
  ViewerSettingsBlock* settings = Settings();
  if (settings == nullptr) return;
  CopyFindText(settings->FindText, text);
  if (settings->FindText[0] != '\0') Search();
}

// First asks whether the text occurs in the file at all, and only then looks for the cell. The
// find position is not reset, so a new text is sought from behind the last found cell and then
// from the top.
void SheetPreview::Search() {
  if (state_ == nullptr || state_->SheetColumnEdges == nullptr || state_->SheetRowEdges == nullptr) return;
  const char* path = state_->TextFileMade ? state_->TextFilePath : state_->PreviewPath;
  state_->FindHit = 0;
  FindTextinFile(window_, path);
  if (state_->FindHit)
    FindNextCell();
  else
    NotFound();
}

void SheetPreview::NotFound() {
  platform::MessageBeep(platform::MB_ICONEXCLAMATION);
  platform::MessageBox(MainWindowHandle.load(), LoadResString(kNotFoundText), "", platform::MB_ICONEXCLAMATION);
}

void SheetPreview::EraseSelectionFrame() {
  const std::int32_t* frame = state_->SelectionFrame;
  // A frame without width and height was never drawn, and inverting it would leave a mark instead
  // of removing one.
  if (frame[2] == frame[0] && frame[3] == frame[1]) return;
  const platform::HDC dc = platform::GetDC(window_);
  if (dc == nullptr) return;
  platform::IntersectClipRect(dc, state_->PaneLeft, state_->PaneTop, state_->PaneLeft + state_->PaneWidth,
                              state_->PaneTop + state_->PaneHeight);
  SetFrameOffset(window_, dc);
  // Drawn inverted again, the old frame disappears.
  lanvik32::DrawSelectionFrame(*state_, dc);
  platform::ReleaseDC(window_, dc);
}

void SheetPreview::FindNextCell() {
  if (state_ == nullptr || !IsFamilyCode(state_->TypeCode)) return;
  // Must come before the search and the scrolling, because the old frame can only be removed where
  // it was drawn.
  EraseSelectionFrame();
  if (state_->SheetFindRow == -1) {
    state_->SheetFindRow = 0;
    state_->SheetFindColumn = 0;
  } else {
    // Starts one column behind the last hit, or the same cell would be found again.
    ++state_->SheetFindColumn;
  }
  bool fromTop = state_->SheetFindRow == 0 && state_->SheetFindColumn == 0;
  // Runs at most twice. After a hit at row 4, column 2 it searches from column 3 of that row; if
  // that fails it starts over at the first cell, and a second failure reports that nothing was
  // found.
  while (CallFamily(state_->TypeCode, true, window_, state_->PreviewPath) == 0) {
    if (fromTop) {
      NotFound();
      return;
    }
    // The search goes round to the first cell once.
    state_->SheetFindRow = 0;
    state_->SheetFindColumn = 0;
    fromTop = true;
  }
  ScrollToFoundCell();
  // The library leaves the hit in the selection fields; copying it here gives the next search its
  // starting point.
  state_->SheetFindColumn = state_->SheetSelColumn;
  state_->SheetFindRow = state_->SheetSelRow;
  PaintSheet();
  platform::ValidateRect(window_, nullptr);
}

void SheetPreview::ScrollToFoundCell() {
  const int row = state_->SheetSelRow;
  const int column = state_->SheetSelColumn;
  // The bars count shown entries only, so the thumb goes to the cell's place among them.
  if (row < state_->SheetFirstRow || row > state_->SheetLastRow) {
    const int from = BarPosition(state_->SheetVScrollBar);
    const int target = ShownBefore(state_->SheetRowEdges, row);
    const int before = ShownBefore(state_->SheetRowEdges, state_->SheetFirstRow);
    // ScrollBy takes the bar position off again, so the walk is target - before. With the bar at
    // 5, the first row in place 5 and the hit in place 40, it gets 40 and walks 35 shown rows.
    ScrollBy(true, platform::SB_THUMBPOSITION, from + target - before);
  } else if (column < state_->SheetFirstColumn || column > state_->SheetLastColumn) {
    const int from = BarPosition(state_->SheetHScrollBar);
    const int target = ShownBefore(state_->SheetColumnEdges, column);
    const int before = ShownBefore(state_->SheetColumnEdges, state_->SheetFirstColumn);
    ScrollBy(false, platform::SB_THUMBPOSITION, from + target - before);
  }
}

void SheetPreview::CopySelection() {
  const lanvik32::SheetServices* services = lanvik32::FindSheetServices(state_->TypeCode);
  if (services == nullptr || services->selectionText == nullptr) return;
  if (platform::HGLOBAL text = services->selectionText(window_, state_->PreviewPath))
    lanvik32::PutSheetTextOnClipboard(text);
}

void SheetPreview::PreparePrint() {
  ViewerSettingsBlock* settings = Settings();
  if (settings == nullptr || state_ == nullptr) return;
  // Print numbers start at 1, so sheet index 0 becomes 1. With PrintAllSheets at 0 the request is
  // for the shown sheet alone.
  settings->PrintSheetNumber = static_cast<std::uint32_t>(state_->SheetIndex + 1);
  settings->PrintAllSheets = 0;
}

void SheetPreview::PrintShown() {
  ViewerSettingsBlock* settings = Settings();
  if (settings == nullptr || state_ == nullptr || !IsFamilyCode(state_->TypeCode)) return;
  // Path and type code are put into the host's settings before MyPrintFile is called.
  CopyViewerPath(settings->CurrentFilePath, sizeof settings->CurrentFilePath, state_->PreviewPath);
  CopyViewerPath(settings->OutputFilePath, sizeof settings->OutputFilePath, state_->PreviewPath);
  settings->CurrentTypeCode = state_->TypeCode;
  MyPrintFile(state_->PreviewPath);
}

void SheetPreview::NewHexWindow() {
  ViewerSettingsBlock* settings = Settings();
  if (settings == nullptr) return;
  CopyViewerPath(settings->CurrentFilePath, sizeof settings->CurrentFilePath, state_->PreviewPath);
  settings->CurrentTypeCode = state_->TypeCode;
  // Posted, not sent: the main window reads the command later, so the settings must be complete by
  // now.
  platform::PostMessage(MainWindowHandle.load(), platform::WM_COMMAND, ID_NEW_HEX_WINDOW, 0);
}

void SheetPreview::Refresh() {
  ReleaseContent();
  // The flag pairs with the posted command: ReopenAfterRefresh acts only while it is set and
  // clears it, so a second command left in the queue has no effect.
  reopen_ = true;
  platform::PostMessage(window_, platform::WM_COMMAND, ID_REOPEN_AFTER_REFRESH, 0);
}

void SheetPreview::ReopenAfterRefresh() {
  if (!reopen_ || state_ == nullptr) return;
  // The path lives in the state that is freed below, hence the copy. state_ must also be null
  // before OpenFile, which would otherwise return true without opening anything.
  const std::string path = state_->PreviewPath;
  reopen_ = false;
  site_.HideToolBar();
  FreePreviewState(window_);
  state_ = nullptr;
  if (OpenFile(path, requestedCode_)) site_.RelayoutAfterReopen();
  site_.Repaint();
}

// Can run twice on one state, as when Close follows Refresh before the posted command arrives, so
// paths and handles are cleared once released.
void SheetPreview::ReleaseContent() {
  if (state_ == nullptr) return;
  // Only a path that contains the temporary mark is deleted; any other text file is left on disk.
  if (state_->TextFilePath[0] != '\0' && std::strstr(state_->TextFilePath, LoadResString(kTemporaryMark).c_str()))
    platform::DeleteFile(state_->TextFilePath);
  state_->TextFilePath[0] = '\0';
  state_->TextFileMade = 0;
  if (state_->TypeCode == kWebBrowserCode) site_.CloseBrowser();
  state_->ActiveXControl = nullptr;
  if (state_->AuxHandle != nullptr) {
    platform::GlobalFree(static_cast<platform::HGLOBAL>(state_->AuxHandle));
    state_->AuxHandle = nullptr;
  }
  lanvik32::FreeSheetEdges(*state_);
}

// The content goes first, because its handles and paths are stored in the state. With state_ null
// at the end, a further call, such as the destructor's, does nothing.
void SheetPreview::Close() {
  if (state_ == nullptr) return;
  ReleaseContent();
  FreePreviewState(window_);
  state_ = nullptr;
}

}  // namespace harrowg9
