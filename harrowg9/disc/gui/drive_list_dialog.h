#pragma once
// What the disc dialogs share: designed placement, the drive list 1008 and the
// refusal boxes. Main thread only.
#include <wx/choice.h>
#include <wx/dialog.h>

#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/gui/dialog_units.h"

namespace harrowg9 {

class DriveListDialog : public wxDialog {
 public:
  DriveListDialog(platform::HWND owner, int designedId, const wxString& caption, int width, int height);

 protected:
  static int Id(int designed);
  template <typename Control>
  Control* Place(Control* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
    return control;
  }
  // The list with its label "&Drive:"; a change of the selection runs
  // OnDriveChosen.
  void CreateDriveList(const platform::DialogRect& rect);
  // Shows the items and selects `index` when it names one.
  void FillDriveList(const std::vector<std::string>& items, int index);
  std::string SelectedItem() const;
  virtual void OnDriveChosen() {}
  // A refusal: the text with the stop icon; the dialog stays.
  void Refuse(platform::UINT textId);

  wxChoice* drives_ = nullptr;
};

}  // namespace harrowg9
