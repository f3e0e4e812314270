// "Remote Backup::Firewall".
#include "harrowg9/dialogs/config_ftp2.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

// Builds the firewall page: nine firewall types, then host, port and logon fields. Whether those
// fields can be used is the holder's decision, asked again after each Load. Clicking a type makes
// a round of Save and Load, so the fields follow the choice at once.
std::unique_ptr<PageWindow> MakeFirewallPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigFTP2&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Group(1349, "Firewall type", {7, 4, 326, 76});
  // The saved value is the position in this list: "None" is 0, "Transparent" 4 and the last choice
  // 8. Moving an entry would change the meaning of values already stored.
  const std::vector<wxRadioButton*> types =
      window->Radios(page.m_nFirewallType, {{8814, "None", {14, 16, 150, 10}},
                                            {8815, "SITE hostname", {14, 28, 150, 10}},
                                            {8818, "USER after logon", {14, 40, 150, 10}},
                                            {8817, "Proxy OPEN", {14, 52, 150, 10}},
                                            {1017, "Transparent", {14, 64, 150, 10}},
                                            {1018, "USER with no logon", {170, 16, 160, 10}},
                                            {30009, "USER fireID@remoteHost", {170, 28, 160, 10}},
                                            {30010, "USER remoteID@remoteHost fireID", {170, 40, 160, 10}},
                                            {30011, "USER remoteID@fireID@remoteHost", {170, 52, 160, 10}}});
  window->Group(8842, "Firewall Information", {7, 84, 326, 40});
  window->Label(8793, "Host name:", {14, 99, 50, 8});
  window->Text(1051, {66, 97, 150, 13}, page.m_strFirewallHost);
  window->Label(8794, "Port:", {224, 99, 20, 8});
  window->Number(1345, {246, 97, 40, 13}, page.m_nFirewallPort);
  window->Group(1346, "Firewall Logon Information", {7, 128, 326, 58});
  window->Label(8795, "Name:", {14, 142, 50, 8});
  window->Text(1348, {66, 140, 150, 13}, page.m_strFirewallLogon);
  window->Label(1046, "Password:", {14, 159, 50, 8});
  window->Text(1347, {66, 157, 150, 13}, page.m_strFirewallPassword, wxTE_PASSWORD);
  window->Check(525, "Save", {224, 159, 60, 10}, page.m_bFirewallSavePassword);
  // The handler has nothing to do; the click is bound for the Save and Load around it, which run
  // the adjustment below.
  for (wxRadioButton* type : types) window->OnClick(*type, [] {});
  DesignedPageWindow& view = *window;
  window->AfterLoad([&view, &page] {
    // The labels have ids of their own so that they can be disabled with their fields. The group
    // of types is left out, so the choice itself stays open.
    for (const int id : {8842, 1346, 8793, 8794, 8795, 1046, 1345, 1051, 1347, 1348, 525})
      view.EnableControl(id, page.OffersFirewallFields());
  });
  return window;
}

}  // namespace harrowg9
