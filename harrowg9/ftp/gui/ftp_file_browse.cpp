/*
 * Shows the folders and files of an FTP server in a modal dialog and lets the user save, open,
 * delete, rename, compare and inspect them. RunFtpFileBrowse creates the dialog on the main
 * thread, gives it the login and shows it, which connects client_ and opens the start folder.
 * OpenFolder changes the server's current folder and refills rows_ and the list from it. List item
 * i stands for rows_[i], so selection, sorting and commands work by index and the two must stay in
 * step. Buttons, menus and the Save button's messages meet in OnCommand. Files are transferred
 * here over the open connection, while a folder download is handed to the main window and its
 * outcome comes back as a message.
 */
#include "harrowg9/ftp/gui/ftp_file_browse.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "common/resource_strings.h"
#include "common/shell_open_helpers.h"
#include "controls/choose_folder.h"
#include "controls/help_topic.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/gui/bx_cool_btn.h"
#include "harrowg9/ftp/gui/download_folder_dialog.h"
#include "harrowg9/ftp/gui/remote_prop_page.h"
#include "harrowg9/ftp/remote_browse_commands.h"
#include "harrowg9/ftp/remote_browser_texts.h"
#include "harrowg9/runner/extract_wizard_data.h"
#include "platform/base/temp_names.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/shell_type_info.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

// These are designed ids: WxIdFromDesigned turns them into toolkit ids for the controls and
// DesignedIdFromWx turns them back, so OnCommand switches on one set of numbers whatever the
// source.
constexpr int IDC_LOOK_IN = 1016;
// Where the menu key opens a pop-up: this far into the row (or the empty list).
constexpr int kKeyboardMenuOffset = 5;
constexpr int IDC_LIST = 1002;
constexpr int IDC_FILE_NAME = 1001;
constexpr int IDC_FILE_TYPE = 1013;
constexpr int IDC_SAVE = 9015;
constexpr int IDC_UP = 1007;
constexpr int IDC_NEW_FOLDER = 1008;
constexpr int IDC_DELETE = 1010;
constexpr int IDC_REFRESH = 43970;
constexpr int IDC_COMPARE = 43965;
constexpr int IDC_HELP = 57670;

// The three commands ending in Menu belong to the Save button's drop-down and can end the dialog.
// Their counterparts kCmdFileOpen, kCmdFileOpenWith, kCmdSave and kCmdSaveTo come from the row
// menu and leave it open.
constexpr int kCmdSaveToMenu = 48011;
constexpr int kCmdOpenMenu = 9014;
constexpr int kCmdOpenWithMenu = 48002;
constexpr int kCmdFileOpen = 43963;
constexpr int kCmdFileOpenWith = 32766;
constexpr int kCmdSave = 43962;
constexpr int kCmdSaveTo = 43977;
constexpr int kCmdDeleteFiles = 32773;
constexpr int kCmdRenameFile = 32757;
constexpr int kCmdDeleteFolder = 32770;
constexpr int kCmdRenameFolder = 32769;
constexpr int kCmdNewFolder = 32786;
constexpr int kCmdViewInNotepad = 32764;
constexpr int kCmdProperties = 1011;
constexpr int kCmdFileProperties = 32765;
constexpr int kCmdFolderProperties = 32768;
constexpr int kCmdCurrentFolderProperties = 32785;

constexpr platform::UINT kTextSave = 44163;
constexpr platform::UINT kTextSaveTo = 44164;
constexpr platform::UINT kTextOpen = 44165;
constexpr platform::UINT kTextOpenWith = 44166;
constexpr platform::UINT kTextGetFileName = 65224;
constexpr platform::UINT kTextAllFilesFilter = 23;
constexpr platform::UINT kBrowseDestinationTitle = 65408;
constexpr platform::UINT kTextFolderType = 65041;
// In the order FillList writes the cells: name, size, type, time, attributes.
constexpr platform::UINT kColumnTitles[kRemoteColumnCount] = {65035, 65037, 65036, 65039, 65178};

std::string Text(platform::UINT id) { return LoadResString(id); }

}  // namespace

