/*
 * Shows the two catalog questions as wxWidgets dialogs and plugs them, together with the volume
 * dialogs, into the seams the logic calls through. Each Show function builds its dialog on the
 * main thread, runs it modally and takes the answer over only after wxID_OK, so an empty result
 * means that the user cancelled. Inside a dialog, OK first asks the logic's check function; a
 * refusal shows its text and leaves the dialog open, and only an accepted answer is stored and
 * ends the modal loop.
 */
#include "harrowg9/backupsets/gui/catalog_dialog_windows.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

#include "common/shell_open_helpers.h"
#include "harrowg9/backupsets/gui/volume_dialog_windows.h"
#include "controls/browse_for_folder.h"
#include "controls/gui/program_icon.h"
#include "controls/gui/small_icon_list.h"
#include "platform/base/display_path.h"
#include "platform/base/string_table.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kApplicationTitle = 57344;
constexpr int kPathPromptId = 1032;
constexpr int kPathEditId = 1182;
constexpr int kBrowseId = 1093;
constexpr int kHelpId = 9;
constexpr int kTaskNameId = 3147;
constexpr int kRunListId = 22915;
constexpr UINT kCatalogColumnText = 44096;
constexpr UINT kStatusColumnText = 44097;
constexpr UINT kBackupColumnText = 44098;
constexpr int kCatalogColumnWidth = 200;
constexpr int kStatusColumnWidth = 70;
constexpr int kBackupColumnWidth = 400;
constexpr UINT kSelectFolderTitle = 44107;
constexpr UINT kArchiveFilter = 48285;
constexpr UINT kOpenFileTitle = 129;
constexpr int kFolderBufferSize = 518;

void Refuse(wxWindow* dialog, UINT textId) {
  MessageBox(WindowHandleOf(dialog), LoadResString(textId), LoadResString(kApplicationTitle), MB_OK | MB_ICONSTOP);
}

// Asks for one path, typed or browsed for. The box shows the path in display form, while Path()
// gives it converted back, and only after OK has accepted it.
class CUpdateCatalog : public wxDialog {
 public:
  CUpdateCatalog(wxWindow* parent, const std::string& initialPath, int mode, std::string openFolder)
      : wxDialog(parent, wxID_ANY, "Update Catalog"), mode_(mode), openFolder_(std::move(openFolder)) {
    SetIcons(ProgramIcons());
    auto* prompt = new wxStaticText(this, WxIdFromDesigned(kPathPromptId), "Please enter the backup path:");
    edit_ = new wxTextCtrl(this, WxIdFromDesigned(kPathEditId), wxString::FromUTF8(ToDisplayPath(initialPath)));
    auto* browse = new wxButton(this, WxIdFromDesigned(kBrowseId), "Browse...");
    auto* ok = new wxButton(this, WxIdFromDesigned(IDOK), "OK");
    auto* cancel = new wxButton(this, WxIdFromDesigned(IDCANCEL), "Cancel");
    auto* help = new wxButton(this, WxIdFromDesigned(kHelpId), "Help");
    ok->SetDefault();
    // The button's id is derived from the designed one, so wxWidgets has to be told which button
    // Escape stands for.
    SetEscapeId(cancel->GetId());
    SetDesignedClientSize(*this, 260, 62);
    PlaceControl(*this, *prompt, {7, 7, 246, 9});
    PlaceControl(*this, *edit_, {7, 19, 188, 12});
    PlaceControl(*this, *browse, {201, 18, 52, 14});
    PlaceControl(*this, *ok, {91, 41, 50, 14});
    PlaceControl(*this, *cancel, {147, 41, 50, 14});
    PlaceControl(*this, *help, {203, 41, 50, 14});
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    // The button is shown but has no handler, so it is greyed out.
    help->Disable();
    edit_->SetFocus();
  }

  const std::string& Path() const { return path_; }

 private:
  void OnBrowse() {
    std::string chosen;
    // The mode picks the kind of dialog. Modes other than folder and file return without touching
    // the box, and so does a cancelled dialog.
    if (mode_ == kUpdateBrowseFolder) {
      char folder[kFolderBufferSize] = "";
      if (!BrowseForFolder(WindowHandleOf(this), "", 0, LoadResString(kSelectFolderTitle).c_str(), folder,
                           kFolderBufferSize))
        return;
      chosen = folder;
    } else if (mode_ == kUpdateBrowseFile) {
      FileDialogRequest request;
      request.owner = WindowHandleOf(this);
      request.title = LoadResString(kOpenFileTitle);
      request.filter = LoadResString(kArchiveFilter);
      request.initialFolder = openFolder_;
      request.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER;
      FileDialogResult result;
      // The result is tested for emptiness as well, because front() on an empty list is undefined.
      if (!CurrentPrompter()->FileDialog(request, result) || result.paths.empty()) return;
      chosen = result.paths.front();
    } else {
      return;
    }
    // ChangeValue sets the text without sending a text event, unlike SetValue. The browsed path is
    // not checked here but on OK, like a typed one.
    edit_->ChangeValue(wxString::FromUTF8(ToDisplayPath(chosen)));
  }

  void OnOK() {
    // Converted back before the check, so that the check and the caller both see the internal form
    // of the path.
    const std::string text = FromDisplayPath(edit_->GetValue().utf8_string());
    if (const UINT refusal = CheckUpdateCatalogPath(text)) return Refuse(this, refusal);
    path_ = text;
    EndModal(wxID_OK);
  }

  wxTextCtrl* edit_ = nullptr;
  int mode_;
  std::string openFolder_;
  std::string path_;
};

