/*
 * Shows one tree node's properties in a two-column list, with the rows coming from one of two
 * sources. For a task node the supplied lister writes them through a small adapter; otherwise they
 * are built from the node's archive listing. The constructor creates the controls and handlers
 * first and fills the list last. Apart from the list, a comment string is kept for the caller, and
 * the modal return code tells it whether editing was asked for.
 */
#include "harrowg9/views/gui/catalog_properties_dialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/resource_strings.h"
#include "controls/help_topic.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/views/catalog_properties.h"
#include "harrowg9/views/task_tree_outputs.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr int IDD_CATALOG_PROPERTIES = 30381;
constexpr int IDC_PROPERTY_LIST = 1159;
constexpr int IDC_COMMENT = 1182;
constexpr int IDC_HELP = 57670;
// Upper bound for the comment held by the dialog, applied to the length of the UTF-8 string.
constexpr long kCommentLimit = 5000;
constexpr int kCatalogDialogWidth = 383;
constexpr int kCatalogDialogHeight = 230;

constexpr platform::UINT kTaskCaption = 67;
constexpr platform::UINT kNameColumn = 44153;
constexpr platform::UINT kValueColumn = 44154;
constexpr platform::UINT kPropertyColumn = 65132;
constexpr platform::UINT kPropertyValueColumn = 65133;

constexpr platform::DialogRect kListRect{7, 7, 369, 188};
constexpr platform::DialogRect kFrameRect{7, 201, 369, 1};
// The comment's label and box lie inside the list's area: the list spans 7 to 195 vertically and
// the box 160 to 195. Showing them would need a shorter list.
constexpr platform::DialogRect kCommentLabelRect{7, 150, 40, 8};
constexpr platform::DialogRect kCommentRect{7, 160, 369, 35};
constexpr platform::DialogRect kEditRect{270, 209, 50, 14};
constexpr platform::DialogRect kCatalogDialogCloseRect{326, 209, 50, 14};

// The dialog's list as the task options listing writes it.
class ListRows : public TaskOptionsList {
 public:
  // Keeps a reference, so the list control has to outlive this adapter.
  explicit ListRows(wxListCtrl& list) : list_(list) {}
  void ClearOptionRows() override { list_.DeleteAllItems(); }
  void AddOptionRow(const std::string& name, const std::string& value) override {
    // InsertItem returns the new row's index and fills the first column; the value is then set in
    // column 1 of that row.
    const long item = list_.InsertItem(list_.GetItemCount(), wxString::FromUTF8(name));
    list_.SetItem(item, 1, wxString::FromUTF8(value));
  }

 private:
  wxListCtrl& list_;
};

}  // namespace

CZIPProperty::CZIPProperty(wxWindow* parent, std::shared_ptr<CCatalogItem> item, TaskOptionsLister listTaskOptions)
    : wxDialog(parent, platform::WxIdFromDesigned(IDD_CATALOG_PROPERTIES), "Catalog Properties"),
      m_pItem(std::move(item)),
      listTaskOptions_(std::move(listTaskOptions)) {
  platform::SetDesignedClientSize(*this, kCatalogDialogWidth, kCatalogDialogHeight);
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  list_ = new wxListCtrl(this, platform::WxIdFromDesigned(IDC_PROPERTY_LIST), wxDefaultPosition, wxDefaultSize,
                         wxLC_REPORT | wxLC_NO_SORT_HEADER | wxBORDER_SUNKEN);
  place(list_, kListRect);
  // An empty static text one unit high with a sunken border serves as the line between the list
  // and the buttons.
  place(new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN), kFrameRect);
  // The comment reaches the user through the list; its label and box stay hidden.
  auto* commentLabel = new wxStaticText(this, wxID_ANY, "Comment:");
  place(commentLabel, kCommentLabelRect);
  commentLabel->Hide();
  comment_ = new wxTextCtrl(this, platform::WxIdFromDesigned(IDC_COMMENT), "", wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxBORDER_SUNKEN);
  place(comment_, kCommentRect);
  comment_->Hide();
  // The button's designed id is also the dialog's return code, so the caller can tell Edit from
  // Close.
  place(new wxButton(this, platform::WxIdFromDesigned(kPropertiesEdit), "Edit..."), kEditRect);
  auto* close = new wxButton(this, platform::WxIdFromDesigned(platform::IDOK), "Close");
  place(close, kCatalogDialogCloseRect);
  close->SetDefault();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    switch (platform::DesignedIdFromWx(event.GetId())) {
      case kPropertiesEdit: return EndModal(kPropertiesEdit);
      case platform::IDOK:
        m_strComment = comment_->GetValue().utf8_string();
        return EndModal(platform::IDOK);
      case IDC_HELP: return ShowHelpTopic(IDD_CATALOG_PROPERTIES);
      // Buttons not handled here are passed on to the default handling.
      default: event.Skip();
    }
  });
  // Esc and the close box end it with IDCANCEL, as the dialog manager would.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // The hook sees keys before the focused control does. Keys other than Esc must be skipped, or
    // the list would no longer receive them for moving the selection.
    if (event.GetKeyCode() == WXK_ESCAPE) return EndModal(platform::IDCANCEL);
    event.Skip();
  });
  // The event is not skipped, so the default close handling does not run as well.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(platform::IDCANCEL); });
  OnInitDialog();
}

// Appends at the end, which keeps the order in which CatalogPropertyRows returned the rows.
void CZIPProperty::AddRow(const std::string& label, const std::string& value) {
  const long item = list_->InsertItem(list_->GetItemCount(), wxString::FromUTF8(label));
  list_->SetItem(item, 1, wxString::FromUTF8(value));
}

// Columns are added before rows, because the value text needs column 1 to exist. A null item takes
// the second branch and leaves headings with no rows.
void CZIPProperty::OnInitDialog() {
  if (m_pItem && m_pItem->m_nNodeKind == kNodeTask) {
    list_->AppendColumn(wxString::FromUTF8(LoadResString(kNameColumn)), wxLIST_FORMAT_LEFT, 200);
    list_->AppendColumn(wxString::FromUTF8(LoadResString(kValueColumn)), wxLIST_FORMAT_LEFT, 600);
    SetTitle(wxString::FromUTF8(LoadResString(kTaskCaption)));
    // Calling an empty std::function would throw, so a task without a lister shows only its
    // headings.
    if (listTaskOptions_) {
      // The adapter lives on the stack for this one call; a lister must not keep a reference to
      // it.
      ListRows rows(*list_);
      m_strComment = listTaskOptions_(rows, m_pItem->m_strNodeScript, platform::WindowHandleOf(this), 1);
    }
  } else {
    list_->AppendColumn(wxString::FromUTF8(LoadResString(kPropertyColumn)), wxLIST_FORMAT_LEFT, 200);
    list_->AppendColumn(wxString::FromUTF8(LoadResString(kPropertyValueColumn)), wxLIST_FORMAT_LEFT, 800);
    if (m_pItem && m_pItem->m_pArchiveListing) {
      // This call may also store the computed ratio in the shared listing, so opening the dialog
      // can change the node's record.
      for (const PropertyRow& row : CatalogPropertyRows(*m_pItem->m_pArchiveListing)) AddRow(row.label, row.value);
      m_strComment = m_pItem->m_pArchiveListing->comment;
    }
  }
  if (static_cast<long>(m_strComment.size()) > kCommentLimit) m_strComment.resize(kCommentLimit);
  // ChangeValue sets the text without raising a text event.
  comment_->ChangeValue(wxString::FromUTF8(m_strComment));
}

}  // namespace harrowg9
