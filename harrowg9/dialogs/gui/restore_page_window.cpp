// "Restore".
#include "harrowg9/dialogs/config_restore_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

// None of the three radio buttons need be ticked when the page opens. That is a valid state:
// pressing OK without choosing leaves the setting reading 3, which is not turned into one of the
// choices.
std::unique_ptr<PageWindow> MakeRestorePageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigRestorePage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Group(-1, "Overwrite options", {7, 7, 326, 62});
  window->Radios(page.m_nOverwrite, {{1055, "&Overwrite all", {16, 21, 200, 10}},
                                     {1057, "&Do not overwrite", {16, 36, 200, 10}},
                                     {1056, "O&verwrite older files", {16, 51, 200, 10}}});
  window->Check(1062, "Automatically skip files when &errors occur", {7, 78, 300, 10}, page.m_bIgnoreError);
  // Bound to its member though hidden, so the page still carries the value while the user cannot
  // change it.
  window->Check(1063, "&Multiple-volume backup set on the hard drive (such as .z01, .z02...)", {7, 93, 326, 10},
                page.m_bHardDiskVolumes)
      ->Hide();
  return window;
}

}  // namespace harrowg9