// Lists the runs of a task with the state of each catalog and lets the user pick one. The rows are
// read once, in the constructor; the list is not refreshed while the dialog is open.
class CCreateCatalog : public wxDialog {
 public:
  CCreateCatalog(wxWindow* parent, const std::string& taskName, HTREEITEM taskItem, const CharrowgleamTreeView& tree)
      : wxDialog(parent, wxID_ANY, "Create Catalog", wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    SetIcons(ProgramIcons());
    auto* name = new wxStaticText(this, WxIdFromDesigned(kTaskNameId), wxString::FromUTF8(taskName));
    // Single selection, since OnOK() takes just the first selected row.
    list_ = new wxListCtrl(this, WxIdFromDesigned(kRunListId), wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    auto* create = new wxButton(this, WxIdFromDesigned(IDOK), "Create");
    auto* cancel = new wxButton(this, WxIdFromDesigned(IDCANCEL), "&Cancel");
    auto* help = new wxButton(this, WxIdFromDesigned(kHelpId), "Help");
    create->SetDefault();
    SetEscapeId(cancel->GetId());
    SetDesignedClientSize(*this, 340, 170);
    PlaceControl(*this, *name, {7, 7, 326, 9});
    PlaceControl(*this, *list_, {7, 19, 326, 124});
    PlaceControl(*this, *create, {171, 149, 50, 14});
    PlaceControl(*this, *cancel, {227, 149, 50, 14});
    PlaceControl(*this, *help, {283, 149, 50, 14});
    create->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    // Enter or a double click on a row creates, as the default button would.
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnOK(); });
    help->Disable();

    list_->InsertColumn(0, wxString::FromUTF8(LoadResString(kCatalogColumnText)), wxLIST_FORMAT_LEFT, kCatalogColumnWidth);
    list_->InsertColumn(1, wxString::FromUTF8(LoadResString(kStatusColumnText)), wxLIST_FORMAT_LEFT, kStatusColumnWidth);
    list_->InsertColumn(2, wxString::FromUTF8(LoadResString(kBackupColumnText)), wxLIST_FORMAT_LEFT, kBackupColumnWidth);
    // SetImageList leaves ownership with the caller, so the images have to live in a member of the
    // dialog and not in a local.
    list_->SetImageList(&icons_.Images(), wxIMAGE_LIST_SMALL);
    // The list is filled in this order and not sorted, so a row's position in the control is also
    // its index in rows_. Sorting the control alone would make OnOK() pick the wrong run.
    rows_ = ListCatalogRuns(tree, taskName, taskItem);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const long row = list_->InsertItem(static_cast<long>(i), wxString::FromUTF8(rows_[i].catalogName),
                                         icons_.IndexOf(GetSmallIconIndexByName(rows_[i].catalogName)));
      list_->SetItem(row, 1, wxString::FromUTF8(LoadResString(CatalogStateText(rows_[i].state))));
      list_->SetItem(row, 2, wxString::FromUTF8(rows_[i].backupPath));
      list_->SetItemData(row, rows_[i].state);
    }
    list_->SetFocus();
  }

  const CatalogRunRow& Choice() const { return choice_; }

 private:
  void OnOK() {
    // GetNextItem gives -1 when no row is selected. That becomes a null row below, which the check
    // answers with its "select a catalog" refusal.
    const long selected = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const CatalogRunRow* row = selected >= 0 && selected < static_cast<long>(rows_.size()) ? &rows_[selected] : nullptr;
    if (const UINT refusal = CheckCreateCatalogChoice(row)) return Refuse(this, refusal);
    // Reached only with a row, as the check refuses null. It is copied because the caller reads it
    // through Choice() after the modal loop has ended.
    choice_ = *row;
    EndModal(wxID_OK);
  }

  wxListCtrl* list_ = nullptr;
  SmallIconList icons_;
  std::vector<CatalogRunRow> rows_;
  CatalogRunRow choice_;
};

}  // namespace

std::optional<std::string> ShowUpdateCatalogDlg(HWND owner, const std::string& initialPath, int browseKind,
                                                const std::string& openFolder) {
  std::optional<std::string> path;
  // The lambda works on this function's locals by reference, so it has to finish before the
  // function returns; the path is copied out while the dialog still exists.
  RunOnMainThread([&] {
    CUpdateCatalog dialog(WindowFromHandle(owner), initialPath, browseKind, openFolder);
    if (dialog.ShowModal() == wxID_OK) path = dialog.Path();
  });
  return path;
}

std::optional<CatalogRunRow> ShowCreateCatalogDlg(HWND owner, const std::string& taskName, HTREEITEM taskItem,
                                                  const CharrowgleamTreeView& tree) {
  std::optional<CatalogRunRow> choice;
  RunOnMainThread([&] {
    // The constructor reads the tree to judge the catalogs, so that also happens inside the
    // main-thread call.
    CCreateCatalog dialog(WindowFromHandle(owner), taskName, taskItem, tree);
    if (dialog.ShowModal() == wxID_OK) choice = dialog.Choice();
  });
  return choice;
}

// Has to run before a catalog command asks its question; until then the Ask functions find no
// window and answer as if cancelled. Calling it again just stores the same functions anew.
void InstallBackupSetWindows() {
  SetUpdateCatalogWindow(ShowUpdateCatalogDlg);
  SetCreateCatalogWindow(ShowCreateCatalogDlg);
  SetVolumeDlgWindow(ShowVolumeDlg);
  SetVolumeNumberWindow(ShowVolumeNumberDlg);
}

}  // namespace harrowg9
