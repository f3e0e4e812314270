/*
 * Runs a modal dialog in which the user picks archive entries to restore. The list is virtual: it
 * keeps the entries in a vector and works out names, sizes, types, dates and icons when a row is
 * drawn. The dialog opens with an empty list and fills it in a deferred call. OK marks the
 * selected rows and has them turned into the selection text and count; if that fails, a message
 * appears and the dialog stays open. The caller's variables are written after a successful OK.
 */
#include "harrowg9/wizards/gui/restore_select_dialog.h"

#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "common/resource_strings.h"
#include "common/shell_open_helpers.h"
#include "controls/gui/small_icon_list.h"
#include "controls/ux_theme_helper.h"
#include "harrowg9/wizards/restore_selection.h"
#include "harrowg9/wizards/restore_wizard_messages.h"
#include "platform/base/display_path.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {
namespace {

constexpr int kListId = 1119;
constexpr platform::UINT kSelectFilesText = 63;

class EntryList : public wxListCtrl {
 public:
  EntryList(wxWindow* parent, int format)
      : wxListCtrl(parent, platform::WxIdFromDesigned(kListId), wxDefaultPosition, wxDefaultSize,
                   wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_SORT_HEADER),
        format_(format) {
    // The columns are name, size, type and date, in the order OnGetItemText answers for them.
    AppendColumn(wxString::FromUTF8(LoadResString(65035)), wxLIST_FORMAT_LEFT, 400);
    AppendColumn(wxString::FromUTF8(LoadResString(65037)), wxLIST_FORMAT_RIGHT, 90);
    AppendColumn(wxString::FromUTF8(LoadResString(65036)), wxLIST_FORMAT_LEFT, 90);
    AppendColumn(wxString::FromUTF8(LoadResString(65039)), wxLIST_FORMAT_LEFT, 120);
    // The list does not take ownership here; the images stay with icons_, which adds to them as
    // rows are drawn.
    SetImageList(&icons_.Images(), wxIMAGE_LIST_SMALL);
  }

  const std::vector<SelectableEntry>& Rows() const { return rows_; }
  void Fill(std::vector<SelectableEntry> rows) {
    // The rows are replaced before the count is set, because the control asks for rows by number
    // and each must already exist. Refresh redraws the visible rows even when the count is
    // unchanged.
    rows_ = std::move(rows);
    SetItemCount(static_cast<long>(rows_.size()));
    Refresh();
  }

 private:
  std::string ShownName(long item) const {
    return ShownEntryName(rows_[static_cast<std::size_t>(item)].entry.name.data(), format_);
  }

  wxString OnGetItemText(long item, long column) const override {
    const SelectableEntry& row = rows_[static_cast<std::size_t>(item)];
    switch (column) {
      case 0:
        // The display form of the path is used for this column alone; the type and the icon are
        // looked up from the name as ShownName gives it.
        return wxString::FromUTF8(platform::ToDisplayPath(ShownName(item)));
      case 1: return wxString::FromUTF8(ShownEntrySize(row.entry));
      case 2: return wxString::FromUTF8(GetFileTypeName(ShownName(item)));
      default: return wxString::FromUTF8(ShownEntryDate(row.entry));
    }
  }

  int OnGetItemImage(long item) const override { return icons_.IndexOf(GetSmallIconIndexByName(ShownName(item))); }

  std::vector<SelectableEntry> rows_;
  int format_;
  // Icons are taken from the theme as rows are first drawn.
  mutable SmallIconList icons_;
};

// The dialog: every archive's entries, chosen rows turned into the selection text by OK.
class CExtractSelectDlg : public wxDialog {
 public:
  CExtractSelectDlg(wxWindow* owner, ExtractWizardData& data)
      : wxDialog(owner, wxID_ANY, "Restore Wizard: Select Files", wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
        data_(data) {
    platform::SetDesignedClientSize(*this, 360, 220);
    auto* label = new wxStaticText(this, wxID_ANY, "Select items to restore:");
    platform::PlaceControl(*this, *label, {7, 7, 200, 8});
    list_ = new EntryList(this, data.backupFormat);
    platform::PlaceControl(*this, *list_, {7, 18, 346, 176});
    CUxThemeHelper::SetWindowTheme(platform::WindowHandleOf(list_), u"Explorer", nullptr);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    platform::PlaceControl(*this, *ok, {249, 200, 50, 14});
    // Needs no handler, as wxDialog itself ends a modal dialog on wxID_CANCEL.
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    platform::PlaceControl(*this, *cancel, {303, 200, 50, 14});
    ok->SetDefault();
    // The handler does not skip the event, so wxDialog's own closing on OK does not happen and
    // OnOK decides whether to end the dialog.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    list_->SetFocus();
    // The rows are listed once the dialog shows, so a large set does not hold the dialog back.
    CallAfter([this] { OnFillList(); });
  }

  std::string m_strSelection;
  int m_nSelected = 0;

 private:
  void OnFillList() { list_->Fill(ListSelectableEntries(data_)); }

  void OnOK() {
    const std::vector<SelectableEntry>& rows = list_->Rows();
    // One flag for each row, in the same order. With rows 1 and 3 of five selected it becomes
    // false, true, false, true, false.
    std::vector<bool> selected(rows.size());
    // Starting from -1 includes row 0 in the search; a result of -1 means no further selected row.
    for (long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = list_->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
      selected[static_cast<std::size_t>(item)] = true;
    if (!BuildRestoreSelection(rows, selected, m_strSelection, m_nSelected)) {
      ShowWizardMessage(platform::WindowHandleOf(this), kSelectFilesText, platform::MB_OK);
      // Leaves the dialog open with its rows and selection, so the user can correct the choice.
      return;
    }
    EndModal(wxID_OK);
  }

  // Read after the constructor has returned, by the deferred fill, so the data must outlive the
  // dialog.
  ExtractWizardData& data_;
  EntryList* list_ = nullptr;
};

}  // namespace

int RunRestoreSelectDialog(wxWindow* owner, ExtractWizardData& data, std::string& text, int& count) {
  CExtractSelectDlg dialog(owner, data);
  // On cancel the caller's text and count are left untouched.
  if (dialog.ShowModal() != wxID_OK) return platform::IDCANCEL;
  text = dialog.m_strSelection;
  count = dialog.m_nSelected;
  return platform::IDOK;
}

}  // namespace harrowg9
