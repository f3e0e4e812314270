/*
 * Lets the user name a file, searches the task tree for its earlier versions and opens, previews,
 * copies or restores the one selected. OnFind fills rows_ and the list together, each list item
 * carrying its index into rows_, and SelectedItem follows that index back for the buttons.
 * Browsing puts a path into the box and then runs the same search. Column widths and the last
 * browsed folder are kept in the profile between uses.
 */
#include "harrowg9/views/gui/previous_version_dialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/shell_open_helpers.h"
#include "controls/help_topic.h"
#include "harrowg9/views/previous_version_commands.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/prompter.h"
#include "platform/ui/wait_cursor.h"

namespace harrowg9 {
namespace {

constexpr int IDD_PREVIOUS = 30387;
constexpr int IDC_PATH = 1001;
constexpr int IDC_BROWSE = 1094;
constexpr int IDC_FIND = 4015;
constexpr int IDC_LIST = 1119;
constexpr int IDC_COUNT = 1045;
constexpr int IDC_OPEN = 9014;
constexpr int IDC_PREVIEW = 1366;
constexpr int IDC_COPY = 1054;
constexpr int IDC_RESTORE = 1053;
constexpr int IDC_VERSIONS_HELP = 57670;
constexpr int kVersionsDialogWidth = 386;
constexpr int kVersionsDialogHeight = 212;

constexpr platform::UINT kFilterText = 23;
constexpr platform::UINT kBrowseTitle = 47996;
constexpr platform::UINT kSelectFirstText = 48377;
// The id of column 0's heading; OnInitDialog adds the column number, so the four headings need
// consecutive ids, 44149 to 44152.
constexpr platform::UINT kFirstColumnText = 44149;
constexpr int kColumnCount = 4;
constexpr char kSection[] = "Previous";
constexpr char kFolderKey[] = "folder";
// Runs parallel to kDefaultWidths, both indexed by list column.
constexpr const char* kWidthKeys[kColumnCount] = {"tab0", "tab1", "tab2", "tab3"};
constexpr int kDefaultWidths[kColumnCount] = {300, 100, 100, 300};
// Column 3's width is not kept.
constexpr int kKeptColumns = 3;

// Left, top, width and height in the units of the dialog's size. The list ends at 7 + 372 = 379
// and the bottom buttons at 191 + 14 = 205, each 7 short of 386 and 212.
constexpr platform::DialogRect kVersionsLabelRect{7, 10, 34, 8};
constexpr platform::DialogRect kPathRect{43, 7, 227, 14};
constexpr platform::DialogRect kBrowseRect{275, 7, 50, 14};
constexpr platform::DialogRect kFindRect{329, 7, 50, 14};
constexpr platform::DialogRect kVersionsListRect{7, 26, 372, 144};
constexpr platform::DialogRect kCountRect{7, 175, 372, 8};
constexpr platform::DialogRect kOpenRect{7, 191, 50, 14};
constexpr platform::DialogRect kPreviewRect{61, 191, 50, 14};
constexpr platform::DialogRect kCopyRect{115, 191, 50, 14};
constexpr platform::DialogRect kRestoreRect{169, 191, 50, 14};
constexpr platform::DialogRect kVersionsHelpRect{275, 191, 50, 14};
constexpr platform::DialogRect kVersionsCloseRect{329, 191, 50, 14};

}  // namespace

// Creates the controls, which the dialog owns as their parent, then binds the events and calls
// OnInitDialog itself, once the list and the file name box exist. The tree is kept by reference
// and must outlive the dialog.
CPreviousDlg::CPreviousDlg(wxWindow* parent, const CharrowgleamTreeView& tree)
    : wxDialog(parent, platform::WxIdFromDesigned(IDD_PREVIOUS), "Find Previous Version"), tree_(tree) {
  platform::SetDesignedClientSize(*this, kVersionsDialogWidth, kVersionsDialogHeight);
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  const auto button = [&](int id, const char* text, const platform::DialogRect& rect) {
    place(new wxButton(this, platform::WxIdFromDesigned(id), text), rect);
  };
  place(new wxStaticText(this, wxID_ANY, "Filename:"), kVersionsLabelRect);
  path_ = new wxTextCtrl(this, platform::WxIdFromDesigned(IDC_PATH), "");
  place(path_, kPathRect);
  button(IDC_BROWSE, "Browse...", kBrowseRect);
  button(IDC_FIND, "Find", kFindRect);
  list_ = new wxListCtrl(this, platform::WxIdFromDesigned(IDC_LIST), wxDefaultPosition, wxDefaultSize,
                         wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
  list_->SetImageList(&icons_.Images(), wxIMAGE_LIST_SMALL);
  place(list_, kVersionsListRect);
  count_ = new wxStaticText(this, platform::WxIdFromDesigned(IDC_COUNT), "");
  place(count_, kCountRect);
  button(IDC_OPEN, "Open", kOpenRect);
  button(IDC_PREVIEW, "Preview", kPreviewRect);
  button(IDC_COPY, "Copy...", kCopyRect);
  button(IDC_RESTORE, "Restore", kRestoreRect);
  button(IDC_VERSIONS_HELP, "Help", kVersionsHelpRect);
  button(platform::IDCANCEL, "Close", kVersionsCloseRect);
  // Enter anywhere but on a button comes to OnOK, the file name box's too.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    const bool onButton = dynamic_cast<wxButton*>(FindFocus()) != nullptr;
    if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) && !onButton) return OnOK();
    event.Skip();
  });
  // Serves the dialog's buttons from one place, switching on designed ids translated back from the
  // toolkit's. The four version commands do nothing without a selected row, since SelectedItem has
  // by then told the user and returned null.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    const platform::HWND self = platform::WindowHandleOf(this);
    switch (platform::DesignedIdFromWx(event.GetId())) {
      case IDC_FIND: return OnFind();
      case IDC_BROWSE: return OnBrowse();
      case IDC_OPEN:
        if (const FileListItemText* item = SelectedItem()) OpenPreviousVersion(*item, self);
        return;
      case IDC_PREVIEW:
        if (const FileListItemText* item = SelectedItem()) PreviewPreviousVersion(*item, self);
        return;
      case IDC_COPY:
        if (const FileListItemText* item = SelectedItem()) CopyPreviousVersion(*item, self);
        return;
      case IDC_RESTORE:
        if (const FileListItemText* item = SelectedItem()) RestoreEntryToOriginalPlace(*item, self);
        return;
      case IDC_VERSIONS_HELP: return ShowHelpTopic(IDD_PREVIOUS);
      case platform::IDCANCEL: return EndModal(platform::IDCANCEL);
      default: event.Skip();
    }
  });
  // Makes Escape act as the Close button, so both end the dialog with IDCANCEL.
  SetEscapeId(platform::WxIdFromDesigned(platform::IDCANCEL));
  OnInitDialog();
}