// Loads the settings and builds the controls but does not connect, because the login arrives only
// afterwards, through SetServerLogin.
FtpFileBrowse::FtpFileBrowse(wxWindow* parent, const std::string& taskScript)
    : wxDialog(parent, platform::WxIdFromDesigned(IDD), "Remote Server Browse", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      taskScript_(taskScript) {
  settings_.Load();
  sort_.column = settings_.sortColumn;
  // The top window can be this very dialog when the program has no other, and it could not take
  // the folder download that SaveTo sends to mainWindow_.
  if (wxTheApp && wxTheApp->GetTopWindow() && wxTheApp->GetTopWindow() != this)
    mainWindow_ = platform::WindowHandleOf(wxTheApp->GetTopWindow());
  platform::SetDesignedClientSize(*this, 386, 258);
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  place(new wxStaticText(this, wxID_ANY, "Look in:"), {7, 9, 40, 8});
  lookInBox_ = new wxChoice(this, platform::WxIdFromDesigned(IDC_LOOK_IN));
  place(lookInBox_, {50, 7, 200, 14});
  struct IconButton {
    int id;
    wxArtID art;
    platform::UINT tip;
  };
  const IconButton iconButtons[] = {{IDC_UP, wxART_GO_DIR_UP, 44168},   {IDC_NEW_FOLDER, wxART_NEW_DIR, 44167},
                                    {IDC_DELETE, wxART_DELETE, 44169},  {IDC_REFRESH, wxART_REDO, 44170},
                                    {IDC_COMPARE, wxART_FIND, 44171},   {IDC_HELP, wxART_HELP, 44172}};
  // Dialog units: six buttons 18 wide, one every 20, run from 256 to 374 and so fit the width of
  // 386.
  int x = 256;
  for (const IconButton& icon : iconButtons) {
    auto* button = new wxBitmapButton(this, platform::WxIdFromDesigned(icon.id),
                                      wxArtProvider::GetBitmap(icon.art, wxART_BUTTON, wxSize(16, 16)));
    button->SetToolTip(wxString::FromUTF8(Text(icon.tip)));
    place(button, {x, 6, 18, 15});
    // Kept because OpenFolder disables this button at the root.
    if (icon.id == IDC_UP) up_ = button;
    x += 20;
  }
  list_ = new wxListCtrl(this, platform::WxIdFromDesigned(IDC_LIST), wxDefaultPosition, wxDefaultSize,
                         wxLC_REPORT | wxLC_EDIT_LABELS | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  // SetImageList leaves the ownership with icons_, which FillList also asks for the image indexes.
  list_->SetImageList(&icons_.Images(), wxIMAGE_LIST_SMALL);
  place(list_, {7, 26, 372, 180});
  place(new wxStaticText(this, wxID_ANY, "File name:"), {7, 214, 45, 8});
  fileName_ = new wxTextCtrl(this, platform::WxIdFromDesigned(IDC_FILE_NAME));
  place(fileName_, {60, 212, 250, 12});
  place(new wxStaticText(this, wxID_ANY, "Files of type:"), {7, 232, 50, 8});
  fileType_ = new wxChoice(this, platform::WxIdFromDesigned(IDC_FILE_TYPE));
  fileType_->Append("All Files (*.*)");
  place(fileType_, {60, 230, 250, 14});
  // The drop-down "Save" button in the place of the template's.
  save_ = new BXCoolBtn();
  save_->Create(Text(kTextSave), platform::DialogRectToPixels(*this, {320, 211, 58, 14}), this, IDC_SAVE);
  save_->AddMenuItem(kCmdSaveToMenu, Text(kTextSaveTo));
  save_->AddMenuItem(kCmdOpenMenu, Text(kTextOpen));
  save_->AddMenuItem(kCmdOpenWithMenu, Text(kTextOpenWith));
  save_->SetDefaultButton(true);
  place(new wxButton(this, platform::WxIdFromDesigned(platform::IDCANCEL), "Cancel"), {320, 229, 58, 14});
  SetEscapeId(platform::WxIdFromDesigned(platform::IDCANCEL));

  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnCommand(platform::DesignedIdFromWx(event.GetId())); });
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnCommand(platform::DesignedIdFromWx(event.GetId())); });
  // The Save button and its drop-down report by WM_COMMAND instead of wxEVT_BUTTON. The command id
  // is in the low 16 bits of wParam; the mask drops the notification code above it.
  platform::SetWindowMessageHandler(this, platform::WM_COMMAND, [this](platform::WPARAM wParam, platform::LPARAM) {
    OnCommand(static_cast<int>(wParam & 0xFFFF));
    return 0;
  });
  // The end of a folder download that SaveTo handed over; a wParam of 0 means it failed.
  platform::SetWindowMessageHandler(this, UM_REMOTE_DOWNLOAD_DONE, [this](platform::WPARAM wParam, platform::LPARAM) {
    OnRemoteDownloadDone(wParam != 0);
    return 1;
  });
  // The index can be used on lookIn_ directly, since OpenFolder refills the box from it in the
  // same order.
  lookInBox_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    const int chosen = lookInBox_->GetSelection();
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < lookIn_.size()) OpenFolder(lookIn_[chosen]);
  });
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
    // With several rows selected the field shows the first one, not the one just clicked, and a
    // folder leaves the field as it was.
    const int first = FirstSelected();
    if (first >= 0 && !rows_[first].isFolder) fileName_->ChangeValue(wxString::FromUTF8(rows_[first].name));
    event.Skip();
  });
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) {
    // A folder is entered in place. A file takes the same way as the Save button, where OnCommand
    // sets closeWhenDone_ to 1 again.
    closeWhenDone_ = 0;
    const long row = event.GetIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    if (rows_[row].isFolder) {
      OpenFolder(rows_[row].name);
    } else {
      OnCommand(IDC_SAVE);
    }
  });
  list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) { ShowRowMenu(wxDefaultPosition); });
  // The menu key and Shift+F10 open the same menu at the selected row.
  list_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    if ((event.GetKeyCode() == WXK_F10 && event.ShiftDown()) || event.GetKeyCode() == WXK_MENU) {
      ShowRowMenu(KeyboardMenuPoint());
      return;
    }
    event.Skip();
  });
  list_->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    // Only a menu request from the keyboard carries the default position. One from the mouse is
    // passed on, as the right-click handler above already opens the menu.
    if (event.GetPosition() != wxDefaultPosition) return event.Skip();
    ShowRowMenu(KeyboardMenuPoint());
  });
  list_->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [](wxListEvent& event) { event.Allow(); });
  list_->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& event) { Rename(event); });
  // The rows are sorted before the list is refilled, because the handlers use a list index
  // directly on rows_. The type lookup is passed in because a row holds no type name of its own;
  // FillList gets the shown text from the same function.
  list_->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
    sort_.Click(event.GetColumn());
    settings_.sortColumn = sort_.column;
    SortRemoteRows(rows_, sort_, [](const std::string& name) { return platform::GetFileTypeName(name); });
    FillList();
  });
}

