#include "harrowg9/shell/gui/main_frame_window.h"

#include <algorithm>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/button.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/taskbar.h>
#include <wx/time.h>
#include <wx/weakref.h>

#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "controls/gui/rich_edit_ctrl_gs.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/gui/about_dialog.h"
#include "harrowg9/dialogs/gui/system_info_dialog.h"
#include "harrowg9/preview/gui/harrowgleam_preview.h"
#include "harrowg9/shell/frame_commands.h"
#include "harrowg9/shell/gui/cust_ribbon.h"
#include "harrowg9/shell/gui/pane_manager.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/views/gui/catalog_properties_dialog.h"
#include "harrowg9/views/gui/comment_dialog.h"
#include "harrowg9/views/gui/history_view_window.h"
#include "harrowg9/views/gui/list_view_window.h"
#include "harrowg9/views/gui/previous_version_dialog.h"
#include "harrowg9/views/gui/summary_view_window.h"
#include "harrowg9/views/gui/task_tree_window.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/modal_dialog_cancel.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kOutlookCaption = 48212;
constexpr platform::UINT kSummaryCaption = 44;
constexpr platform::UINT kHistoryCaption = 45;
constexpr int kSummaryViewId = 48005;
constexpr int kHistoryViewId = 48006;
// Beside a wide page of the outlook bar the details keep this share of the window.
constexpr int kDetailsShare = 4;
// The room the tree and the list keep when the window shrinks or a dock is made large (a wide
// outlook bar leaves the details at least 175 pixels).
const wxSize kMiddleLeastSize(150, 200);
// The width the right-hand panes are measured by.
constexpr const char* kPaneWidthTemplate = "1245678910";

bool IsCheckable(platform::UINT id) {
  if (id >= ID_LOOK_FIRST && id <= ID_LOOK_LAST) return true;
  if (id >= ID_VIEW_LARGEICON && id <= ID_VIEW_DETAILS) return true;
  switch (id) {
    case ID_TOGGLE_TRAY_ICON:
    case ID_TOGGLE_START_MENU_ICON:
    case ID_TOGGLE_DESKTOP_ICON:
    case ID_TOGGLE_DISC_WRITER:
    case ID_USER_SCHEDULER:
    case ID_SYSTEM_SCHEDULER:
    case ID_PREVIEW_STATUS_BAR:
    case ID_PROGRAM_TOOLBAR:
    case ID_PREVIEW_TOOLBAR:
    case ID_NO_PREVIEW:
      return true;
    default:
      return false;
  }
}

// The tray's picture: a small drawn badge, as the program ships no icon files.
wxIcon TrayPicture() {
  wxBitmap bitmap(22, 22);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(0, 90, 160)));
    dc.Clear();
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(5, 4, 3, 14);
    dc.DrawRectangle(14, 4, 3, 14);
    dc.DrawRectangle(5, 10, 12, 3);
  }
  wxIcon icon;
  icon.CopyFromBitmap(bitmap);
  return icon;
}

// The outlook bar: the pages one at a time above a stack of buttons, one per page, that show them.
class OutlookBar : public wxPanel {
 public:
  OutlookBar(wxWindow* parent, int id) : wxPanel(parent, id) {
    book_ = new wxSimplebook(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(book_, 1, wxEXPAND);
    buttons_ = new wxBoxSizer(wxVERTICAL);
    sizer->Add(buttons_, 0, wxEXPAND);
    SetSizer(sizer);
  }
  wxWindow* PageParent() const { return book_; }
  wxWindow* CurrentPage() const { return book_->GetCurrentPage(); }
  // `shown` runs each time the page comes to the front. The page takes the keyboard from the
  // button clicked, so keys typed next move in it.
  void AddPage(wxWindow* page, const wxString& label, std::function<void()> shown = {}) {
    const std::size_t index = book_->GetPageCount();
    book_->AddPage(page, label);
    auto* button = new wxButton(this, wxID_ANY, label);
    button->Bind(wxEVT_BUTTON, [this, index, page, shown](wxCommandEvent&) {
      book_->SetSelection(index);
      if (shown) shown();
      page->SetFocus();
    });
    buttons_->Add(button, 0, wxEXPAND);
    Layout();
  }

 private:
  wxSimplebook* book_;
  wxBoxSizer* buttons_;
};

class FrameTrayIcon : public wxTaskBarIcon {
 public:
  explicit FrameTrayIcon(FrameProcedure procedure) : procedure_(std::move(procedure)) {
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) {
      procedure_(kTrayNotification, kTrayIconId, platform::WM_LBUTTONDBLCLK);
    });
  }

 protected:
  wxMenu* CreatePopupMenu() override {
    procedure_(kTrayNotification, kTrayIconId, platform::WM_RBUTTONUP);
    auto* menu = new wxMenu;
    for (const FrameCommand& command : TrayMenu()) {
      const int id = platform::WxIdFromDesigned(static_cast<int>(command.id));
      menu->Append(id, wxString::FromUTF8(command.label));
      menu->Bind(wxEVT_MENU, [this, designed = command.id](wxCommandEvent&) {
        procedure_(platform::WM_COMMAND, designed, 0);
      }, id);
    }
    // The first entry is the default, as a double click runs it.
    return menu;
  }

 private:
  FrameProcedure procedure_;
};

