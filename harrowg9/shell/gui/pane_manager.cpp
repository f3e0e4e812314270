#include "harrowg9/shell/gui/pane_manager.h"

#include <algorithm>
#include <vector>

#include <wx/aui/dockart.h>
#include <wx/settings.h>

namespace harrowg9 {
namespace {

constexpr unsigned kPaneManagerFlags = (wxAUI_MGR_DEFAULT & ~wxAUI_MGR_ALLOW_FLOATING) | wxAUI_MGR_ALLOW_ACTIVE_PANE;
// How much lighter than the highlight the active caption is drawn (100 is the highlight itself).
constexpr int kActiveCaptionLightness = 160;
constexpr int kActiveCaptionGradientLightness = 140;

}  // namespace

PaneManager::PaneManager(wxWindow* frame, const wxSize& middleLeast)
    : wxAuiManager(frame, kPaneManagerFlags), middleLeast_(middleLeast) {
  // The active caption in a light shade of the desktop's highlight with the window text's colour:
  // as easily read as the others, and plainly the one that holds the keyboard.
  const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  wxAuiDockArt* art = GetArtProvider();
  art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, highlight.ChangeLightness(kActiveCaptionLightness));
  art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, highlight.ChangeLightness(kActiveCaptionGradientLightness));
  art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  // Bound handlers run before the manager's own, which lay the window out and move the sash.
  Bind(wxEVT_SIZE, &PaneManager::FitDocksToWindow, this);
  Bind(wxEVT_MOTION, &PaneManager::BoundSash, this);
  Bind(wxEVT_LEFT_UP, &PaneManager::BoundSash, this);
}

void PaneManager::SetDockSize(const wxAuiPaneInfo& pane, int size) {
  wxAuiDockInfo* dock = pane.IsOk() && pane.IsDocked() ? DockOf(pane) : nullptr;
  if (dock == nullptr || dock->size == size) return;
  dock->size = size;
  Update();
}

void PaneManager::ShowPaneHolding(wxWindow* focus) {
  if (focus == nullptr) return;
  for (std::size_t index = 0; index < m_panes.GetCount(); ++index) {
    const wxAuiPaneInfo& pane = m_panes.Item(index);
    if (pane.window != focus && !pane.window->IsDescendant(focus)) continue;
    if ((pane.state & wxAuiPaneInfo::optionActive) == 0) {
      SetActivePane(pane.window);
      GetManagedWindow()->Refresh();
    }
    return;
  }
}

wxAuiDockInfo* PaneManager::DockOf(const wxAuiPaneInfo& pane) {
  for (std::size_t index = 0; index < m_docks.GetCount(); ++index) {
    wxAuiDockInfo& dock = m_docks.Item(index);
    if (dock.dock_direction == pane.dock_direction && dock.dock_layer == pane.dock_layer && dock.dock_row == pane.dock_row)
      return &dock;
  }
  return nullptr;
}

wxRect PaneManager::MiddleRect() const {
  for (std::size_t index = 0; index < m_panes.GetCount(); ++index) {
    const wxAuiPaneInfo& pane = m_panes.Item(index);
    if (pane.dock_direction == wxAUI_DOCK_CENTER && pane.IsShown()) return pane.rect;
  }
  return {};
}

void PaneManager::FitDocksToWindow(wxSizeEvent& event) {
  event.Skip();
  const wxSize client = GetManagedWindow()->GetClientSize();
  // Smaller than the middle's own room, the window has no size of its own yet: while it is first
  // mapped it passes through a size of nothing, which would leave every dock at its least size.
  if (client.x < middleLeast_.x || client.y < middleLeast_.y) return;
  const int sash = GetArtProvider()->GetMetric(wxAUI_DOCKART_SASH_SIZE);
  bool changed = false;
  for (const bool horizontal : {true, false}) {
    std::vector<wxAuiDockInfo*> docks;
    int taken = 0;
    for (std::size_t index = 0; index < m_docks.GetCount(); ++index) {
      wxAuiDockInfo& dock = m_docks.Item(index);
      if (dock.dock_direction == wxAUI_DOCK_CENTER || dock.IsHorizontal() != horizontal) continue;
      taken += dock.size + (dock.resizable ? sash : 0);
      docks.push_back(&dock);
    }
    int excess = taken + (horizontal ? middleLeast_.y - client.y : middleLeast_.x - client.x);
    std::sort(docks.begin(), docks.end(),
              [](const wxAuiDockInfo* a, const wxAuiDockInfo* b) { return a->size > b->size; });
    for (wxAuiDockInfo* dock : docks) {
      const int given = std::min(excess, dock->size - dock->min_size);
      if (given <= 0) continue;
      dock->size -= given;
      excess -= given;
      changed = true;
    }
  }
  // The manager's own handler lays the window out again, but with the sizes of its last update.
  if (changed) Update();
}

void PaneManager::BoundSash(wxMouseEvent& event) {
  event.Skip();
  if (m_action != actionResize) return;
  // Each step of a live resize lays the window out anew, which leaves the part found again by
  // its index.
  const wxAuiDockUIPart* part = m_actionPart;
  if (part == nullptr && m_currentDragItem >= 0 && static_cast<std::size_t>(m_currentDragItem) < m_uiParts.GetCount())
    part = &m_uiParts.Item(static_cast<std::size_t>(m_currentDragItem));
  if (part == nullptr || part->type != wxAuiDockUIPart::typeDockSizer || part->dock == nullptr) return;
  const wxRect middle = MiddleRect();
  if (middle.IsEmpty()) return;
  // The sash's new place is the pointer less where in the sash it was taken; the middle's edge
  // facing the dock moves with it, its other edge stays.
  const wxRect& sash = part->rect;
  switch (part->dock->dock_direction) {
    case wxAUI_DOCK_BOTTOM:
      event.m_y = std::max(event.m_y, middle.y + middleLeast_.y + m_actionOffset.y);
      break;
    case wxAUI_DOCK_TOP:
      event.m_y = std::min(event.m_y, middle.GetBottom() + 1 - middleLeast_.y - sash.height + m_actionOffset.y);
      break;
    case wxAUI_DOCK_RIGHT:
      event.m_x = std::max(event.m_x, middle.x + middleLeast_.x + m_actionOffset.x);
      break;
    case wxAUI_DOCK_LEFT:
      event.m_x = std::min(event.m_x, middle.GetRight() + 1 - middleLeast_.x - sash.width + m_actionOffset.x);
      break;
    default:
      break;
  }
}

}  // namespace harrowg9