// The settings are saved first, while the list still exists to give its column widths; wxDialog
// destroys the child windows only after this body.
FtpFileBrowse::~FtpFileBrowse() {
  OnDestroyWindow();
  client_.Close();
}

// Has to be called before the dialog is shown, since Start connects with login_. The host is also
// shown in the properties.
void FtpFileBrowse::SetServerLogin(const std::string& host, const std::string& user, const std::string& password,
                                   int port, int passive) {
  login_.host = host;
  login_.user = user;
  login_.password = password;
  login_.port = port;
  login_.passive = passive;
}

// The toolkit calls this while the dialog is being shown, which makes it the point where the
// connection starts. The columns have to exist first, because Start ends in FillList, which writes
// cells 0 to 4.
bool FtpFileBrowse::TransferDataToWindow() {
  fileType_->SetSelection(0);
  for (int column = 0; column < kRemoteColumnCount; ++column) {
    // Size and attributes are aligned right, the other columns left.
    const wxListColumnFormat align = column == 1 || column == 4 ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT;
    if (list_->InsertColumn(column, wxString::FromUTF8(Text(kColumnTitles[column])), align,
                            settings_.widths[column]) < 0)
      return false;
  }
  // The toolkit's list keeps its columns in place, so the stored order is kept as it was read.
  return Start();
}

// Returns true even when the connection fails: the failure has been reported by then, and the
// dialog closes itself through the deferred EndModal.
bool FtpFileBrowse::Start() {
  bool opened = false;
  {
    // The inner scope restores the normal cursor before a message box can appear.
    wxBusyCursor wait;
    opened = client_.Open(login_);
  }
  if (!opened) {
    ShowMessage(kTextBrowseConnectFailed, platform::MB_ICONERROR);
    // Deferred because this runs while the dialog is still being initialised, before the modal
    // loop that EndModal has to end is running.
    CallAfter([this] { EndModal(platform::IDCANCEL); });
    return true;
  }
  connected_ = 1;
  if (!client_.GetCurrentDirectory(startFolder_)) startFolder_ = "/";
  // The root is set as the current folder and as the only "Look in" entry before the first
  // OpenFolder, which needs a previous folder to resolve a path against and a list to add to.
  currentFolder_ = "/";
  lookIn_ = {"/"};
  lookInBox_->Append("/");
  lookInBox_->SetSelection(0);
  OpenFolder(startFolder_);
  return true;
}

// Takes a full path or a name inside the server's current folder. With "/pub" current, "docs"
// differs from it and is sent to the server as a change, while "/pub" itself skips the change and
// only lists again. If the server refuses the change, the rows, the list and currentFolder_ stay
// as they were.
void FtpFileBrowse::OpenFolder(const std::string& path) {
  std::string current;
  const bool known = client_.GetCurrentDirectory(current);
  if (!known || current != path) {
    if (!client_.SetCurrentDirectory(path)) {
      ShowMessage(kTextChangeFolderFailed, platform::MB_ICONERROR);
      return;
    }
  }
  wxBusyCursor wait;
  const std::string previous = currentFolder_;
  // The server is asked again because `path` may be a bare name. If it gives no answer, the path
  // is worked out from the previous folder, which was copied above because this call writes to
  // currentFolder_.
  if (!client_.GetCurrentDirectory(currentFolder_)) currentFolder_ = RemoteFullPath(path, previous);
  up_->Enable(currentFolder_ != "/");
  // Gives the index of the entry to select; a negative one selects nothing.
  const int selected = AddLookInFolder(lookIn_, path, previous);
  lookInBox_->Clear();
  for (const std::string& item : lookIn_) lookInBox_->Append(wxString::FromUTF8(item));
  if (selected >= 0) lookInBox_->SetSelection(selected);
  rows_.clear();
  // A listing that fails shows as an empty folder, not as part of one.
  if (!ListRemoteRows(client_, rows_)) rows_.clear();
  FillList();
}

