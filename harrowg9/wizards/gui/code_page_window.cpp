// The code and comment page: an encryption code and a comment, each behind a No/Yes choice.
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/wizards/add_wizard_code.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"

namespace harrowg9 {

namespace {

// Names are given to the controls that the AfterLoad step below enables or disables; the others
// carry their numbers where they are created.
constexpr int kCodeEdit = 1112;
constexpr int kCommentEdit = 1223;
constexpr int kCommentQuestion = 1023;
constexpr int kCommentHint = 8826;
constexpr int kCommentNo = 1242;
constexpr int kCommentYes = 1243;

}  // namespace

// The cast is unchecked, so the holder must really be a CAddWizardPage2. The AfterLoad callback
// keeps a reference to that page, which therefore has to live as long as the callback can run.
std::unique_ptr<PageWindow> MakeCodePageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CAddWizardPage2&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kWizardPageWidth, kWizardPageHeight);
  // A plain pointer for the callback: returning the unique_ptr moves the ownership but not the
  // window, so the address stays valid.
  DesignedPageWindow* shown = window.get();
  window->Label(-1, "Would you like to include an encryption code to the backup?", {7, 2, 300, 8});
  const auto encrypt = window->Radios(page.m_bEncrypt, {
                                                           {1240, "No, &thank you", {14, 13, 80, 10}},
                                                           {1241, "Yes, &please", {100, 13, 80, 10}},
                                                       });
  window->Label(1161, "If it is 'Yes',  you can type in or change the &code", {14, 27, 180, 8});
  window->Text(kCodeEdit, {196, 25, 114, 13}, page.m_strCode, wxTE_PASSWORD)
      ->SetMaxLength(static_cast<unsigned long>(CAddWizardPage2::kCodeLimit));
  window->Label(kCommentQuestion, "Would you like to include comment for this backup?", {7, 44, 300, 8});
  const auto comment = window->Radios(page.m_bComment, {
                                                           {kCommentNo, "&No, thank you", {14, 55, 80, 10}},
                                                           {kCommentYes, "&Yes, please", {100, 55, 80, 10}},
                                                       });
  window->Label(kCommentHint, "If you click 'Yes\", you can edit the &comment now.", {14, 69, 290, 8});
  wxTextCtrl* edit = window->Text(kCommentEdit, {14, 80, 296, 58}, page.m_strComment, wxTE_MULTILINE);
  // The comment edit has several lines, so its limit is set through this helper and not with
  // SetMaxLength as for the code.
  LimitMultiLineText(*edit, static_cast<long>(CAddWizardPage2::kCommentLimit));
  // Each radio enables its edit as it is clicked, before anything is stored.
  for (wxRadioButton* radio : encrypt) window->OnClick(*radio, [] {});
  for (wxRadioButton* radio : comment) window->OnClick(*radio, [] {});
  // Enabling follows the page's values, not the clicked control. With m_bComment 1 and
  // m_bCommentLocked set, Yes stays selected but the comment edit is disabled.
  window->AfterLoad([shown, &page] {
    shown->EnableControl(kCodeEdit, page.m_bEncrypt == 1);
    shown->EnableControl(kCommentEdit, page.m_bComment == 1 && !page.m_bCommentLocked);
    // The lock covers the comment's question, hint and both radios; the encryption controls do not
    // depend on it.
    for (const int id : {kCommentQuestion, kCommentHint, kCommentNo, kCommentYes})
      shown->EnableControl(id, !page.m_bCommentLocked);
  });
  return window;
}

}  // namespace harrowg9
