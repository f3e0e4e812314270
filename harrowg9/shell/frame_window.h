#pragma once
// The main window as the frame's logic sees it: a message target that can be shown, hidden,
// brought to the front and destroyed. The GUI front end gives a wx frame, the headless front
// end a plain target; the frame's messages reach the same window procedure either way.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/views/task_options_list.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CharrowgleamTreeView;
class CharrowgleamListView;
class CSummaryView;
class CHistoryView;
class PreviewWindows;
struct CCatalogItem;

// The models a window shows as the frame's views, and the frame's rules for its commands.
struct FrameViewModels {
  CharrowgleamTreeView* tree = nullptr;
  CharrowgleamListView* list = nullptr;
  CSummaryView* summary = nullptr;
  CHistoryView* history = nullptr;
  std::function<bool(platform::UINT id)> isEnabled;
  std::function<bool(platform::UINT id)> isChecked;
};

class FrameWindow {
 public:
  virtual ~FrameWindow() = default;
  virtual platform::HWND Handle() const = 0;
  virtual void Show(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual void BringToForeground() = 0;
  // The window goes at once; its handle is dead afterwards.
  virtual void Destroy() = 0;
  // Dialogs running modal over the window are cancelled, as their Cancel buttons would be. True
  // while a modal loop is still on the stack: the window must stay until it has unwound, as
  // the dialog still uses its owner and the frame's models.
  virtual bool CancelModalDialogs() { return false; }

  // What only a window on a display shows; a window without one keeps nothing of it.
  // The tree, the file list, the preview dock and the ribbon over the frame's models.
  virtual void ShowViews(const FrameViewModels&) {}
  virtual void ShowStatusPane(int /*index*/, const std::string& /*text*/) {}
  // The icon in the notification area (the tip is its text), or none.
  virtual void ShowTrayIcon(bool /*shown*/, const std::string& /*tip*/) {}
  virtual void ShowMaximized() { Show(true); }
  // The keyboard focus to the next view: tree, file list, preview.
  virtual void FocusNextView() {}
  // The preview dock's windows, its handle (WM_PREVIEW_RELAYOUT) and a new event-log control
  // for a task; none without a display.
  virtual PreviewWindows* PreviewPaneWindows() { return nullptr; }
  virtual platform::HWND PreviewPaneHandle() const { return 0; }
  virtual platform::HWND CreateEventLog() { return 0; }
  // The catalog's comment dialog, modal.
  virtual void ShowCommentDialog(const std::shared_ptr<CCatalogItem>& /*catalog*/) {}
  // The properties dialog on a node, modal: its result; 0 when nothing was shown.
  virtual int ShowPropertiesDialog(const std::shared_ptr<CCatalogItem>& /*node*/, TaskOptionsLister /*lister*/) {
    return 0;
  }
  // The Find Previous Version dialog over the tree's tasks, modal and without an owner.
  virtual void ShowPreviousVersionDialog() {}
  // The ribbon drawn in a look (application_looks.h), and its quick-access state stored.
  virtual void ApplyLook(int /*lookId*/) {}
  virtual void SaveRibbonState() {}
  // The About and Disk Space dialogs, modal; false when there is no display to show them on.
  virtual bool ShowAboutDialog() { return false; }
  virtual bool ShowDiskSpaceDialog() { return false; }
};

// The messages the frame handles; procedure gets each of them.
using FrameProcedure = std::function<platform::LRESULT(platform::UINT message, platform::WPARAM wParam,
                                                       platform::LPARAM lParam)>;
using FrameWindowFactory = std::function<std::unique_ptr<FrameWindow>(
    const std::vector<platform::UINT>& messages, FrameProcedure procedure)>;

// A frame without a display: a hidden or "shown" state only, for unattended runs and tests.
std::unique_ptr<FrameWindow> CreateHeadlessFrameWindow(const std::vector<platform::UINT>& messages,
                                                       FrameProcedure procedure);

}  // namespace harrowg9
