// "Event Log".
#include "harrowg9/dialogs/config_log_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

// Builds the event log page, where a choice of log level and a box for clearing are bound straight
// to the holder, with no click handlers or adjustments.
std::unique_ptr<PageWindow> MakeLogPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigLogPage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Label(-1, "Each task has its own log, you have the following choices:", {7, 7, 326, 8});
  // Saved by position: 0 for none, 1 for detail, 2 for summary.
  window->Radios(page.m_nLogLevel, {{1015, "N&one", {14, 21, 200, 10}},
                                    {1016, "&Detail log", {14, 36, 200, 10}},
                                    {1017, "S&ummary log", {14, 51, 200, 10}}});
  window->Check(8834, "&Clear log before each backup", {14, 72, 250, 10}, page.m_bClearLog);
  return window;
}

}  // namespace harrowg9
