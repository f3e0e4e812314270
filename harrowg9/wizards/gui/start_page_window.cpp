// The first page: the task's name and the kind of backup media.
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/wizards/add_wizard_start.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"

namespace harrowg9 {

namespace {

constexpr int kNameEdit = 1049;
constexpr int kNotice = 1160;
// Must name the same ids as the radio group below. A radio added there but not here would stay
// enabled while the media choice is locked.
constexpr int kMediaRadios[] = {8814, 8815, 1016, 1017, 1018};

}  // namespace

// Builds the page over a CAddWizardStart, which the unchecked cast requires, and leaves it to the
// page's flags what may be edited.
std::unique_ptr<PageWindow> MakeStartPageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CAddWizardStart&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kWizardPageWidth, kWizardPageHeight);
  window->Label(-1, "Please enter a backup &task name:", {21, 4, 200, 8});
  window->Text(kNameEdit, {21, 14, 220, 13}, page.m_strTaskName);
  // One group over one member, so choosing a medium releases the one chosen before.
  window->Radios(page.m_nMedia, {
                                    {8814, "&Internal or External Hard Drive", {21, 36, 280, 10}},
                                    {8815, "&Thumb Drive, CD/DVD Live File System, or CD/DVD RAM", {21, 49, 280, 10}},
                                    {1016, "&CD/DVD Mastered Format", {21, 62, 280, 10}},
                                    {1017, "&FTP server", {21, 75, 280, 10}},
                                    {1018, "Brindlecot Backup &server", {21, 88, 280, 10}},
                                });
  // Created for every task and shown or hidden after each load. It starts at 104, below the last
  // radio, which ends at 98.
  window->Label(kNotice,
                "The script is in use. Only limited options can be changed. If you want to start a new set of "
                "backups, select the task and use Task > Reset on the ribbon to reset it.",
                {21, 104, 280, 34});
  DesignedPageWindow* shown = window.get();
  // The name and the media have separate flags, so either can be locked while the other stays open
  // to change.
  window->AfterLoad([shown, &page] {
    shown->ShowControl(kNotice, page.m_bNoticeShown);
    shown->EnableControl(kNameEdit, page.m_bNameEnabled);
    for (const int radio : kMediaRadios) shown->EnableControl(radio, page.m_bMediaEnabled);
  });
  return window;
}

}  // namespace harrowg9
