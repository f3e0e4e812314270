// "Backup::Folder Structures".
#include "harrowg9/dialogs/config_folder_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

// Builds the folder page: one of three ways to store folder names, and a box for empty folders
// that the holder can disable.
std::unique_ptr<PageWindow> MakeFolderPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigFolderPage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Label(-1, "Choose the backup files and folders structures: ", {7, 7, 320, 8});
  // Saved as 0, 1 or 2 in the order listed.
  const std::vector<wxRadioButton*> choices =
      window->Radios(page.m_nFolderNames,
                     {{1000, "Do not store &folder names (No folder structure)", {14, 21, 310, 10}},
                      {1001, "Store all folder &names (Keep the same structure)", {14, 36, 310, 10}},
                      {1002, "Store s&ubfolder names (Keep the same relative structure)", {14, 51, 310, 10}}});
  window->Label(-1, "You have options to", {7, 71, 320, 8});
  window->Check(8840, "Include e&mpty folder ", {14, 85, 200, 10}, page.m_bIncludeEmptyFolders);
  window->HiddenCheck(8843, "Use dri&ve letter as the base folder", {14, 100, 200, 10});
  // By the time the holder's handler runs, Save has stored the new choice in m_nFolderNames; the
  // Load afterwards shows whatever the handler changed.
  for (wxRadioButton* choice : choices) window->OnClick(*choice, [&page] { page.OnFolderNamesChosen(); });
  DesignedPageWindow& view = *window;
  // Disabling leaves the box bound, so its state is still saved.
  window->AfterLoad([&view, &page] { view.EnableControl(8840, page.OffersEmptyFolders()); });
  return window;
}

}  // namespace harrowg9
