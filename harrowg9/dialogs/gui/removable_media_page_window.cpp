// "Backup::Prepare Removable Media".
#include "harrowg9/dialogs/config_removable_media.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

// The cast is unchecked, so the holder must be a CConfigRemovableMedia. The four buttons share the
// member m_nMediaPrepare and so make up one choice.
std::unique_ptr<PageWindow> MakeRemovableMediaPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigRemovableMedia&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Label(-1, "You have the following options to prepare media before backup:", {7, 7, 326, 8});
  // Formatting may stand in the store but is never offered.
  window->Radios(page.m_nMediaPrepare, {{1016, "&Prompt me to erase disc", {14, 21, 300, 10}},
                                        {1014, "D&o not erase disc", {14, 36, 300, 10}},
                                        {1015, "&Erase disc", {14, 51, 300, 10}},
                                        {1017, "&Format the media", {14, 66, 300, 10}, true}});
  // The pointer converts to the base type on return, so the caller owns the window as a PageWindow
  // and the button bindings go with it.
  return window;
}

}  // namespace harrowg9
