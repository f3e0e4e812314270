#pragma once
// CDownloadFolder, "Download Folder": asks for a local folder, to download a remote folder into
// or, with another caption, to compare a remote folder with. Main thread only.
#include <string>

#include <wx/dialog.h>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

namespace harrowg9 {

class CDownloadFolder : public wxDialog {
 public:
  explicit CDownloadFolder(wxWindow* parent);

  int m_bSubFolder = 0;     // "Include subfolders"
  std::string m_strCaption;  // not empty: the title, and "Include subfolders" hidden
  std::string m_strFolder;
  std::string m_strPrompt;  // not empty: replaces the prompt above the folder

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 private:
  void OnBrowse();
  void OnOK();

  wxStaticText* prompt_ = nullptr;
  wxTextCtrl* folder_ = nullptr;
  wxCheckBox* subFolders_ = nullptr;
};

}  // namespace harrowg9
