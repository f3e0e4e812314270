#pragma once
// FtpFileBrowse, "Remote Server Browse": the folders and files of a task's FTP server, with
// download, open, delete, rename, new folder, compare with a local folder and the download of a
// whole folder through a restore run. Every server call is synchronous with a time-out and keeps
// the windows painting. Main thread only.
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "harrowg9/ftp/gui/run_ftp_file_browse.h"
#include "harrowg9/ftp/remote_browse_settings.h"
#include "harrowg9/ftp/remote_ftp_client.h"
#include "harrowg9/ftp/remote_item_properties.h"
#include "harrowg9/ftp/remote_list_model.h"
#include "controls/gui/small_icon_list.h"

class wxButton;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

namespace harrowg9 {

class BXCoolBtn;

class FtpFileBrowse : public wxDialog {
 public:
  static constexpr int IDD = 129;

  FtpFileBrowse(wxWindow* parent, const std::string& taskScript);
  ~FtpFileBrowse() override;

  void SetServerLogin(const std::string& host, const std::string& user, const std::string& password, int port,
                      int passive);
  // The window that takes folder-download requests; by default the application's top window.
  void SetMainWindow(platform::HWND window) { mainWindow_ = window; }

  bool TransferDataToWindow() override;

  // What the list shows, in its order (for the GUI tests).
  const std::vector<RemoteListEntry>& Rows() const { return rows_; }
  const std::string& CurrentFolder() const { return currentFolder_; }

 private:
  void OnCommand(int id);
  bool Start();
  void OpenFolder(const std::string& path);
  void ReopenCurrent();
  void FillList();
  std::vector<int> Selection() const;
  int FirstSelected() const;
  void SelectOnly(const std::vector<int>& selected);
  void ShowRowMenu(const wxPoint& at);
  wxPoint KeyboardMenuPoint() const;
  void ShowMessage(platform::UINT textId, platform::UINT type);
  void ShowText(const std::string& text, platform::UINT type);

  // Results: true when the command is done (the drop-down commands then end the dialog).
  bool Save();
  bool SaveTo();
  bool OpenFile(bool withDialog);
  void ViewInNotepad();
  void DeleteSelected();
  void DeleteFolder();
  void NewFolder();
  void StartRename(platform::UINT refusal);
  void Rename(wxListEvent& event);
  void UpOneLevel();
  void CompareWithLocalFolder();
  void ShowProperties(int command);
  // Downloads a file row into the temporary folder; its local path, or "" after the message.
  std::string DownloadToTemp(const RemoteListEntry& row);
  void OnRemoteDownloadDone(bool succeeded);
  void OnDestroyWindow();

  std::string taskScript_;
  RemoteBrowseSettings settings_;
  RemoteSortState sort_;
  int arrowColumn_ = -1;
  RemoteServerLogin login_;
  RemoteFtpClient client_;
  int connected_ = 0;
  int namingNewFolder_ = 0;
  int closeWhenDone_ = 0;
  bool settingsSaved_ = false;
  std::string startFolder_;
  std::string currentFolder_;
  std::vector<std::string> lookIn_;
  std::vector<RemoteListEntry> rows_;
  RemoteItemProperties properties_;
  platform::HWND mainWindow_ = 0;

  wxChoice* lookInBox_ = nullptr;
  wxListCtrl* list_ = nullptr;
  wxTextCtrl* fileName_ = nullptr;
  wxChoice* fileType_ = nullptr;
  wxButton* up_ = nullptr;
  BXCoolBtn* save_ = nullptr;
  SmallIconList icons_;
};

}  // namespace harrowg9
