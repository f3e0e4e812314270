/*
 * Shows a chain of failed transfers as a three-column list and lets the user drop entries or ask
 * for a retry. The caller sets m_pHead between construction and ShowModal, since showing the
 * dialog runs TransferDataToWindow, which reads the chain. Remove edits the chain first and then
 * rebuilds rows_ and the list from it, so a list position is also an index into rows_. Retry only
 * ends the dialog with IDOK; acting on it is up to the caller, who also keeps whatever is left of
 * the chain.
 */
#include "harrowg9/ftp/gui/report_list_dialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include <cassert>

#include "common/resource_strings.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

constexpr int IDD_REPORT_LIST = 30362;
constexpr int IDC_REPORT_LIST = 47945;
constexpr int IDC_REMOVE = 1317;
constexpr int IDC_REMOVE_ALL = 1318;
constexpr int kWidth = 262;
constexpr int kHeight = 135;
constexpr platform::UINT kNameColumn = 65035;
constexpr platform::UINT kTypeColumn = 65036;
constexpr platform::UINT kErrorColumn = 48351;
constexpr platform::DialogRect kTextRect{7, 7, 248, 8};  // the whole line, above the buttons
// The list and Close end on the same line, 19 + 109 = 114 + 14 = 128, and the buttons end at 205 +
// 50 = 255, which leaves a margin of 7 on both sides.
constexpr platform::DialogRect kListRect{7, 19, 190, 109};
constexpr platform::DialogRect kRetryRect{205, 19, 50, 14};
constexpr platform::DialogRect kRemoveRect{205, 37, 50, 14};
constexpr platform::DialogRect kRemoveAllRect{205, 55, 50, 14};
constexpr platform::DialogRect kCloseRect{205, 114, 50, 14};

}  // namespace

CReportList::CReportList(wxWindow* parent)
    : wxDialog(parent, platform::WxIdFromDesigned(IDD_REPORT_LIST), "Transfer Report") {
  assert(wxIsMainThread() && "windows only on the main thread");
  platform::SetDesignedClientSize(*this, kWidth, kHeight);
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  place(new wxStaticText(this, wxID_ANY, "The following files or folders have not been successfully transfered:"),
        kTextRect);
  // Several rows can be selected at once, as OnRemove expects, and the headings can't be clicked
  // to sort, which would break the match with rows_.
  list_ = new wxListCtrl(this, platform::WxIdFromDesigned(IDC_REPORT_LIST), wxDefaultPosition, wxDefaultSize,
                         wxLC_REPORT | wxLC_NO_SORT_HEADER | wxBORDER_SUNKEN);
  place(list_, kListRect);
  place(new wxButton(this, platform::WxIdFromDesigned(platform::IDOK), "Retry"), kRetryRect);
  place(new wxButton(this, platform::WxIdFromDesigned(IDC_REMOVE), "Remove"), kRemoveRect);
  place(new wxButton(this, platform::WxIdFromDesigned(IDC_REMOVE_ALL), "Remove All"), kRemoveAllRect);
  auto* close = new wxButton(this, platform::WxIdFromDesigned(platform::IDCANCEL), "Close");
  place(close, kCloseRect);
  close->SetDefault();
  // Button events travel up to the dialog, so one handler serves all four. It ends the dialog with
  // the platform's ids, not the toolkit's, and ShowReportList compares against those.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    switch (platform::DesignedIdFromWx(event.GetId())) {
      case platform::IDOK:
        return EndModal(platform::IDOK);
      case platform::IDCANCEL:
        return EndModal(platform::IDCANCEL);
      case IDC_REMOVE:
        return OnRemove();
      case IDC_REMOVE_ALL:
        return OnRemoveAll();
      default:
        event.Skip();
    }
  });
  SetEscapeId(platform::WxIdFromDesigned(platform::IDCANCEL));
}

bool CReportList::TransferDataToWindow() {
  const std::pair<platform::UINT, int> columns[] = {{kNameColumn, 200}, {kTypeColumn, 100}, {kErrorColumn, 200}};
  for (const auto& [title, width] : columns) {
    if (list_->AppendColumn(wxString::FromUTF8(LoadResString(title)), wxLIST_FORMAT_LEFT, width) < 0) return false;
  }
  Fill();
  list_->SetFocus();
  // The first row gets the focus but isn't selected, so Remove pressed straight away does nothing.
  if (list_->GetItemCount() > 0) list_->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  return true;
}

void CReportList::Fill() {
  list_->DeleteAllItems();
  rows_ = BuildTransferReportRows(m_pHead);
  for (std::size_t index = 0; index < rows_.size(); ++index) {
    const TransferReportRow& row = rows_[index];
    const long item = list_->InsertItem(static_cast<long>(index), wxString::FromUTF8(row.name));
    list_->SetItem(item, 1, wxString::FromUTF8(row.type));
    list_->SetItem(item, 2, wxString::FromUTF8(row.error));
  }
}

void CReportList::OnRemove() {
  std::vector<TransferReportRow> selected;
  // Starting at -1 includes row 0, and -1 comes back after the last match: with rows 0 and 2
  // selected, item is 0, 2, then -1.
  for (long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
       item = list_->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    // Rows are copied because Fill replaces rows_.
    selected.push_back(rows_[static_cast<std::size_t>(item)]);
  }
  if (selected.empty()) return;
  RemoveTransferReportRows(m_pHead, selected);
  // The dialog stays open even when this empties the list, unlike after Remove All.
  Fill();
}

void CReportList::OnRemoveAll() {
  list_->DeleteAllItems();
  rows_.clear();
  // m_pHead becomes null before the nodes are freed, so the caller takes back an empty chain and
  // not a dangling pointer.
  FreeFtpTransferNodes(std::exchange(m_pHead, nullptr));
  EndModal(platform::IDCANCEL);
}

}  // namespace harrowg9