// Normally passes the path the server has just reported, so OpenFolder skips the change and only
// reads the listing again. The list is rebuilt, so the selection is lost.
void FtpFileBrowse::ReopenCurrent() {
  std::string current;
  OpenFolder(client_.GetCurrentDirectory(current) ? current : currentFolder_);
}

// Rebuilds the list from rows_, inserting row i at index i. The control has no sort style, so the
// indexes stay equal; sorting is done on rows_ beforehand.
void FtpFileBrowse::FillList() {
  list_->DeleteAllItems();
  const std::string folderType = Text(kTextFolderType);
  // The temp folder serves as a sample of an ordinary local folder, so remote folders get the
  // shell's folder icon. Remote files do not exist locally, so their icon is looked up by name
  // alone.
  const int folderIcon = icons_.IndexOf(GetSmallIconIndex(platform::GetTempPath()));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const RemoteListEntry& row = rows_[i];
    const int icon = row.isFolder ? folderIcon : icons_.IndexOf(GetSmallIconIndexByName(row.name));
    const long item = list_->InsertItem(static_cast<long>(i), wxString::FromUTF8(row.name), icon);
    list_->SetItem(item, 1, wxString::FromUTF8(RemoteSizeText(row)));
    list_->SetItem(item, 2, wxString::FromUTF8(row.isFolder ? folderType : platform::GetFileTypeName(row.name)));
    list_->SetItem(item, 3, wxString::FromUTF8(RemoteTimeText(row.time)));
    list_->SetItem(item, 4, wxString::FromUTF8(row.attributes));
  }
  // The arrow on the sorted column's header.
  if (arrowColumn_ >= 0 && arrowColumn_ < kRemoteColumnCount) list_->RemoveSortIndicator();
  if (sort_.column >= 0 && sort_.column < kRemoteColumnCount) {
    // A direction above 0 shows the ascending arrow. The column is remembered so that the next
    // fill can remove the arrow first.
    list_->ShowSortIndicator(sort_.column, sort_.directions[sort_.column] > 0);
    arrowColumn_ = sort_.column;
  }
}