// The list is still alive here, as child windows are destroyed later by the base class, so its
// widths can be read however the dialog was closed.
CPreviousDlg::~CPreviousDlg() { SaveColumnWidths(); }

void CPreviousDlg::OnInitDialog() {
  for (int column = 0; column < kColumnCount; ++column) {
    const int width = static_cast<int>(platform::GetProfileInt(kSection, kWidthKeys[column], kDefaultWidths[column]));
    list_->AppendColumn(wxString::FromUTF8(LoadResString(kFirstColumnText + column)), wxLIST_FORMAT_LEFT, width);
  }
  path_->SetFocus();
}

// Replaces the previous result. The list and rows_ are emptied before the search, so no item is
// left pointing at a row of the old result; pointers obtained from SelectedItem end here too.
void CPreviousDlg::OnFind() {
  // The box holds the path as displayed, and OnBrowse fills it in that form, so it is converted
  // back before the search.
  const std::string path = platform::FromDisplayPath(path_->GetValue().utf8_string());
  list_->DeleteAllItems();
  rows_.clear();
  // Lasts until the method returns, covering the search and the filling of the list.
  platform::WaitCursor wait;
  rows_ = FindPreviousVersions(tree_, path);
  for (std::size_t index = 0; index < rows_.size(); ++index) {
    const PreviousVersionRow& row = rows_[index];
    const long item = list_->InsertItem(static_cast<long>(index), wxString::FromUTF8(row.name),
                                        icons_.IndexOf(GetSmallIconIndexByName(row.name)));
    list_->SetItem(item, 1, wxString::FromUTF8(row.dateText));
    list_->SetItem(item, 2, wxString::FromUTF8(row.item.taskName));
    list_->SetItem(item, 3, wxString::FromUTF8(platform::ToDisplayPath(row.location)));
    // The link back to rows_ that SelectedItem reads.
    list_->SetItemData(item, static_cast<long>(index));
  }
  count_->SetLabel(wxString::FromUTF8(MatchingFilesText(rows_.size())));
}

// With the focus in the file name box Enter starts a search; elsewhere it closes the dialog with
// IDOK.
void CPreviousDlg::OnOK() {
  if (FindFocus() == path_) return OnFind();
  EndModal(platform::IDOK);
}

void CPreviousDlg::OnBrowse() {
  platform::FileDialogRequest request;
  request.owner = platform::WindowHandleOf(this);
  request.title = LoadResString(kBrowseTitle);
  request.filter = LoadResString(kFilterText);
  request.initialFolder = platform::GetProfileString(kSection, kFolderKey, "");
  request.flags = platform::OFN_HIDEREADONLY | platform::OFN_EXPLORER;
  platform::FileDialogResult result;
  // A cancelled dialog or an empty choice leaves the box, the stored folder and the current
  // results as they were.
  if (!platform::CurrentPrompter()->FileDialog(request, result) || result.paths.empty()) return;
  const std::string& chosen = result.paths.front();
  // ChangeValue sets the text without sending a text event.
  path_->ChangeValue(wxString::FromUTF8(platform::ToDisplayPath(chosen)));
  platform::WriteProfileString(kSection, kFolderKey, GetFolderPart(chosen).c_str());
  // Runs the search after the button's event has finished.
  CallAfter([this] { OnFind(); });
}

// Returns the selected row's item, or shows a message and returns null. The pointer leads into
// rows_ and holds until the next search, so callers use it at once.
const FileListItemText* CPreviousDlg::SelectedItem() {
  const long selected = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (selected >= 0) {
    const auto index = static_cast<std::size_t>(list_->GetItemData(selected));
    // Guards against an item whose index lies outside rows_; it then counts as nothing selected.
    if (index < rows_.size()) return &rows_[index].item;
  }
  platform::MessageBox(platform::WindowHandleOf(this), LoadResString(kSelectFirstText), LoadResString(kApplicationTitle),
                       platform::MB_OK | platform::MB_ICONSTOP);
  return nullptr;
}

// Stops at the columns the list really has, so a width is not asked for a missing column.
void CPreviousDlg::SaveColumnWidths() {
  for (int column = 0; column < kKeptColumns && column < list_->GetColumnCount(); ++column)
    platform::WriteProfileInt(kSection, kWidthKeys[column], list_->GetColumnWidth(column));
}

}  // namespace harrowg9
