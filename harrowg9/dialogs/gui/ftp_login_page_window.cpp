// "Remote Backup::FTP Login".
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {

// Builds the FTP login page: the site's address, port and passive mode, then the user's logon. The
// holder decides whether the logon fields are open, and a click on "Anonymous" makes it decide
// again.
std::unique_ptr<PageWindow> MakeFtpLoginPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigFTP1&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Group(8822, "Site Information", {7, 7, 326, 62});
  window->Label(1023, "Address:", {16, 22, 50, 8});
  window->Text(1002, {70, 20, 250, 13}, page.m_strHost);
  window->Label(8826, "Port:", {16, 39, 50, 8});
  window->Number(1003, {70, 37, 40, 13}, page.m_nPort);
  window->Check(1339, "Passive Mode", {70, 54, 120, 10}, page.m_bPassive);
  window->Group(8830, "User Information", {7, 76, 326, 80});
  wxCheckBox* anonymous = window->Check(1007, "Anonymous", {70, 90, 120, 10}, page.m_bAnonymous);
  window->Label(8836, "User ID:", {16, 107, 50, 8});
  window->Text(1049, {70, 105, 180, 13}, page.m_strLogon);
  window->Label(8792, "Password:", {16, 124, 50, 8});
  window->Text(1278, {70, 122, 180, 13}, page.m_strPassword, wxTE_PASSWORD);
  window->Check(524, "Save", {70, 140, 80, 10}, page.m_bSavePassword);
  window->Label(1068, "Account:", {16, 162, 50, 8})->Hide();
  // Hidden and bound to no member, so nothing is loaded into this edit or saved from it.
  window->Place(new wxTextCtrl(&window->Panel(), platform::WxIdFromDesigned(1050), ""), {70, 160, 180, 13})->Hide();
  // An empty handler is enough: Save stores the box, and Load then runs the adjustment below.
  window->OnClick(*anonymous, [] {});
  DesignedPageWindow& view = *window;
  window->AfterLoad([&view, &page] {
    // Covers the two edits and the "Save" box; their labels stay enabled.
    for (const int id : {1049, 1278, 524}) view.EnableControl(id, page.OffersLogonFields());
  });
  return window;
}

}  // namespace harrowg9
