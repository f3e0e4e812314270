// The format page: a ZIP file, the program's own backup file or plain copies.
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/wizards/add_wizard_format.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"

namespace harrowg9 {

// The holder must be a CAddWizardPage00, since the cast is unchecked.
std::unique_ptr<PageWindow> MakeFormatPageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CAddWizardPage00&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kWizardPageWidth, kWizardPageHeight);
  window->Label(8825, "Do you want to compress backup files and folders:", {21, 10, 280, 8});
  window->Radios(page.m_nFormat, {
                                     {8815, "Compress to &ZIP file", {35, 28, 200, 10}},
                                     {8817, "&Compress to Backup file", {35, 44, 200, 10}},
                                     {8818, "&Duplicate files and folders", {35, 60, 200, 10}},
                                 });
  // The unique_ptr is moved out on return, but the object stays at the same address, so the
  // handler can keep this plain pointer.
  DesignedPageWindow* shown = window.get();
  window->AfterLoad([shown, &page] {
    // A locked choice greys all three buttons together; the format held in m_nFormat is not
    // changed here.
    for (const int id : {8815, 8817, 8818}) shown->EnableControl(id, !page.m_bChoiceLocked);
  });
  return window;
}

}  // namespace harrowg9
