/*
 * Builds the pages of the defaults sheet in one list, in the order the tree shows them. The pages
 * load their values as they are constructed, so the list reflects the settings at the time of the
 * call, and a later opening of the sheet needs a new list.
 */
#include "harrowg9/dialogs/default_options_pages.h"

#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_cd.h"
#include "harrowg9/dialogs/config_compress_filter_page.h"
#include "harrowg9/dialogs/config_compress_page.h"
#include "harrowg9/dialogs/config_date_filter_page.h"
#include "harrowg9/dialogs/config_folder_page.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/config_ftp2.h"
#include "harrowg9/dialogs/config_ftp3.h"
#include "harrowg9/dialogs/config_ftp4.h"
#include "harrowg9/dialogs/config_log_page.h"
#include "harrowg9/dialogs/config_online_page.h"
#include "harrowg9/dialogs/config_overwrite_page.h"
#include "harrowg9/dialogs/config_preview_page.h"
#include "harrowg9/dialogs/config_removable_media.h"
#include "harrowg9/dialogs/config_restore_page.h"
#include "harrowg9/dialogs/config_setup_page.h"
#include "harrowg9/dialogs/notification_page.h"

namespace harrowg9 {

// The caller owns the pages through the returned pointers and must keep them for as long as a
// window works on them.
std::vector<std::unique_ptr<COptionPage>> MakeDefaultOptionsPages() {
  std::vector<std::unique_ptr<COptionPage>> pages;
  // The order of the sheet's tree.
  pages.push_back(std::make_unique<CConfigAdvancedPage>(1, 0));
  // The first argument is the write flag, which lets OK reach the store; the second, 0, leaves
  // builtInDefaults off.
  pages.push_back(std::make_unique<CConfigCompressPage>(1, 0));
  pages.push_back(std::make_unique<CConfigFolderPage>(1, 0));
  pages.push_back(std::make_unique<CConfigCompressFilterPage>(1, 0));
  pages.push_back(std::make_unique<CConfigDateFilterPage>(1, 0));
  pages.push_back(std::make_unique<CConfigCD>(1, 0));
  pages.push_back(std::make_unique<CConfigOverwritePage>(1, 0));
  pages.push_back(std::make_unique<CConfigRemovableMedia>(1, 0));
  pages.push_back(std::make_unique<CNotificationPageS>());
  pages.push_back(std::make_unique<CConfigOnlinePage>(1, 0));
  pages.push_back(std::make_unique<CConfigFTP1>(1, 0));
  pages.push_back(std::make_unique<CConfigFTP3>(1, 0));
  pages.push_back(std::make_unique<CConfigFTP4>(1, 0));
  pages.push_back(std::make_unique<CConfigRestorePage>(1, 0));
  pages.push_back(std::make_unique<CConfigLogPage>(1, 0));
  // Stands apart from the other FTP pages because position here is position in the tree; sorting
  // the calls by class name would rearrange the sheet.
  pages.push_back(std::make_unique<CConfigFTP2>(1, 0));
  // This page and the next take no builtInDefaults argument: they start from process-wide values,
  // which must be set up before this call.
  pages.push_back(std::make_unique<CConfigPreviewPage>(1));
  pages.push_back(std::make_unique<CConfigSetupPage>(1));
  return pages;
}

}  // namespace harrowg9
