/*
 * Edits a catalog's comment in a multi-line box that is held to a fixed length while the user
 * types. The box starts with the listing's comment, and the text goes back to the listing and the
 * catalog file only through the Set Comment button. Closing ends the dialog without comparing or
 * saving, so text changed since the last set is dropped.
 */
#include "harrowg9/views/gui/comment_dialog.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr int IDD_COMMENT = 30384;
constexpr int IDC_COMMENT_TEXT = 1182;
constexpr int IDC_SET_COMMENT = 1184;
constexpr long kCommentDialogLimit = 5000;
constexpr int kCommentDialogWidth = 260;
constexpr int kCommentDialogHeight = 130;
constexpr platform::DialogRect kLabelRect{7, 7, 100, 10};
constexpr platform::DialogRect kCommentDialogEditRect{7, 19, 246, 86};
constexpr platform::DialogRect kSetRect{146, 110, 54, 14};
constexpr platform::DialogRect kCommentDialogCloseRect{203, 110, 50, 14};

}  // namespace

CCommentDlg::CCommentDlg(wxWindow* parent, std::shared_ptr<CCatalogItem> catalog)
    : wxDialog(parent, platform::WxIdFromDesigned(IDD_COMMENT), "Comment"), catalog_(std::move(catalog)) {
  platform::SetDesignedClientSize(*this, kCommentDialogWidth, kCommentDialogHeight);
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  place(new wxStaticText(this, wxID_ANY, "Comment:"), kLabelRect);
  comment_ = new wxTextCtrl(this, platform::WxIdFromDesigned(IDC_COMMENT_TEXT), "", wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE);
  // The toolkit limits only one-line fields: longer text is cut back as it arrives.
  comment_->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    // Skipped first, so that other handlers see the text event even on the early return below.
    event.Skip();
    if (comment_->GetLastPosition() <= kCommentDialogLimit) return;
    // Replacing the text moves the caret, so its position is taken beforehand.
    const long insertion = comment_->GetInsertionPoint();
    // ChangeValue raises no text event; SetValue would enter this handler again. The cut is made
    // at the end of the text, wherever the new characters went in.
    comment_->ChangeValue(comment_->GetValue().Left(kCommentDialogLimit));
    // A caret left at 5003 by a paste goes to 5000, while one at 10 stays at 10.
    comment_->SetInsertionPoint(std::min<long>(insertion, kCommentDialogLimit));
  });
  place(comment_, kCommentDialogEditRect);
  place(new wxButton(this, platform::WxIdFromDesigned(IDC_SET_COMMENT), "Set Comment"), kSetRect);
  auto* close = new wxButton(this, platform::WxIdFromDesigned(platform::IDOK), "Close");
  place(close, kCommentDialogCloseRect);
  close->SetDefault();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    switch (platform::DesignedIdFromWx(event.GetId())) {
      case IDC_SET_COMMENT: OnSetComment(); break;
      case platform::IDOK: OnOK(); break;
      default: event.Skip(); break;
    }
  });
  // Esc takes the same path as the Close button, through OnOK and its focus test.
  SetEscapeId(platform::WxIdFromDesigned(platform::IDOK));
  OnInitDialog();
}

void CCommentDlg::OnInitDialog() {
  // Without a catalog or a listing the box stays empty.
  if (catalog_ && catalog_->m_pArchiveListing) comment_->ChangeValue(wxString::FromUTF8(catalog_->m_pArchiveListing->comment));
  comment_->SetFocus();
}

void CCommentDlg::OnSetComment() {
  // With no listing there is nowhere to keep the comment, so the button does nothing.
  if (!catalog_ || !catalog_->m_pArchiveListing) return;
  ArchiveListing& listing = *catalog_->m_pArchiveListing;
  // The listing is updated first, and the same string is then written to the file, so both get
  // identical text.
  listing.comment = comment_->GetValue().utf8_string();
  // The listing's own path is preferred; the node's path stands in when that one is empty.
  SetZifText(listing.catalogPath.empty() ? catalog_->m_strCatalogPath : listing.catalogPath, listing.comment);
}

void CCommentDlg::OnOK() {
  // Close is the default button, so Enter may arrive here as IDOK. While the comment box has the
  // focus it is ignored and the dialog stays open.
  if (FindFocus() == comment_) return;
  EndModal(platform::IDOK);
}

}  // namespace harrowg9
