/*
 * Records whether every file or a chosen set is restored. OnSelectFiles keeps the confirmed text
 * and count in the page, and OnWizardNext copies them into the wizard's record only when the
 * chosen files are asked for.
 */
#include "harrowg9/wizards/restore_file_page.h"

#include <utility>

#include "controls/my_sheet.h"
#include "harrowg9/wizards/restore_listings.h"
#include "harrowg9/wizards/restore_wizard_messages.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kCatalogNotLoadedText = 4026;
constexpr platform::UINT kSelectFileFirstText = 48377;

CExtractWizardPage::FileChooser& Chooser() {
  static CExtractWizardPage::FileChooser chooser;
  return chooser;
}

}  // namespace

CExtractWizardPage::CExtractWizardPage(ExtractWizardData& data) : CMyPage(kRestoreFilesTemplate), data_(data) {}

CExtractWizardPage::FileChooser CExtractWizardPage::SetFileChooser(FileChooser chooser) {
  return std::exchange(Chooser(), std::move(chooser));
}

platform::BOOL CExtractWizardPage::OnSetActive() {
  if (CMySheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  UpdateData(platform::FALSE);
  return platform::TRUE;
}

void CExtractWizardPage::OnSelectFiles() {
  UpdateData(platform::TRUE);
  // The listings must be in memory before the file dialog runs, since it is given the record they
  // belong to.
  if (!LoadRestoreListings(data_, PageOwner(*this))) {
    ShowWizardMessage(PageOwner(*this), kCatalogNotLoadedText, platform::MB_ICONSTOP);
    return;
  }
  if (!Chooser()) return;
  // The dialog fills local variables, so cancelling it leaves the earlier selection as it was.
  std::string text;
  int count = 0;
  if (Chooser()(*this, data_, text, count) != platform::IDOK) return;
  selection_ = std::move(text);
  selected_ = count;
}

platform::LRESULT CExtractWizardPage::OnWizardNext() {
  UpdateData(platform::TRUE);
  if (m_nChoice == 1) {
    // The count is also 0 when the dialog was confirmed with nothing chosen; -1 keeps the wizard
    // on this page.
    if (selected_ == 0) {
      ShowWizardMessage(PageOwner(*this), kSelectFileFirstText, platform::MB_ICONSTOP);
      return -1;
    }
    data_.chosenEntryCount = selected_;
    data_.selectionText = selection_;
    data_.allFiles = 0;
  } else {
    data_.allFiles = 1;
  }
  return 0;
}

}  // namespace harrowg9
