// The backup-type page: full, progressive (three kinds) or current date, and the versions kept.
#include <wx/choice.h>

#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/wizards/add_wizard_type.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {

namespace {

// These are the ids of the three type radios built below. AfterLoad walks this list, so a radio
// added there but not here would stay enabled while the type is locked.
constexpr int kTypeRadios[] = {1196, 1198, 1199};
constexpr int kProgressiveKinds = 1050;

}  // namespace

std::unique_ptr<PageWindow> MakeTypePageWindow(wxWindow& parent, CMyPage& holder) {
  // The cast is unchecked: the caller must pass the CAddWizardPage20 itself.
  auto& page = static_cast<CAddWizardPage20&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kWizardPageWidth, kWizardPageHeight);
  // The callback below needs a plain pointer, because ownership leaves through the returned
  // unique_ptr. The pointer stays valid for as long as the window lives.
  DesignedPageWindow* shown = window.get();
  window->Label(-1, "Choose backup type:", {7, 2, 200, 8});
  const auto types = window->Radios(page.m_nTypeChoice, {
                                                            {1196, "Always &Full Backup", {14, 14, 200, 10}},
                                                            {1198, "&Progressive Backup", {14, 28, 90, 10}},
                                                            {1199, "&Current Date Backup", {14, 42, 200, 10}},
                                                        });
  // The panel is the control's parent and deletes it, so nothing here frees it.
  auto* kinds = window->Place(new wxChoice(&window->Panel(), platform::WxIdFromDesigned(kProgressiveKinds)),
                              {106, 26, 204, 13});
  // The page stores the row number, so the order is part of the data: 0 fast incremental, 1
  // incremental, 2 differential.
  for (const char* kind : {"Fast Incremental backup of files based on time stamp",
                           "Incremental backup of new and updated files", "Differential backup of new and updated files"})
    kinds->Append(kind);
  // The first function puts the page's value on the control, the second reads it back. With no row
  // selected the page receives -1 (wxNOT_FOUND).
  window->Bind([kinds, &page] { kinds->SetSelection(page.m_nProgressiveKind); },
               [kinds, &page] { page.m_nProgressiveKind = kinds->GetSelection(); });
  window->Label(-1, "Choose version option (the Update option is not supported for removable or remote target):",
                {7, 62, 303, 18});
  window->Radios(page.m_nKeepVersions,
                 {
                     {1015, "Keep the last version of files (Update previous backup)", {14, 84, 296, 10}},
                     // Two lines: the text is wider than the page.
                     {1016,
                      "&Keep all versions of files (Create new backup folder or backup file by adding time\nstamp to the name)",
                      {14, 98, 296, 20}},
                 });
  // Skip lets handlers bound earlier to the same radio still run, once OnBackupTypeClicked has
  // returned.
  for (wxRadioButton* radio : types) radio->Bind(wxEVT_RADIOBUTTON, [&page](wxCommandEvent& event) {
      event.Skip();
      page.OnBackupTypeClicked();
    });
  // The lock is read each time this callback runs, not when the window is built. The list of kinds
  // is not covered by it.
  window->AfterLoad([shown, &page] {
    for (const int id : kTypeRadios) shown->EnableControl(id, !page.m_bTypeLocked);
  });
  return window;
}

}  // namespace harrowg9
