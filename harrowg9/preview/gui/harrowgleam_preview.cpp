/*
 * Runs a pane whose two tabs share one area: the preview frame and one event log at a time.
 * ShowActiveTabWindow makes the visibility of frame and log follow the current tab, so code that
 * changes the tab calls it afterwards. Two window messages steer the log tab: one can put a
 * selected task's log in it, the other puts the pane's own log back when the shown one goes. Both
 * swap the log by removing and adding its tab, then run OnSize to place it. PaneWindows passes the
 * preview hosting's calls on to the frame and the view it holds.
 */
#include "harrowg9/preview/gui/harrowgleam_preview.h"

#include <wx/menu.h>

#include "common/resource_strings.h"
#include "controls/gui/gui_tab_wnd.h"
#include "controls/gui/rich_edit_ctrl_gs.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/preview/gui/child_wnd.h"
#include "harrowg9/preview/gui/hex_view.h"
#include "harrowg9/preview/gui/preview_view.h"
#include "harrowg9/preview/gui/sheet_view.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

constexpr int kTabWindowId = 48008;
constexpr int kEventLogId = 707;
constexpr platform::UINT kPreviewTabText = 44110;
constexpr platform::UINT kEventLogTabText = 44111;
constexpr int kSmallestHeight = 25;
constexpr int kMenuOffset = 5;

// The pane's windows as the preview hosting drives them.
class PaneWindows : public PreviewWindows {
 public:
  // Runs while the pane is still being built and its frame is null, so it may only keep the
  // reference.
  explicit PaneWindows(CharrowgleamPreview& pane) : pane_(pane) {}
  void SelectPreviewTab() override { pane_.SelectTab(CharrowgleamPreview::kPreviewTab); }
  bool ReplaceView(PreviewViewClass view) override { return pane_.Frame()->ReplaceView(view); }
  PreviewViewClass CurrentView() const override { return pane_.Frame()->CurrentView(); }
  bool OpenFile(const std::string& path, int typeCode) override {
    if (CPreview* general = pane_.Frame()->GeneralView()) return general->OpenFile(path, typeCode);
    CSSPreview* sheet = pane_.Frame()->SheetView();
    return sheet != nullptr && sheet->OpenFile(path, typeCode);
  }
  int ShownTypeCode() const override {
    CPreview* general = pane_.Frame()->GeneralView();
    if (general != nullptr) return general->Preview().TypeCode();
    CSSPreview* sheet = pane_.Frame()->SheetView();
    return sheet != nullptr ? sheet->Preview().TypeCode() : 0;
  }
  // Does nothing unless the hex view is already in place, so ReplaceView has to come first.
  void ShowHexDocument(const CHarrowgleamDoc& document) override {
    if (CHexView* hex = pane_.Frame()->HexView()) {
      hex->ShowDocument(document);
      hex->EnableCopy(true);
    }
  }
  void ShowToolBar(PreviewToolbar band) override { pane_.Frame()->ShowToolBar(band); }
  void RelayoutFrame() override {
    // A closed preview hid the frame; the tab in front decides again.
    pane_.ShowActiveTabWindow();
    pane_.Frame()->Relayout();
    if (wxWindow* view = pane_.Frame()->View()) view->Show();
  }
  void FocusFileList() override {}
  // Hides the frame only; the tab stays, and RelayoutFrame brings the frame back if the preview
  // tab is in front.
  void HidePreview() override { pane_.Frame()->Hide(); }
  void ShowStatusBar(bool shown) override { pane_.Frame()->ShowStatusBar(shown); }
  void ShowProgramToolBar(bool) override {}
  bool ViewCommandEnabled(platform::UINT id) const override {
    if (CPreview* general = pane_.Frame()->GeneralView()) return general->IsCommandEnabled(id);
    if (CSSPreview* sheet = pane_.Frame()->SheetView()) return sheet->IsCommandEnabled(id);
    CHexView* hex = pane_.Frame()->HexView();
    return hex != nullptr && hex->IsCommandEnabled(id);
  }
  void RunViewCommand(platform::UINT id) override {
    if (CPreview* general = pane_.Frame()->GeneralView()) general->OnCommand(id);
    if (CHexView* hex = pane_.Frame()->HexView()) hex->OnCommand(id);
    if (CSSPreview* sheet = pane_.Frame()->SheetView()) sheet->OnCommand(id);
  }

