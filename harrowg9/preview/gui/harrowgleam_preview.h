#pragma once
// The preview dock of the main window: two tabs, "Preview Window" holding the preview frame and
// "Event Log" holding the event log of the task selected in the tree (the pane's own log until
// one is selected). Every task's log control is made here and owned by its task.
#include <memory>

#include <wx/font.h>
#include <wx/panel.h>

#include "harrowg9/preview/preview_windows.h"
#include "harrowg9/tasks/catalog_item.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CChildWnd;
class CGuiTabbed;
class CRichEditCtrlGS;

class CharrowgleamPreview : public wxPanel {
 public:
  static constexpr int kPreviewTab = 0;
  static constexpr int kEventLogTab = 1;
  static constexpr int kStripHeight = 24;

  CharrowgleamPreview(wxWindow* parent, int id);
  ~CharrowgleamPreview() override;

  void SelectTab(int index);
  void ShowActiveTabWindow();
  // A new event log control: read-only, hidden, id 707, a child of the tab window.
  CRichEditCtrlGS* CreateEventLogCtrl();
  platform::HWND Handle() const { return handle_; }
  CChildWnd* Frame() const { return frame_; }
  CGuiTabbed* Tabs() const { return tabs_; }
  platform::HWND ShownEventLog() const { return shownLog_; }
  platform::HWND OwnEventLog() const;
  platform::HTREEITEM CurrentTaskItem() const { return currentTask_; }

  void OnSize(int type, int cx, int cy);
  platform::LRESULT OnShowTaskLog(platform::HTREEITEM item, CCatalogItem* catalog);
  // The shown task's control goes away: the pane's own log is shown in its place.
  platform::LRESULT OnTaskLogGone(platform::WPARAM item);
  void OnClearLog();
  // The log's menu ("&Clear") at a point of the log: a right click, Shift+F10 or the menu key.
  void OnLogRightClick(wxWindow* log, wxPoint at);

  // The windows the main frame's preview hosting drives.
  PreviewWindows& Windows() { return *windows_; }

 private:
  void HideShownLog();

  platform::HWND handle_ = 0;
  CGuiTabbed* tabs_ = nullptr;
  CChildWnd* frame_ = nullptr;
  wxFont logFont_;
  CRichEditCtrlGS* ownLog_ = nullptr;
  platform::HWND shownLog_ = 0;
  platform::HTREEITEM currentTask_ = 0;
  CCatalogItem* currentCatalog_ = nullptr;
  std::unique_ptr<PreviewWindows> windows_;
};

}  // namespace harrowg9