// One flag for each entry of rows_, at the same index: with four rows and the second and fourth
// selected, the result is {0, 1, 0, 1}. Callers count the selected rows by counting the ones.
std::vector<int> FtpFileBrowse::Selection() const {
  std::vector<int> selected(rows_.size(), 0);
  for (long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
       item = list_->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    if (static_cast<std::size_t>(item) < selected.size()) selected[item] = 1;
  return selected;
}

// Gives -1 when nothing is selected or the index lies past the end of rows_, so a result of 0 or
// more can index rows_ without another check.
int FtpFileBrowse::FirstSelected() const {
  const long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  return item >= 0 && static_cast<std::size_t>(item) < rows_.size() ? static_cast<int>(item) : -1;
}

// Rows past the end of `selected` count as not selected. The state mask names only the selected
// state, so the focus stays where it is.
void FtpFileBrowse::SelectOnly(const std::vector<int>& selected) {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    list_->SetItemState(static_cast<long>(i), i < selected.size() && selected[i] ? wxLIST_STATE_SELECTED : 0,
                        wxLIST_STATE_SELECTED);
}

// The pop-up for the selection: "Files", "Folders", or "Empty" when nothing is selected. `at` is
// in the dialog's coordinates; the default position is the mouse.
void FtpFileBrowse::ShowRowMenu(const wxPoint& at) {
  // The first selected row alone decides which menu appears, even when files and folders are
  // selected together. The choice arrives in OnCommand through wxEVT_MENU.
  wxMenu menu;
  const int first = FirstSelected();
  if (first < 0) {
    menu.Append(platform::WxIdFromDesigned(kCmdNewFolder), "New &Folder");
    menu.Append(platform::WxIdFromDesigned(IDC_COMPARE), "&Compare Folders...");
    menu.Append(platform::WxIdFromDesigned(IDC_REFRESH), "&Refresh");
    menu.Append(platform::WxIdFromDesigned(kCmdCurrentFolderProperties), "P&roperties");
  } else if (rows_[first].isFolder) {
    menu.Append(platform::WxIdFromDesigned(kCmdSave), "&Save To...");
    menu.Append(platform::WxIdFromDesigned(kCmdDeleteFolder), "&Delete");
    menu.Append(platform::WxIdFromDesigned(kCmdRenameFolder), "&Rename");
    menu.Append(platform::WxIdFromDesigned(kCmdFolderProperties), "P&roperties");
  } else {
    menu.Append(platform::WxIdFromDesigned(kCmdFileOpen), "O&pen");
    menu.Append(platform::WxIdFromDesigned(kCmdFileOpenWith), "&Open With...");
    menu.Append(platform::WxIdFromDesigned(kCmdSave), "&Save...");
    menu.Append(platform::WxIdFromDesigned(kCmdSaveTo), "Save &To...");
    menu.Append(platform::WxIdFromDesigned(kCmdDeleteFiles), "&Delete");
    menu.Append(platform::WxIdFromDesigned(kCmdRenameFile), "&Rename");
    menu.Append(platform::WxIdFromDesigned(kCmdViewInNotepad), "View in &Notepad");
    menu.Append(platform::WxIdFromDesigned(kCmdFileProperties), "P&roperties");
  }
  Raise();
  PopupMenu(&menu, at);
}

// Below the selected row that has the focus (else the first selected), or near the list's
// top-left corner when nothing is selected.
wxPoint FtpFileBrowse::KeyboardMenuPoint() const {
  long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
  if (item < 0 || !(list_->GetItemState(item, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)) item = FirstSelected();
  wxPoint inList(kKeyboardMenuOffset, kKeyboardMenuOffset);
  wxRect row;
  // Starts at the row's bottom edge so the menu does not cover it: a row at left 0 and top 40 with
  // a height of 18 gives (5, 57).
  if (item >= 0 && list_->GetItemRect(item, row)) inList = wxPoint(row.GetLeft() + kKeyboardMenuOffset, row.GetBottom());
  // Goes through screen coordinates because the point is relative to the list, while the pop-up
  // belongs to the dialog.
  return ScreenToClient(list_->ClientToScreen(inList));
}

void FtpFileBrowse::ShowMessage(platform::UINT textId, platform::UINT type) { ShowText(Text(textId), type); }

void FtpFileBrowse::ShowText(const std::string& text, platform::UINT type) {
  platform::MessageBox(platform::WindowHandleOf(this), text, "", type);
}

// Runs every command of the dialog, whichever control or menu it came from; unknown ids do
// nothing. The branches differ mostly in whether the dialog closes afterwards. For work that
// finishes here the return value decides that at once; for a folder download closeWhenDone_ keeps
// the decision until OnRemoteDownloadDone.
void FtpFileBrowse::OnCommand(int id) {
  switch (id) {
    case IDC_SAVE: {
      TransferDataFromWindow();
      // Set before the save starts, because a folder download ends later and OnRemoteDownloadDone
      // then closes the dialog only if this is still 1.
      closeWhenDone_ = 1;
      const int first = FirstSelected();
      if (first < 0) return;
      // Save takes files only, so a folder goes to the branch that asks for a destination folder.
      if (rows_[first].isFolder) return OnCommand(kCmdSaveToMenu);
      if (Save()) EndModal(platform::IDOK);
      return;
    }
    case kCmdSaveToMenu:
      TransferDataFromWindow();
      closeWhenDone_ = 1;
      if (SaveTo()) EndModal(platform::IDOK);
      return;
    case kCmdOpenMenu:
      if (OpenFile(false)) EndModal(platform::IDOK);
      return;
    case kCmdOpenWithMenu:
      if (OpenFile(true)) EndModal(platform::IDOK);
      return;
    case kCmdFileOpen:
      OpenFile(false);
      return;
    case kCmdFileOpenWith:
      OpenFile(true);
      return;
    case kCmdSave:
      TransferDataFromWindow();
      // Chosen from the row menu, a save leaves the browser open for more work.
      closeWhenDone_ = 0;
      Save();
      return;
    case kCmdSaveTo:
      TransferDataFromWindow();
      closeWhenDone_ = 0;
      SaveTo();
      return;
    case kCmdDeleteFiles:
    case IDC_DELETE:
      return DeleteSelected();
    case kCmdRenameFile:
      return StartRename(kTextCannotRenameFile);
    case kCmdDeleteFolder:
      return DeleteFolder();
    case kCmdRenameFolder:
      return StartRename(kTextCannotRenameFolder);
    case kCmdNewFolder:
    case IDC_NEW_FOLDER:
      return NewFolder();
    case IDC_COMPARE:
      return CompareWithLocalFolder();
    case IDC_REFRESH:
      return ReopenCurrent();
    case IDC_UP:
      return UpOneLevel();
    case IDC_HELP:
      return ShowHelpTopic(IDD);
    case kCmdViewInNotepad:
      return ViewInNotepad();
    // Picks the file or folder command by the type of the first selected row.
    case kCmdProperties: {
      const int first = FirstSelected();
      if (first < 0) return ShowMessage(kTextSelectFileForProperties, platform::MB_ICONINFORMATION);
      return ShowProperties(rows_[first].isFolder ? kCmdFolderProperties : kCmdFileProperties);
    }
    case kCmdFileProperties:
    case kCmdFolderProperties:
    case kCmdCurrentFolderProperties:
      return ShowProperties(id);
    case platform::IDCANCEL:
      EndModal(platform::IDCANCEL);
      return;
    default:
      return;
  }
}

// Downloads the first selected file under a name the user picks; further selected rows are
// ignored. SaveTo is the way to save several files at once.
bool FtpFileBrowse::Save() {
  const int first = FirstSelected();
  if (first < 0) {
    ShowMessage(kTextNoFileSelected, platform::MB_ICONERROR);
    return false;
  }
  const RemoteListEntry row = rows_[first];
  if (row.isFolder) {
    ShowMessage(kTextUseSaveToForFolder, platform::MB_ICONERROR);
    return false;
  }
  platform::FileDialogRequest request;
  request.owner = platform::WindowHandleOf(this);
  request.save = true;
  request.title = Text(kTextGetFileName);
  request.filter = Text(kTextAllFilesFilter);
  request.fileName = row.name;
  // The file dialog itself asks before an existing file is replaced, so no check follows before
  // the download.
  request.flags = platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT | platform::OFN_EXPLORER;
  platform::FileDialogResult result;
  if (!platform::CurrentPrompter()->FileDialog(request, result) || result.paths.empty()) return true;
  wxBusyCursor wait;
  if (!client_.GetFile(row.name, result.paths.front())) {
    ShowMessage(kTextGetFileFailed, platform::MB_ICONERROR);
    return false;
  }
  return true;
}

// Files are fetched here, one call for the whole selection, and true follows once they are saved.
// If the first selected row is a folder, only that folder is taken: it becomes a request to the
// main window and is downloaded after this method has returned.
bool FtpFileBrowse::SaveTo() {
  const int first = FirstSelected();
  if (first < 0) {
    ShowMessage(kTextNoFileSelected, platform::MB_ICONERROR);
    return false;
  }
  if (rows_[first].isFolder) {
    CDownloadFolder ask(this);
    if (ask.ShowModal() != platform::IDOK) return true;
    ExtractWizardData request;
    std::string current = currentFolder_;
    client_.GetCurrentDirectory(current);
    FillFolderDownloadRequest(request, current, rows_[first].name, ask.m_strFolder, ask.m_bSubFolder, taskScript_,
                              platform::WindowHandleOf(this));
    // SendMessage returns only after the main window has handled the message, so the local
    // `request` is alive while it is read, but the receiver must not keep the pointer. With no
    // main window the answer counts as a refusal.
    const platform::LRESULT accepted =
        mainWindow_ != 0 ? platform::SendMessage(mainWindow_, UM_START_RESTORE_REQUEST,
                                                 reinterpret_cast<platform::WPARAM>(&request), 0)
                         : 0;
    // The run enables the browser again before it tells the outcome.
    if (accepted != 0) Disable();
    // False keeps OnCommand from closing the dialog while the download may still be running;
    // OnRemoteDownloadDone takes that decision.
    return false;
  }
  const std::string folder = ChooseFolder(platform::WindowHandleOf(this), Text(kBrowseDestinationTitle),
                                          GetDownloadFolder(), false);
  if (folder.empty()) return false;
  // Stored before the transfer, so the choice is remembered even if a file then fails.
  SetDownloadFolder(folder);
  wxBusyCursor wait;
  // The result is 0 on success, otherwise the id of the text to show.
  const platform::UINT failure = SaveRemoteFilesTo(client_, rows_, Selection(), folder);
  if (failure != 0) {
    ShowMessage(failure, platform::MB_ICONERROR);
    return false;
  }
  return true;
}

// Returns the local path, or an empty string after the failure has been shown, so callers only
// test for empty and add no message of their own.
std::string FtpFileBrowse::DownloadToTemp(const RemoteListEntry& row) {
  const std::string local = LocalDownloadPath(platform::GetTempPath(), row.name);
  wxBusyCursor wait;
  // An empty local path is reported like a failed download, without asking the server.
  if (local.empty() || !client_.GetFile(row.name, local)) {
    ShowMessage(kTextGetFileFailed, platform::MB_ICONERROR);
    return {};
  }
  return local;
}

// Returns true once the file has been fetched and its opening requested. The program works on the
// copy in the temp folder; nothing here sends changes back to the server.
bool FtpFileBrowse::OpenFile(bool withDialog) {
  const int first = FirstSelected();
  if (first < 0) {
    ShowMessage(kTextNoFileSelected, platform::MB_ICONERROR);
    return false;
  }
  if (rows_[first].isFolder) {
    ShowMessage(kTextSelectFileFirst, platform::MB_ICONERROR);
    return false;
  }
  const std::string local = DownloadToTemp(rows_[first]);
  if (local.empty()) return false;
  if (withDialog) {
    ShowOpenWithDialog(local);
  } else {
    OpenWithAssociatedProgram(local);
  }
  return true;
}

void FtpFileBrowse::ViewInNotepad() {
  const int first = FirstSelected();
  if (first < 0) return ShowMessage(kTextNoFileSelected, platform::MB_ICONERROR);
  if (rows_[first].isFolder) return;
  const std::string local = DownloadToTemp(rows_[first]);
  if (!local.empty()) ShellOpenFile(platform::WindowHandleOf(this), "notepad.exe", 1, {local});
}

void FtpFileBrowse::DeleteSelected() {
  // Taken once, before the question, so the rows deleted are the ones the user was asked about.
  const std::vector<int> selected = Selection();
  const auto count = static_cast<unsigned>(std::count(selected.begin(), selected.end(), 1));
  if (count == 0) return ShowMessage(kTextNoFileSelected, platform::MB_ICONERROR);
  const platform::HWND self = platform::WindowHandleOf(this);
  if (count > 1 && platform::MessageBox(self, FormatText(Text(kTextDeleteItems), count), "",
                                        platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
    return;
  if (count == 1) {
    // The position of the single 1 is the row index: {0, 0, 1} gives 2.
    const auto row = static_cast<std::size_t>(std::find(selected.begin(), selected.end(), 1) - selected.begin());
    if (platform::MessageBox(self, FormatText(Text(kTextDeleteOne), rows_[row].name.c_str()), "",
                             platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
      return;
  }
  platform::UINT failure = 0;
  {
    wxBusyCursor wait;
    failure = DeleteRemoteRows(client_, rows_, selected);
  }
  if (failure != 0) ShowMessage(failure, platform::MB_ICONERROR);
  // Done after a failure too, since some rows may already be gone from the server.
  ReopenCurrent();
}

void FtpFileBrowse::DeleteFolder() {
  const int first = FirstSelected();
  if (first < 0) return ShowMessage(kTextNoFileSelected, platform::MB_ICONERROR);
  if (rows_[first].isFolder && !client_.RemoveDirectory(rows_[first].name)) {
    return ShowMessage(kTextRemoveFolderFailed, platform::MB_ICONERROR);
  }
  ReopenCurrent();
}

// Creates the folder on the server under a default name first and then opens its label for
// editing, so cancelling the edit keeps the folder with that name. namingNewFolder_ tells Rename
// that the edit belongs to a new folder.
void FtpFileBrowse::NewFolder() {
  namingNewFolder_ = 1;
  std::string created;
  const platform::UINT failure = CreateNewRemoteFolder(client_, Text(kTextNewFolderName), created);
  if (failure != 0) ShowMessage(failure, platform::MB_ICONERROR);
  ReopenCurrent();
  // Searched by name, because ReopenCurrent has rebuilt the rows and the new folder can be
  // anywhere among them.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].name != created) continue;
    list_->SetFocus();
    // Rename acts on the first selected row, so the new folder must be the only one selected.
    SelectOnly(std::vector<int>(rows_.size(), 0));
    list_->SetItemState(static_cast<long>(i), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list_->EnsureVisible(static_cast<long>(i));
    list_->EditLabel(static_cast<long>(i));
    return;
  }
}

// Only opens the label editor; the server is asked in Rename when the edit ends. `refusal` is the
// text shown when nothing is selected.
void FtpFileBrowse::StartRename(platform::UINT refusal) {
  const int first = FirstSelected();
  if (first < 0) return ShowMessage(refusal, platform::MB_ICONERROR);
  list_->SetFocus();
  list_->EditLabel(first);
}

void FtpFileBrowse::Rename(wxListEvent& event) {
  // The label changes only through a rename the server took.
  event.Veto();
  const bool naming = namingNewFolder_ != 0;
  // Cleared before the early returns, so a cancelled edit does not make the next rename count as
  // naming a new folder.
  namingNewFolder_ = 0;
  const int first = FirstSelected();
  if (first < 0 || event.IsEditCancelled()) return;
  const std::string oldName = rows_[first].name;
  const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const RemoteListEntry& row) { return row.name == oldName; });
  if (found == rows_.end()) return ShowMessage(kTextUnspecifiedError, platform::MB_ICONERROR);
  const std::string newName = event.GetLabel().utf8_string();
  if (newName == oldName) return;
  std::string current = currentFolder_;
  client_.GetCurrentDirectory(current);
  // When this gives false, the row and the label both keep the old name.
  if (!RenameRemoteRow(client_, current, oldName, newName, naming)) return;
  rows_[first].name = newName;
  const long item = first;
  // The control is still ending the vetoed edit here, so the new text is set afterwards. The list
  // can have been refilled with fewer items by then, hence the check of the index. The name is
  // captured by value because the locals no longer exist when this runs.
  CallAfter([this, item, newName, naming] {
    if (item < list_->GetItemCount()) list_->SetItemText(item, wxString::FromUTF8(newName));
    if (naming) ReopenCurrent();
  });
}

// RemoteParentFolder gives either the parent or the id of a text that says why there is none.
void FtpFileBrowse::UpOneLevel() {
  std::string current;
  if (!client_.GetCurrentDirectory(current)) current = currentFolder_;
  std::string parent;
  const platform::UINT refusal = RemoteParentFolder(current, parent);
  if (refusal != 0) return ShowMessage(refusal, platform::MB_ICONINFORMATION);
  OpenFolder(parent);
}

// Selects the rows that have no counterpart in a chosen local folder; nothing is transferred, but
// the selection is then ready for a command such as Save To. The folder dialog's OK also makes the
// chosen folder the stored download folder.
void FtpFileBrowse::CompareWithLocalFolder() {
  std::string current = currentFolder_;
  client_.GetCurrentDirectory(current);
  CDownloadFolder ask(this);
  // Has to be set before ShowModal; a caption also hides the subfolder box, whose value is not
  // used here.
  ask.m_strCaption = Text(kTextCompareCaption);
  ask.m_strPrompt = FormatText(Text(kTextComparePrompt), current.c_str());
  if (ask.ShowModal() != platform::IDOK) return;
  std::vector<std::string> files, folders;
  ListLocalFolder(ask.m_strFolder, files, folders);
  const std::vector<int> missing = RowsMissingLocally(rows_, files, folders);
  SelectOnly(missing);
  const auto count = static_cast<unsigned>(std::count(missing.begin(), missing.end(), 1));
  // An empty local folder gets one fixed text; otherwise the count selects the wording.
  const platform::UINT textId = files.empty() && folders.empty() ? kTextMissingItems : MissingItemsTextId(count);
  ShowText(FormatText(Text(textId), count), platform::MB_ICONINFORMATION);
  const auto firstMissing = std::find(missing.begin(), missing.end(), 1);
  if (firstMissing != missing.end()) {
    list_->EnsureVisible(static_cast<long>(firstMissing - missing.begin()));
    list_->SetFocus();
  }
}

// Takes the properties from a listing of the folder that holds the item. A selected row is found
// in the current folder. The current folder itself appears only in its parent, so the server is
// moved there and back: for "/pub/docs" the last slash is at index 4, and the name looked up is
// "docs".
void FtpFileBrowse::ShowProperties(int command) {
  std::string location;
  std::string name;
  int isFolder = 0;
  if (command == kCmdCurrentFolderProperties) {
    std::string current;
    if (!client_.GetCurrentDirectory(current)) return ShowMessage(kTextNoCurrentFolder, platform::MB_ICONERROR);
    std::string parent;
    const platform::UINT refusal = RemoteParentFolder(current, parent);
    // The root has no parent to list it, so it gets a message of its own.
    if (refusal == kTextAtTopLevel) return ShowMessage(kTextNoRootProperties, platform::MB_ICONINFORMATION);
    if (refusal != 0) return ShowMessage(refusal, platform::MB_ICONINFORMATION);
    if (!client_.SetCurrentDirectory(parent)) return ShowMessage(kTextChangeFolderFailed, platform::MB_ICONERROR);
    FtpFileItem* listing = nullptr;
    client_.ListCurrentDirectory(listing);
    FillRemoteItemProperties(properties_, listing, current.substr(current.rfind('/') + 1), 1, login_.host, parent);
    // The listing belongs to this method and is freed as soon as properties_ has been filled.
    FreeFtpFileItems(listing);
    // The other commands send bare names that count from the server's current folder, so it has to
    // be put back before anything else runs.
    if (!client_.SetCurrentDirectory(current)) return ShowMessage(kTextChangeFolderFailed, platform::MB_ICONERROR);
  } else {
    const int first = FirstSelected();
    if (first < 0) return ShowMessage(kTextNoFileSelected, platform::MB_ICONERROR);
    name = rows_[first].name;
    isFolder = command == kCmdFolderProperties ? 1 : 0;
    location = currentFolder_;
    client_.GetCurrentDirectory(location);
    FtpFileItem* listing = nullptr;
    client_.ListCurrentDirectory(listing);
    FillRemoteItemProperties(properties_, listing, name, isFolder, login_.host, location);
    FreeFtpFileItems(listing);
  }
  ShowRemoteProperties(this, properties_);
}

// Enables the dialog whatever the outcome, undoing the Disable in SaveTo. It closes only after a
// success that was started from the Save button or its menu; otherwise the user returns to the
// list.
void FtpFileBrowse::OnRemoteDownloadDone(bool succeeded) {
  Enable();
  if (succeeded && closeWhenDone_) {
    EndModal(platform::IDOK);
    return;
  }
  closeWhenDone_ = 0;
}

// settingsSaved_ makes repeated calls harmless. The widths are read only when all columns exist;
// if the dialog was never shown, the list has none and the widths loaded at the start are written
// back.
void FtpFileBrowse::OnDestroyWindow() {
  if (settingsSaved_) return;
  settingsSaved_ = true;
  if (list_ != nullptr && list_->GetColumnCount() == kRemoteColumnCount) {
    for (int column = 0; column < kRemoteColumnCount; ++column) settings_.widths[column] = list_->GetColumnWidth(column);
  }
  settings_.sortColumn = sort_.column;
  settings_.Save();
}

int RunFtpFileBrowse(platform::HWND owner, const std::string& taskScript, const RemoteServerLogin& login) {
  int answer = platform::IDCANCEL;
  // The lambda uses the arguments and `answer` by reference, so this relies on the call returning
  // only after the lambda has finished.
  platform::RunOnMainThreadServing([&] {
    // A local object, so the settings are saved and the connection is closed before the call ends.
    FtpFileBrowse dialog(platform::WindowFromHandle(owner), taskScript);
    dialog.SetServerLogin(login.host, login.user, login.password, login.port, login.passive);
    dialog.CentreOnScreen();
    // Any other result becomes IDCANCEL, so the caller sees just two answers.
    answer = dialog.ShowModal() == platform::IDOK ? platform::IDOK : platform::IDCANCEL;
  });
  return answer;
}

}  // namespace harrowg9