 private:
  CharrowgleamPreview& pane_;
};

}  // namespace

// The order matters: logs and frame are children of the tab window, and CreateEventLogCtrl also
// reads logFont_, so both must be set up before it runs. The frame's tab is added first and the
// log's second, to match kPreviewTab and kEventLogTab.
CharrowgleamPreview::CharrowgleamPreview(wxWindow* parent, int id)
    : wxPanel(parent, id), windows_(std::make_unique<PaneWindows>(*this)) {
  handle_ = platform::WindowHandleOf(this);
  tabs_ = new CGuiTabbed;
  tabs_->Create(0x56000000, platform::RECT{0, 0, 0, 0}, this, platform::WxIdFromDesigned(kTabWindowId));
  logFont_ = wxFont(wxFontInfo(8).FaceName("Arial Unicode MS"));
  if (!logFont_.IsOk()) logFont_ = wxFont(wxFontInfo(8));
  ownLog_ = CreateEventLogCtrl();
  shownLog_ = platform::WindowHandleOf(ownLog_);
  frame_ = new CChildWnd(tabs_);
  frame_->SetSize(0, 0, 1, 1);
  tabs_->AddTab(platform::WindowHandleOf(frame_), LoadResString(kPreviewTabText), 0);
  tabs_->AddTab(shownLog_, LoadResString(kEventLogTabText), 1);
  // A tab added last comes to the front; the first preview brings the frame forward.
  tabs_->SetCurTab(kEventLogTab);
  ShowActiveTabWindow();

  // wParam 0 only matches the windows to the current tab; any other value is a tree item, with a
  // pointer to its catalog entry in lParam.
  platform::SetWindowMessageHandler(this, WM_PREVIEW_RELAYOUT, [this](platform::WPARAM wParam, platform::LPARAM lParam) {
    if (wParam == 0) {
      ShowActiveTabWindow();
      return platform::LRESULT{1};
    }
    return OnShowTaskLog(static_cast<platform::HTREEITEM>(wParam), reinterpret_cast<CCatalogItem*>(lParam));
  });
  platform::SetWindowMessageHandler(this, UM_TASK_SCRIPT_CHANGED,
                                    [this](platform::WPARAM wParam, platform::LPARAM) { return OnTaskLogGone(wParam); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    const wxSize size = GetClientSize();
    OnSize(0, size.x, size.y);
  });
}

CharrowgleamPreview::~CharrowgleamPreview() = default;

platform::HWND CharrowgleamPreview::OwnEventLog() const { return platform::WindowHandleOf(ownLog_); }

CRichEditCtrlGS* CharrowgleamPreview::CreateEventLogCtrl() {
  auto* log = new CRichEditCtrlGS(tabs_, kEventLogId);
  log->Hide();
  if (logFont_.IsOk()) log->SetFont(logFont_);
  log->Bind(wxEVT_CONTEXT_MENU, [this, log](wxContextMenuEvent& event) {
    // A menu asked for by keyboard carries no position and opens 5 pixels in from the log's
    // corner; a mouse position is in screen coordinates and is converted.
    const wxPoint at = event.GetPosition() == wxDefaultPosition ? wxPoint(kMenuOffset, kMenuOffset)
                                                                 : log->ScreenToClient(event.GetPosition());
    OnLogRightClick(log, at);
  });
  // The keyboard opens the same menu; the edit's own menu never shows.
  log->Bind(wxEVT_KEY_DOWN, [this, log](wxKeyEvent& event) {
    if ((event.GetKeyCode() == WXK_F10 && event.ShiftDown()) || event.GetKeyCode() == WXK_MENU) {
      OnLogRightClick(log, wxPoint(kMenuOffset, kMenuOffset));
      return;
    }
    event.Skip();
  });
  return log;
}

void CharrowgleamPreview::SelectTab(int index) {
  // The tab already in front returns early without touching visibility, which is why RelayoutFrame
  // calls ShowActiveTabWindow itself.
  if (index == tabs_->GetCurTab()) return;
  tabs_->SetCurTab(index);
  ShowActiveTabWindow();
}

