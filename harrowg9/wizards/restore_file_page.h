#pragma once
// The restore wizard's choice between every file and chosen files. The files are chosen on the
// file dialog (CExtractSelectDlg), which the GUI front end installs; without it nothing can be
// chosen.
#include <functional>
#include <string>

#include "controls/my_page.h"
#include "harrowg9/runner/extract_wizard_data.h"

namespace harrowg9 {

inline constexpr platform::UINT kRestoreFilesTemplate = 30316;
inline constexpr platform::UINT kRestoreSelectTemplate = 30382;

class CExtractWizardPage : public CMyPage {
 public:
  explicit CExtractWizardPage(ExtractWizardData& data);

  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;

  // The radio buttons: 0 every file, 1 the chosen files.
  int m_nChoice = 0;
  // "Select Files" is enabled exactly when the chosen files are asked for.
  bool SelectFilesEnabled() const { return m_nChoice == 1; }
  // Lists the entries (LoadRestoreListings; 4026 when that fails) and runs the file dialog; OK
  // keeps its selection.
  void OnSelectFiles();

  const std::string& Selection() const { return selection_; }
  int SelectedCount() const { return selected_; }

  // The file dialog: IDOK with the selection text and count, IDCANCEL.
  using FileChooser = std::function<int(CMyPage& owner, ExtractWizardData& data, std::string& text, int& count)>;
  // Returns the chooser it replaces.
  static FileChooser SetFileChooser(FileChooser chooser);

 private:
  ExtractWizardData& data_;
  std::string selection_;
  int selected_ = 0;
};

}  // namespace harrowg9
