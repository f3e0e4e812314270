/*
 * Supplies a page view with nothing to load or save: just a bare panel, a child of the given
 * window, so pages without controls still have something to show.
 */
#include "controls/gui/page_windows.h"

#include <wx/panel.h>

namespace harrowg9 {

namespace {

class EmptyPageWindow : public PageWindow {
 public:
  explicit EmptyPageWindow(wxWindow& parent) : panel_(new wxPanel(&parent)) {}
  wxWindow* Window() override { return panel_; }
  void Load() override {}
  void Save() override {}

 private:
  wxPanel* panel_;
};

}  // namespace

std::unique_ptr<PageWindow> MakeEmptyPageWindow(wxWindow& parent) { return std::make_unique<EmptyPageWindow>(parent); }

}  // namespace harrowg9