// Both windows get the same rectangle, so one is hidden as the other is shown. A log handle that
// yields no window is passed over.
void CharrowgleamPreview::ShowActiveTabWindow() {
  wxWindow* log = platform::WindowFromHandle(shownLog_);
  switch (tabs_->GetCurTab()) {
    case kPreviewTab:
      frame_->Show();
      if (log != nullptr) log->Hide();
      break;
    case kEventLogTab:
      frame_->Hide();
      if (log != nullptr) log->Show();
      break;
    default:
      break;
  }
}

void CharrowgleamPreview::OnSize(int type, int cx, int cy) {
  // Too small a pane keeps its children where they were.
  if (type == 1 || cx <= 0 || cy < kSmallestHeight) return;
  tabs_->SetSize(0, 0, cx, cy);
  const int tab = tabs_->GetCurTab();
  if (tab != kPreviewTab && tab != kEventLogTab) return;
  // The smallest height is one more than the strip, so the windows below it keep at least one
  // pixel. For cy 300 they get top 24 and height 276.
  frame_->SetSize(0, kStripHeight, cx, cy - kStripHeight);
  if (wxWindow* log = platform::WindowFromHandle(shownLog_)) log->SetSize(0, kStripHeight, cx, cy - kStripHeight);
}

// Puts a task's log into the Event Log tab and brings that tab forward. Choosing the shown task
// again keeps the tab the user is on, and a task with no log control leaves the earlier log in
// place.
platform::LRESULT CharrowgleamPreview::OnShowTaskLog(platform::HTREEITEM item, CCatalogItem* catalog) {
  ShowActiveTabWindow();
  if (item == currentTask_) return 1;
  currentCatalog_ = catalog;
  if (catalog == nullptr || catalog->m_pLogWnd == 0) return 1;
  // The removed control belongs to its task: it is not destroyed here, only hidden, as a shown
  // one would stand over the preview's page (a task read in again brings a new control).
  HideShownLog();
  // Removing the old tab before adding the new one keeps the log at index 1, as kEventLogTab
  // expects.
  if (shownLog_ != 0) tabs_->DeleteTab(kEventLogTab);
  currentTask_ = item;
  shownLog_ = catalog->m_pLogWnd;
  tabs_->AddTab(shownLog_, LoadResString(kEventLogTabText), 1);
  tabs_->SetCurTab(kEventLogTab);
  const wxSize size = GetClientSize();
  // The pane's own size has not changed, so no size event would place the new control.
  OnSize(0, size.x, size.y);
  ShowActiveTabWindow();
  return 1;
}

// Returns 0 when there is no shown log and 1 otherwise, even when the item is not the shown task
// and nothing changes.
platform::LRESULT CharrowgleamPreview::OnTaskLogGone(platform::WPARAM item) {
  if (shownLog_ == 0) return 0;
  if (item == 0 || item != static_cast<platform::WPARAM>(currentTask_)) return 1;
  // Read before DeleteTab, which can change the current tab; a user on the preview stays there.
  const bool logInFront = tabs_->GetCurTab() == kEventLogTab;
  HideShownLog();
  tabs_->DeleteTab(kEventLogTab);
  shownLog_ = OwnEventLog();
  // Cleared so that OnShowTaskLog does not take the same item, selected again, for the task
  // already shown.
  currentTask_ = 0;
  currentCatalog_ = nullptr;
  // The tab gets the pane's own log back, so no dead control is ever shown.
  tabs_->AddTab(shownLog_, LoadResString(kEventLogTabText), 1);
  tabs_->SetCurTab(logInFront ? kEventLogTab : kPreviewTab);
  const wxSize size = GetClientSize();
  OnSize(0, size.x, size.y);
  ShowActiveTabWindow();
  return 1;
}

void CharrowgleamPreview::HideShownLog() {
  if (wxWindow* log = platform::WindowFromHandle(shownLog_)) log->Hide();
}

void CharrowgleamPreview::OnClearLog() {
  if (auto* log = dynamic_cast<wxTextCtrl*>(platform::WindowFromHandle(shownLog_))) log->Clear();
}

void CharrowgleamPreview::OnLogRightClick(wxWindow* log, wxPoint at) {
  wxMenu menu;
  const int id = platform::WxIdFromDesigned(static_cast<int>(ID_CLEAR_LOG));
  menu.Append(id, "&Clear");
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnClearLog(); }, id);
  // PopupMenu returns only once the menu has closed, so the menu can live on the stack.
  log->PopupMenu(&menu, at);
}

}  // namespace harrowg9