// Narrower than this, a frame has not had its own size yet.
constexpr int kCentredMinimum = 200;
// How long after it first shows the frame is still being placed.
constexpr int kSettlingMilliseconds = 1500;

class WxMainFrameWindow : public FrameWindow {
 public:
  WxMainFrameWindow(const std::vector<platform::UINT>& messages, FrameProcedure procedure)
      : frame_(new wxFrame(nullptr, wxID_ANY, "Harrowgleam 9", wxDefaultPosition, wxSize(1000, 700))),
        procedure_(procedure) {
    // The window stands in the middle of the screen when it first shows. Window managers place
    // a new window where they like, and while it is mapped the toolkit passes it through a size
    // of nothing, which a manager keeps on the screen by pushing the grown window into a corner:
    // each size it takes while it settles moves it back to the middle.
    // The settling time counts from the first size of its own after showing: on a machine busy
    // with other work that size comes late, and the window would be left where it was pushed.
    // Only a new size counts: a size event of the same size (a layout after the first click) came
    // after the user had moved the window, and brought it back to the middle.
    frame_->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
      event.Skip();
      if (event.IsShown()) shown_ = true;
    });
    frame_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      event.Skip();
      if (!shown_ || frame_->GetSize().x < kCentredMinimum || frame_->GetSize() == settledSize_) return;
      settledSize_ = frame_->GetSize();
      if (settlingFrom_ == 0) settlingFrom_ = wxGetLocalTimeMillis();
      if (wxGetLocalTimeMillis() - settlingFrom_ > kSettlingMilliseconds) return;
      frame_->CallAfter([frame = frame_] {
        if (frame) frame->CentreOnScreen();
      });
    });
    // The wx frame outlives Destroy until the next idle time: messages still queued for it then
    // (a run's last post) must not reach a frame that has gone.
    for (const platform::UINT message : messages) {
      platform::SetWindowMessageHandler(frame_, message, [procedure, message, open = open_](platform::WPARAM wParam,
                                                                                       platform::LPARAM lParam) {
        return *open ? procedure(message, wParam, lParam) : 0;
      });
    }
    // The close box takes the frame's close path, which may keep the window while runs go on.
    frame_->Bind(wxEVT_CLOSE_WINDOW, [procedure](wxCloseEvent& event) {
      if (!event.CanVeto()) return event.Skip();
      event.Veto();
      procedure(platform::WM_CLOSE, 0, 0);
    });
    // Keys reach the window only through a focused child, and the ribbon's key tips with them:
    // back in front with none (its dialog gone), the child that had the focus last takes it.
    frame_->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
      event.Skip();
      lastFocus_ = wxWindow::FindFocus();
      if (aui_) aui_->ShowPaneHolding(lastFocus_);
    });
    frame_->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
      event.Skip();
      if (!event.GetActive() || !frame_) return;
      wxWindow* focus = wxWindow::FindFocus();
      if (focus != nullptr && wxGetTopLevelParent(focus) == frame_) return;
      if (lastFocus_) lastFocus_->SetFocus();
      else if (tree_) tree_->SetFocus();
    });
    frame_->Bind(wxEVT_ICONIZE, [procedure](wxIconizeEvent& event) {
      event.Skip();
      if (event.IsIconized()) procedure(platform::WM_SIZE, kSizeMinimized, 0);
    });
    handle_ = platform::WindowHandleOf(frame_);
  }
  ~WxMainFrameWindow() override { Destroy(); }

  platform::HWND Handle() const override { return frame_ ? handle_ : 0; }
  void Show(bool visible) override {
    if (frame_) frame_->Show(visible);
  }
  bool IsVisible() const override { return frame_ && frame_->IsShown(); }
  void BringToForeground() override {
    if (frame_ && frame_->IsShown()) frame_->Raise();
  }
  bool CancelModalDialogs() override { return platform::CancelModalDialogs(); }
  void Destroy() override {
    *open_ = false;
    tray_.reset();
    if (aui_) aui_->UnInit();
    aui_.reset();
    // The views go at once, with their models still there; the frame itself goes when idle.
    if (outlook_) outlook_->Destroy();
    if (ribbon_) ribbon_->Destroy();
    if (list_) list_->Destroy();
    if (frame_) frame_->Destroy();
    frame_ = nullptr;
  }

  void ShowViews(const FrameViewModels& models) override {
    if (!frame_ || aui_) return;
    models_ = models;
    aui_ = std::make_unique<PaneManager>(frame_, kMiddleLeastSize);
    MakeOutlookBar();
    list_ = new CListViewWindow(frame_, *models.list);
    aui_->AddPane(list_, wxAuiPaneInfo().CenterPane().Name("File List"));
    preview_ = new CharrowgleamPreview(frame_, platform::WxIdFromDesigned(kPreviewDockId));
    aui_->AddPane(preview_, wxAuiPaneInfo()
                                .Bottom()
                                .Name("Preview")
                                .Caption("Preview")
                                .BestSize(kPreviewDockSize, kPreviewDockSize)
                                .MinSize(kPreviewDockSize, kPreviewDockSize / 2)
                                .CloseButton(true));
    MakeRibbon();
    aui_->Update();
    MakeStatusBar();
    BindKeys();
  }

  void ApplyLook(int lookId) override {
    if (ribbon_) ribbon_->ApplyLook(lookId);
  }
  void SaveRibbonState() override {
    if (ribbon_) ribbon_->SaveQuickAccessState();
  }
  bool ShowAboutDialog() override {
    if (!frame_) return false;
    CAboutDlg dialog(frame_);
    dialog.ShowModal();
    return true;
  }
  bool ShowDiskSpaceDialog() override {
    if (!frame_) return false;
    CSystemInfoDlg dialog(frame_, OsClass);
    dialog.ShowModal();
    return true;
  }

  void ShowStatusPane(int index, const std::string& text) override {
    pendingPanes_[index] = text;
    ShowPendingPane(index);
  }

  void ShowTrayIcon(bool shown, const std::string& tip) override {
    if (!shown) {
      tray_.reset();
      return;
    }
    if (!tray_) tray_ = std::make_unique<FrameTrayIcon>(procedure_);
    tray_->SetIcon(TrayPicture(), wxString::FromUTF8(tip));
  }

  void ShowMaximized() override {
    if (!frame_) return;
    frame_->Show(true);
    frame_->Iconize(false);
    frame_->Maximize(true);
    frame_->Raise();
  }

  PreviewWindows* PreviewPaneWindows() override { return preview_ ? &preview_->Windows() : nullptr; }
  platform::HWND PreviewPaneHandle() const override { return preview_ ? preview_->Handle() : 0; }
  platform::HWND CreateEventLog() override {
    return preview_ ? platform::WindowHandleOf(preview_->CreateEventLogCtrl()) : 0;
  }

  void ShowCommentDialog(const std::shared_ptr<CCatalogItem>& catalog) override {
    if (!frame_) return;
    CCommentDlg dialog(frame_, catalog);
    dialog.ShowModal();
  }

  int ShowPropertiesDialog(const std::shared_ptr<CCatalogItem>& node, TaskOptionsLister lister) override {
    if (!frame_) return 0;
    CZIPProperty dialog(frame_, node, std::move(lister));
    return dialog.ShowModal();
  }

  void ShowPreviousVersionDialog() override {
    if (!frame_ || models_.tree == nullptr) return;
    CPreviousDlg dialog(nullptr, *models_.tree);
    dialog.ShowModal();
  }

  void FocusNextView() override { FocusView(1); }

 private:
  void MakeOutlookBar() {
    auto* bar = new OutlookBar(frame_, platform::WxIdFromDesigned(kOutlookBarId));
    outlook_ = bar;
    wxWindow* pages = bar->PageParent();
    tree_ = new TaskTreeWindow(pages, *models_.tree, handle_);
    bar->AddPage(tree_, wxString::FromUTF8(LoadResString(kOutlookCaption)), [this] { ShowOutlookPage(false, kOutlookCaption); });
    // The summary and history views fill themselves when their page is first shown (0x83F5),
    // and take most of the window's width so that their columns show.
    auto* summary = new CSummaryViewWindow(pages, *models_.summary);
    summary->SetId(platform::WxIdFromDesigned(kSummaryViewId));
    bar->AddPage(summary, wxString::FromUTF8(LoadResString(kSummaryCaption)), [this, view = models_.summary] {
      ShowOutlookPage(true, kSummaryCaption);
      platform::SendMessage(view->GetSafeHwnd(), WM_PREVIEW_RELAYOUT, 0, 0);
    });
    auto* history = new CHistoryViewWindow(pages, *models_.history);
    history->SetId(platform::WxIdFromDesigned(kHistoryViewId));
    bar->AddPage(history, wxString::FromUTF8(LoadResString(kHistoryCaption)), [this, view = models_.history] {
      ShowOutlookPage(true, kHistoryCaption);
      platform::SendMessage(view->GetSafeHwnd(), WM_PREVIEW_RELAYOUT, 0, 0);
    });
    aui_->AddPane(bar, wxAuiPaneInfo()
                            .Left()
                            .Name("Outlook Bar")
                            .Caption(wxString::FromUTF8(LoadResString(kOutlookCaption)))
                            .BestSize(kOutlookBarWidth, -1)
                            .MinSize(kOutlookBarWidth / 2, -1)
                            .CloseButton(false));
  }

  // A page of the outlook bar shown: the bar takes its width and the page's name as its caption.
  void ShowOutlookPage(bool wide, platform::UINT caption) {
    SetOutlookWidth(wide);
    if (!aui_ || !outlook_) return;
    wxAuiPaneInfo& pane = aui_->GetPane(outlook_);
    const wxString text = wxString::FromUTF8(LoadResString(caption));
    if (!pane.IsOk() || pane.caption == text) return;
    pane.Caption(text);
    aui_->Update();
  }

  // The outlook bar's width: the tree's own, or wide for a page of many columns, leaving the
  // details on the right a quarter of the window, where a chosen row's options read.
  void SetOutlookWidth(bool wide) {
    if (!aui_ || !outlook_ || wide == outlookWide_) return;
    outlookWide_ = wide;
    const int client = frame_->GetClientSize().x;
    const int details = std::max(kOutlookBarWidth / 2, client / kDetailsShare);
    aui_->SetDockSize(aui_->GetPane(outlook_), wide ? std::max(kOutlookBarWidth, client - details) : kOutlookBarWidth);
  }

  // View > Preview: the preview dock its close button took away comes back where it stood.
  void ShowPreviewPane() {
    if (!aui_ || !preview_) return;
    wxAuiPaneInfo& pane = aui_->GetPane(preview_);
    if (!pane.IsOk() || pane.IsShown()) return;
    pane.Show();
    aui_->Update();
  }
  bool PreviewPaneShown() {
    if (!aui_ || !preview_) return false;
    const wxAuiPaneInfo& pane = aui_->GetPane(preview_);
    return pane.IsOk() && pane.IsShown();
  }

  // The ribbon stands above the panes, its height following its content.
  void MakeRibbon() {
    RibbonCommandRules rules;
    rules.send = [this](platform::UINT command) {
      if (command == kStatusBarToggle) return ToggleStatusBar();
      if (command == ID_LIST_PREVIEW) ShowPreviewPane();
      procedure_(platform::WM_COMMAND, command, 0);
    };
    rules.isEnabled = [this](platform::UINT command) {
      return command == kStatusBarToggle || (command == ID_LIST_PREVIEW && !PreviewPaneShown()) ||
             models_.isEnabled(command);
    };
    rules.isChecked = [this](platform::UINT command) {
      if (command == kStatusBarToggle) return frame_->GetStatusBar() != nullptr && frame_->GetStatusBar()->IsShown();
      return models_.isChecked(command);
    };
    rules.isCheckable = [](platform::UINT command) { return command == kStatusBarToggle || IsCheckable(command); };
    rules.relayout = [this] {
      if (!aui_ || !ribbon_) return;
      wxAuiPaneInfo& pane = aui_->GetPane(ribbon_);
      if (!pane.IsOk()) return;
      pane.MinSize(-1, ribbon_->GetMinSize().GetHeight()).BestSize(-1, ribbon_->GetMinSize().GetHeight());
      aui_->Update();
    };
    ribbon_ = new CCustRibbon(frame_, std::move(rules), OsClass);
    aui_->AddPane(ribbon_, wxAuiPaneInfo()
                               .Top()
                               .Name("Ribbon")
                               .Layer(10)
                               .CaptionVisible(false)
                               .PaneBorder(false)
                               .Floatable(false)
                               .Movable(false)
                               .Gripper(false)
                               .CloseButton(false)
                               .MinSize(-1, ribbon_->GetMinSize().GetHeight())
                               .BestSize(-1, ribbon_->GetMinSize().GetHeight()));
  }

  void ToggleStatusBar() {
    wxStatusBar* bar = frame_ ? frame_->GetStatusBar() : nullptr;
    if (bar == nullptr) return;
    bar->Show(!bar->IsShown());
    frame_->SendSizeEvent();
  }

  void MakeStatusBar() {
    wxStatusBar* bar = frame_->CreateStatusBar(kStatusPaneCount);
    const int templateWidth = bar->GetTextExtent(kPaneWidthTemplate).GetWidth();
    int widths[kStatusPaneCount];
    widths[0] = -1;
    for (int pane = 1; pane < kStatusPaneCount; ++pane) {
      const wxString text = wxString::FromUTF8(pendingPanes_[pane]).Strip(wxString::both);
      widths[pane] = std::max(templateWidth, bar->GetTextExtent(text).GetWidth()) + 16;
    }
    bar->SetStatusWidths(kStatusPaneCount, widths);
    ShowPendingPanes();
    // The fields have their room once the bar has its size and has laid them out.
    bar->Bind(wxEVT_SIZE, [this, bar, open = open_](wxSizeEvent& event) {
      event.Skip();
      bar->CallAfter([this, open] {
        if (*open) ShowPendingPanes();
      });
    });
    bar->Bind(wxEVT_CONTEXT_MENU, [this, bar](wxContextMenuEvent& event) {
      const wxPoint at = event.GetPosition() == wxDefaultPosition ? wxPoint(5, 5) : bar->ScreenToClient(event.GetPosition());
      ShowBarsMenu(bar, at);
    });
  }

  // A field the bar has not laid out yet has no room (a negative width or height before the bar
  // has its size), which the toolkit refuses to redraw: its text waits for the bar's size.
  void ShowPendingPane(int index) {
    wxStatusBar* bar = frame_ ? frame_->GetStatusBar() : nullptr;
    wxRect field;
    if (bar == nullptr || !bar->GetFieldRect(index, field) || field.width <= 0 || field.height <= 0) return;
    const wxString text = wxString::FromUTF8(pendingPanes_[index]);
    if (bar->GetStatusText(index) != text) bar->SetStatusText(text, index);
  }
  void ShowPendingPanes() {
    for (int pane = 0; pane < kStatusPaneCount; ++pane) ShowPendingPane(pane);
  }

  // The bars' menu: the program's tool bar and the status bar, each shown or not.
  void ShowBarsMenu(wxWindow* bar, const wxPoint& at) {
    enum { kToolbarEntry = 1, kStatusBarEntry = 2 };
    wxMenu menu;
    menu.AppendCheckItem(kToolbarEntry, wxString::FromUTF8(FindFrameCommand(ID_PROGRAM_TOOLBAR)->label));
    menu.Check(kToolbarEntry, models_.isChecked(ID_PROGRAM_TOOLBAR));
    menu.Enable(kToolbarEntry, models_.isEnabled(ID_PROGRAM_TOOLBAR));
    menu.AppendCheckItem(kStatusBarEntry, kStatusBarLabel);
    menu.Check(kStatusBarEntry, frame_->GetStatusBar() != nullptr && frame_->GetStatusBar()->IsShown());
    const int chosen = bar->GetPopupMenuSelectionFromUser(menu, at);
    if (chosen == kToolbarEntry) procedure_(platform::WM_COMMAND, ID_PROGRAM_TOOLBAR, 0);
    if (chosen == kStatusBarEntry) ToggleStatusBar();
  }

  // A pane the keyboard walks: the window the focus may be anywhere in (a list's header, an
  // outlook bar's button), and the one a walk gives the focus to.
  struct FocusPane {
    wxWindow* area;
    wxWindow* target;
  };

  // The panes the keyboard walks, in order: the outlook bar's page, the list, the preview when
  // it shows.
  std::vector<FocusPane> FocusPanes() const {
    std::vector<FocusPane> panes;
    if (outlook_) panes.push_back({outlook_, outlook_->CurrentPage() != nullptr ? outlook_->CurrentPage() : tree_.get()});
    if (list_) panes.push_back({list_, list_->Rows()});
    if (preview_ && preview_->IsShownOnScreen()) panes.push_back({preview_, preview_});
    return panes;
  }

  // The pane the focus is in, or -1.
  int FocusedPane(const std::vector<FocusPane>& panes) const {
    wxWindow* focus = wxWindow::FindFocus();
    for (std::size_t i = 0; i < panes.size(); ++i)
      if (focus != nullptr && (focus == panes[i].area || panes[i].area->IsDescendant(focus))) return static_cast<int>(i);
    return -1;
  }

  // The focus to the next pane (`step` 1) or the one before (-1), round the end; from outside
  // every pane to the first.
  void FocusView(int step) {
    if (!frame_) return;
    const std::vector<FocusPane> panes = FocusPanes();
    if (panes.empty()) return;
    const int count = static_cast<int>(panes.size());
    const int at = FocusedPane(panes);
    wxWindow* target = panes[static_cast<std::size_t>(at < 0 ? 0 : (at + step + count) % count)].target;
    if (target != nullptr) target->SetFocus();
  }

  // F6, Tab and Ctrl+Tab move between the panes (Shift back), and Ctrl+N makes a new task, as
  // its menu entry says; every other command is on the ribbon, with its key tips.
  void BindKeys() {
    wxAcceleratorEntry keys[] = {wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F6, platform::WxIdFromDesigned(ID_NEXT_PANE)),
                                 wxAcceleratorEntry(wxACCEL_CTRL, 'N', platform::WxIdFromDesigned(ID_NEW_TASK))};
    frame_->SetAcceleratorTable(wxAcceleratorTable(2, keys));
    for (const platform::UINT command : {ID_NEXT_PANE, ID_NEW_TASK})
      frame_->Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { procedure_(platform::WM_COMMAND, command, 0); },
                   platform::WxIdFromDesigned(static_cast<int>(command)));
    // Tab inside a pane would stay in it (a list takes it, or it leaves for no visible place).
    frame_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
      if (event.GetKeyCode() != WXK_TAB || event.AltDown() || FocusedPane(FocusPanes()) < 0) {
        event.Skip();
        return;
      }
      FocusView(event.ShiftDown() ? -1 : 1);
    });
  }

  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
  wxWeakRef<wxFrame> frame_;
  FrameProcedure procedure_;
  platform::HWND handle_ = 0;
  FrameViewModels models_;
  std::unique_ptr<PaneManager> aui_;
  std::unique_ptr<FrameTrayIcon> tray_;
  wxWeakRef<OutlookBar> outlook_;
  bool outlookWide_ = false;
  bool shown_ = false;
  wxLongLong settlingFrom_ = 0;
  wxSize settledSize_;  // the last size the frame took
  wxWeakRef<CCustRibbon> ribbon_;
  wxWeakRef<TaskTreeWindow> tree_;
  wxWeakRef<wxWindow> lastFocus_;
  wxWeakRef<CListViewWindow> list_;
  wxWeakRef<CharrowgleamPreview> preview_;
  std::string pendingPanes_[kStatusPaneCount];
};

}  // namespace

std::unique_ptr<FrameWindow> CreateMainFrameWindow(const std::vector<platform::UINT>& messages, FrameProcedure procedure) {
  return std::make_unique<WxMainFrameWindow>(messages, std::move(procedure));
}

}  // namespace harrowg9
