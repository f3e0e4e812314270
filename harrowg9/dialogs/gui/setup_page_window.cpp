// "Default Folders & Settings".
#include <vector>

#include "common/resource_strings.h"
#include "controls/browse_for_folder.h"
#include "harrowg9/dialogs/config_setup_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {
namespace {

// Room for any path the picker gives; the picker refuses a path that does not fit.
constexpr int kFolderBufferSize = 32768;

// One row of the Folders group. The text titleId serves twice, as the picker's title and as the
// button's tooltip, and the pointer to member lets a constant table name a string of whichever
// page is being shown.
struct FolderRow {
  int labelId;
  const char* label;
  int editId;
  int browseId;
  platform::UINT titleId;
  std::string CConfigSetupPage::*member;
};

const FolderRow kFolderRows[] = {
    {1045, "&Catalog folder:", 1028, 1029, 65373, &CConfigSetupPage::m_strCatalogFolder},
    {-1, "&Script folder:", 1032, 1033, 47987, &CConfigSetupPage::m_strScriptFolder},
    {-1, "&My backup folder:", 1030, 1031, 65409, &CConfigSetupPage::m_strBackupFolder},
    {-1, "Temporary &folder:", 1012, 1094, 65374, &CConfigSetupPage::m_strTempPath},
    {-1, "L&og folder:", 1013, 1095, 48025, &CConfigSetupPage::m_strLogFolder},
};

}  // namespace

std::unique_ptr<PageWindow> MakeSetupPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigSetupPage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  // The browse handlers run after the local unique_ptr has been moved out, so they capture this
  // reference to the window object.
  DesignedPageWindow& view = *window;
  window->Group(-1, "Folders", {7, 4, 326, 104});
  // Rows stand 18 units apart, at 17, 35, 53, 71 and 89. The last field ends at 102, inside the
  // group, which ends at 108; a sixth row would need a taller group and lower boxes.
  int y = 17;
  for (const FolderRow& row : kFolderRows) {
    window->Label(row.labelId, row.label, {14, y + 2, 70, 8});
    // A reference to the page's own string, which the browse handler keeps, so the page must
    // outlive the window.
    std::string& member = page.*row.member;
    window->PathText(row.editId, {86, y, 220, 13}, member);
    wxButton* browse = window->Button(row.browseId, "...", {308, y, 18, 13}, [&view, &member, title = row.titleId] {
      // Save comes first because the picker starts from the member, and because Load later fills
      // the fields from the page: text typed but not yet saved would be lost.
      view.Save();
      std::vector<char> chosen(kFolderBufferSize);
      // When the picker returns false, the member stays as it was and nothing is loaded again.
      if (BrowseForFolder(0, member.c_str(), -1, LoadResString(title).c_str(), chosen.data(), kFolderBufferSize)) {
        member = chosen.data();
        view.Load();
      }
    });
    browse->SetToolTip(wxString::FromUTF8(LoadResString(row.titleId)));
    y += 18;
  }
  window->Check(1002, "&Display full path of catalog", {14, 114, 200, 10}, page.m_bFullCatalogPath);
  window->Check(1056, "&No Splash Screen", {14, 129, 200, 10}, page.m_bNoSplash);
  // Hidden boxes of the template: bound where they have a member, never stored.
  window->Check(999, "Stay in &Tray", {14, 144, 200, 10}, page.m_nTrayIcon)->Hide();
  window->HiddenCheck(1073, "Use &UNC for network path", {14, 144, 200, 10});
  window->Check(1221, "&Harrowgleam should check to see whether it is the default ZIP program", {14, 144, 300, 10},
                page.m_bCheckAssociation)
      ->Hide();
  window->Check(8827, "Use Windows &Vista CD burner", {14, 144, 200, 10}, page.m_nImapi1)->Hide();
  window->HiddenCheck(8838, "Default folders before Login", {14, 144, 200, 10});
  window->Check(1057, "&No Start Page", {14, 144, 200, 10}, page.m_bNoStartPage)->Hide();
  return window;
}

}  // namespace harrowg9
