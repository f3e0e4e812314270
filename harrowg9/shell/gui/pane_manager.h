#pragma once
// The main window's docking: wx's pane manager with every pane kept in the window, the pane that
// holds the keyboard shown by its caption, the size of a dock set by the program, and the views
// in the middle given room the docks never take. A pane dragged by its caption stays where it
// is docked: it never becomes a window of its own, as this toolkit could not dock such a window
// again and printed errors at every later run once it had been closed.
#include <wx/aui/framemanager.h>

namespace harrowg9 {

class PaneManager : public wxAuiManager {
 public:
  // `middleLeast`: the room the middle keeps when the window shrinks or a dock's sash is dragged;
  // the docks give way, the largest first, none below its own least size.
  PaneManager(wxWindow* frame, const wxSize& middleLeast);

  // Gives the pane's dock that size (a docked pane takes its dock's) and lays the window out.
  void SetDockSize(const wxAuiPaneInfo& pane, int size);
  // The pane that holds the window with the focus shows its caption as the active one.
  void ShowPaneHolding(wxWindow* focus);

 private:
  wxAuiDockInfo* DockOf(const wxAuiPaneInfo& pane);
  wxRect MiddleRect() const;
  // Before the window is laid out at a new size.
  void FitDocksToWindow(wxSizeEvent& event);
  // A dock's sash, dragged, stops where the middle would have less than its room.
  void BoundSash(wxMouseEvent& event);

  wxSize middleLeast_;
};

}  // namespace harrowg9
