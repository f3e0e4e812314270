// "Remote Backup::Transfer".
#include "harrowg9/dialogs/config_ftp3.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

// Builds the window of the transfer page as a view over the page holder's own members: each check
// box and number field is given the member it shows, so the holder must outlive the window. The
// cast is unchecked, so the holder passed in must be a CConfigFTP3.
std::unique_ptr<PageWindow> MakeTransferPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigFTP3&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Group(-1, "Download", {7, 4, 326, 42});
  window->Check(9, "Download to temporary file and rename after completed", {14, 16, 310, 10}, page.m_bDownloadTemp);
  window->Check(1339, "Keep server file time", {14, 30, 310, 10}, page.m_bKeepServerTime);
  window->Group(-1, "Upload", {7, 50, 326, 42});
  window->Check(30009, "Upload to temporary file and rename after completed", {14, 62, 310, 10}, page.m_bUploadTemp);
  window->Check(1340, "Keep local file time if server allows", {14, 76, 310, 10}, page.m_bKeepLocalTime);
  window->Group(-1, "Transfer", {7, 96, 326, 64});
  window->Label(-1, "Number of retries:", {14, 110, 70, 8});
  wxTextCtrl* retry = window->Number(1475, {88, 108, 30, 13}, page.m_nTransferRetry);
  // A spin button works on the number field next to it, so the field has to be created first. Its
  // limits, 0 and 100, bound only what the arrows offer; the holder decides what is accepted on
  // OK.
  window->Spin(1213, {118, 108, 10, 13}, *retry, 0, 100);
  window->Label(-1, "Wait:", {14, 126, 70, 8});
  wxTextCtrl* wait = window->Number(1476, {88, 124, 30, 13}, page.m_nTransferWait);
  window->Spin(1010, {118, 124, 10, 13}, *wait, 0, 100);
  window->Label(-1, "seconds before retry", {160, 126, 100, 8});
  window->Label(-1, "Timeout in:", {14, 142, 70, 8});
  wxTextCtrl* timeout = window->Number(1477, {88, 140, 30, 13}, page.m_nTransferTimeout);
  window->Spin(1011, {118, 140, 10, 13}, *timeout, 0, 100);
  window->Label(-1, "seconds", {160, 142, 100, 8});
  return window;
}

}  // namespace harrowg9
