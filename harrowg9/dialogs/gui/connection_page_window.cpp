// "Remote Backup::Connection".
#include <wx/listctrl.h>

#include "harrowg9/dialogs/config_ftp4.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {

// Builds the connection page: retry, delay and timeout numbers with arrows, the transfer mode, and
// an edit of extensions fed from a list. Load and Save move the bound values between the controls
// and the holder. The list is bound to nothing; its selection reaches the holder through the Add
// button alone.
std::unique_ptr<PageWindow> MakeConnectionPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigFTP4&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Group(-1, "Connection", {7, 4, 200, 64});
  window->Label(-1, "Number of retries:", {14, 18, 66, 8});
  wxTextCtrl* retry = window->Number(1475, {82, 16, 30, 13}, page.m_nConnectRetry);
  // The range limits the arrows, not the typing: a typed 250 is saved as 250 while the arrows
  // stand at 100.
  window->Spin(1213, {112, 16, 10, 13}, *retry, 0, 100);
  window->Label(-1, "Delay retry:", {14, 34, 66, 8});
  wxTextCtrl* wait = window->Number(1476, {82, 32, 30, 13}, page.m_nConnectWait);
  window->Spin(1010, {112, 32, 10, 13}, *wait, 0, 100);
  window->Label(-1, "Seconds", {160, 34, 40, 8});
  window->Label(-1, "Timeout:", {14, 50, 66, 8});
  wxTextCtrl* timeout = window->Number(1477, {82, 48, 30, 13}, page.m_nConnectTimeout);
  window->Spin(1011, {112, 48, 10, 13}, *timeout, 0, 100);
  window->Label(-1, "Seconds", {160, 50, 40, 8});
  window->Group(-1, "Transmission Mode", {213, 4, 120, 64});
  window->Radios(page.m_nTransferMode, {{1015, "&ASCII mode", {220, 18, 108, 10}},
                                        {1016, "&Binary mode", {220, 33, 108, 10}},
                                        {1017, "Auto Detect", {220, 48, 108, 10}}});
  window->Group(-1, "Auto ASCII Transmission Extensions", {7, 72, 326, 114});
  window->Text(1485, {14, 86, 250, 13}, page.m_strAsciiExtensions);
  // The empty handler is a placeholder: the button is made here to come before the list in tab
  // order, but its real handler needs the list.
  wxButton* add = window->Button(1314, "Add", {270, 85, 56, 14}, [] {});
  auto* list = window->Place(new wxListCtrl(&window->Panel(), platform::WxIdFromDesigned(1486), wxDefaultPosition,
                                            wxDefaultSize, wxLC_REPORT | wxLC_NO_HEADER | wxLC_SORT_ASCENDING),
                             {14, 104, 120, 76});
  list->AppendColumn("", wxLIST_FORMAT_LEFT, platform::DialogSizeToPixels(*list, 200, 0).x);
  // Each name goes in at row 0 of a sorted list, so a row number is no index into
  // OfferedExtensions; read the row's text instead.
  for (const char* extension : CConfigFTP4::OfferedExtensions()) list->InsertItem(0, extension);
  window->Label(-1, "Select items from list box and click on Add, or type in extensions. Separate extensions with a \";\".",
                {140, 104, 186, 40});
  DesignedPageWindow& view = *window;
  // Bound later than the empty handler, so it is called first, and without Skip it ends the event
  // there. Change saves the typed extensions before the chosen ones are added to them.
  add->Bind(wxEVT_BUTTON, [&view, &page, list](wxCommandEvent&) {
    std::vector<std::string> chosen;
    for (const std::size_t row : SelectedRows(*list)) chosen.push_back(list->GetItemText(static_cast<long>(row)).utf8_string());
    view.Change([&] { page.OnAddExtensions(chosen); });
  });
  return window;
}

}  // namespace harrowg9
