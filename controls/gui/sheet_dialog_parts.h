#pragma once
// What the controls' dialogs share: the modal run with its owner, the pages' windows made from
// their templates, a page area that grows to the largest page, the close box as Cancel and Return
// as the default button.
// Main thread.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <wx/dialog.h>
#include <wx/event.h>

#include "controls/gui/page_windows.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// The close box (and the window manager's close) does what Cancel does, which may refuse.
void CloseBoxPressesCancel(wxDialog& dialog, std::function<void()> cancel);

// Whether a key the dialog's char hook sees is the Return that presses the default button: Return
// or Enter without modifiers, from a control that does not take the key itself (a focused button
// presses itself, a text of many lines takes its new line).
bool ReturnPressesDefault(const wxKeyEvent& event, const wxWindow* focused);

// Widens the area's least size to the page's and refits a shown dialog.
void GrowPageArea(wxWindow& area, const wxWindow& page);

// One modal run of a sheet's dialog: its owner (the dialog's parent) stays disabled from before
// start() until the run is over; the result is what End gave (IDCANCEL when the dialog was closed
// otherwise).
class SheetModalRun {
 public:
  int Run(wxDialog& dialog, const std::function<bool()>& start);
  void End(wxDialog& dialog, int result);

 private:
  bool ended_ = false;
  int result_ = 0;
};

// The windows of a sheet's pages, one shown at a time.
template <class Page>
class SheetPageWindows {
 public:
  // The page's window on parent, hidden; the parent grows to hold it.
  PageView* Create(wxWindow& parent, Page& page) {
    std::unique_ptr<PageWindow>& view = views_[&page];
    view = PageWindowTemplates<Page>::Create(parent, page);
    view->Window()->Hide();
    GrowPageArea(parent, *view->Window());
    return view.get();
  }

  void Destroy(Page& page) {
    const auto found = views_.find(&page);
    if (found == views_.end()) return;
    if (shown_ == found->second.get()) shown_ = nullptr;
    found->second->Window()->Destroy();
    views_.erase(found);
  }

  // Shows the page's window (none for null) at the given place and hides the one shown before.
  void Show(Page* page, const wxPoint& at) {
    PageWindow* view = nullptr;
    if (const auto found = views_.find(page); page && found != views_.end()) view = found->second.get();
    if (shown_ && shown_ != view) shown_->Window()->Hide();
    shown_ = view;
    if (!view) return;
    view->Window()->Move(at);
    view->Window()->Show();
  }

  wxWindow* Shown() const { return shown_ ? shown_->Window() : nullptr; }

 private:
  std::unordered_map<Page*, std::unique_ptr<PageWindow>> views_;
  PageWindow* shown_ = nullptr;
};

}  // namespace harrowg9
