#pragma once
// The window both icon pickers share: the choices in a list (1120), the affirmative button (1)
// and Cancel (2) beside it, and below Cancel the picture of the selected choice, drawn through
// the drawing layer. The affirmative button (or Enter in the list) without a selection shows
// the library's text 461 and keeps the window open. Main thread.
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "lanvik32/gui/icon_picture_area.h"

class wxListBox;

namespace lanvik32 {

class IconListDialog : public wxDialog {
 public:
  using PictureOf = std::function<IconPicture(int choice)>;

  IconListDialog(wxWindow* owner, const wxString& title, const wxString& affirmative,
                 const std::vector<std::string>& labels, PictureOf pictureOf);

  // Shows the window modally: the choice taken with the affirmative button, or -1.
  int Choose();

 private:
  void ShowSelectedPicture();
  void OnAffirmative();

  wxListBox* list_ = nullptr;
  IconPictureArea* picture_ = nullptr;
  PictureOf pictureOf_;
  int chosen_ = -1;
};

}  // namespace lanvik32
