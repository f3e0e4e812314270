// "Backup::Prepare Target Folder on Hard Disk".
#include "harrowg9/dialogs/config_overwrite_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

std::unique_ptr<PageWindow> MakeOverwritePageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigOverwritePage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Label(-1, "If the target folder exists, you have the following options before full backup:",
                {7, 7, 326, 8});
  // The fourth choice may stand in the store but is never offered.
  window->Radios(page.m_nTargetFolder, {{8841, "&Prompt to delete target folder ", {14, 21, 300, 10}},
                                        {1056, "Delete t&arget folder ", {14, 36, 300, 10}},
                                        {1058, "D&o not delete target folder", {14, 51, 300, 10}},
                                        {1023, "P&rompt to overwrite file", {14, 66, 300, 10}, true}});
  return window;
}

}  // namespace harrowg9
