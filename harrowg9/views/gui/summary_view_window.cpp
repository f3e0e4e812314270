/*
 * Ties the summary model to a real wx control for as long as the panel lives. The constructor
 * routes notifications, creates the control, attaches its handle to the model and only then lets
 * the model fill it. The destructor undoes these links, so the model, which is held by reference
 * and must outlive the panel, keeps no callback into a dead window.
 */
#include "harrowg9/views/gui/summary_view_window.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include "controls/gui/tree_list_window.h"
#include "harrowg9/core/message_numbers.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kSummaryControlId = 1;
// Where a keyboard-opened menu appears, from the client area's top-left corner.
constexpr int kSummaryMenuOffset = 5;

struct SummaryMenuEntry {
  platform::WPARAM id;  // 0: a separator
  // UTF-8, with & before the shortcut letter; null for a separator, where it is not read.
  const char* text;
};

}  // namespace

CSummaryViewWindow::CSummaryViewWindow(wxWindow* parent, CSummaryView& model) : wxPanel(parent, wxID_ANY), model_(model) {
  // Set before the control exists, so that a notification sent while it is created or filled
  // already reaches the model.
  platform::SetWindowMessageHandler(this, platform::WM_NOTIFY, [this](platform::WPARAM wParam, platform::LPARAM lParam) {
    return model_.WindowProc(platform::WM_NOTIFY, wParam, lParam);
  });
  const wxSize size = GetClientSize();
  control_ = new TreeListControlWindow(this, model_.ControlStyle(), {0, 0, size.x, size.y}, kSummaryControlId);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(control_, 1, wxEXPAND);
  SetSizer(sizer);
  // The handle must be attached before OnInitialUpdate, so that filling the list has a window to
  // work on.
  model_.GetTreeListCtrl().Attach(control_->Handle());
  model_.OnInitialUpdate();
  model_.SetMenuTracker([this](int menu, platform::POINT point) { return TrackMenu(menu, point); });
  // The menu key opens the selected row's menu near the control's top-left corner.
  control_->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    // Only a keyboard request carries wxDefaultPosition; a mouse request has a real point and is
    // passed on.
    if (event.GetPosition() != wxDefaultPosition) return event.Skip();
    const wxPoint at = control_->ClientToScreen(wxPoint(kSummaryMenuOffset, kSummaryMenuOffset));
    model_.OnMenuKey({at.x, at.y});
  });
  model_.SetCursorSource([this](platform::POINT& client, platform::POINT& screen) {
    // Both points come from one reading of the mouse, so they name the same spot even if the
    // pointer moves meanwhile.
    const wxPoint at = wxGetMousePosition();
    const wxPoint inControl = control_->ScreenToClient(at);
    screen = {at.x, at.y};
    client = {inControl.x, inControl.y};
  });
}

// The child control is still alive here, because wx destroys children in the base class, after
// this body.
CSummaryViewWindow::~CSummaryViewWindow() {
  model_.SetMenuTracker({});
  model_.SetCursorSource({});
  // The control's rows go with its window: the model's data for them goes now.
  model_.GetTreeListCtrl().DeleteAllItems();
  model_.GetTreeListCtrl().Attach(0);
}

platform::UINT CSummaryViewWindow::TrackMenu(int menuId, platform::POINT screenPoint) {
  static constexpr SummaryMenuEntry kTaskEntries[] = {
      {ID_EDIT_TASK, "&Edit Task..."},         {ID_BACKUP_SELECTED_TASK, "&Backup..."},
      {ID_SCHEDULE_BACKUP, "S&chedule Backup..."}, {0, nullptr},
      {ID_TREE_RESTORE, "&Restore..."},        {0, nullptr},
      {ID_RESET_TASK, "Reset &Task"},          {ID_DELETE_TASK, "&Delete Task"},
      {ID_EXPORT_TASK, "E&xport Task..."},     {0, nullptr},
      {ID_TREE_PROPERTIES, "&Properties..."},  {0, nullptr},
      {ID_VIEW_REFRESH, "&Refresh"}};
  static constexpr SummaryMenuEntry kEmptyEntries[] = {{ID_VIEW_REFRESH, "&Refresh"}};
  wxMenu menu;
  const auto fill = [&menu](const auto& entries) {
    for (const SummaryMenuEntry& entry : entries) {
      if (entry.id == 0) {
        menu.AppendSeparator();
      } else {
        menu.Append(platform::WxIdFromDesigned(static_cast<int>(entry.id)), wxString::FromUTF8(entry.text));
      }
    }
  };
  if (menuId == kSummaryTaskMenu) {
    fill(kTaskEntries);
  } else {
    fill(kEmptyEntries);
  }
  // The popup call wants coordinates relative to the control and returns only once the menu has
  // closed.
  const int chosen = control_->GetPopupMenuSelectionFromUser(menu, control_->ScreenToClient(wxPoint(screenPoint.x, screenPoint.y)));
  // Dismissing the menu gives 0, which no command can use because it marks separators in the
  // tables.
  return chosen == wxID_NONE ? 0 : static_cast<platform::UINT>(platform::DesignedIdFromWx(chosen));
}

}  // namespace harrowg9
