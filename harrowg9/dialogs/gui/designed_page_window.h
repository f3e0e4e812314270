#pragma once
// The window of an option page built from its template: controls placed in dialog units with
// their designed ids, in tab order, each bound to a member of the page's holder. Load puts the
// members into the controls and then runs the page's adjustments (what is enabled or shown
// follows the members); Save takes the controls back. A handler that changes members (a click
// with its own rule in the holder) runs between a Save and a Load, so the holder decides and the
// controls show it. Main thread.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/gui/page_windows.h"
#include "platform/gui/dialog_units.h"

namespace harrowg9 {

// The designed size of every option page, in dialog units.
inline constexpr int kOptionPageWidth = 340;
inline constexpr int kOptionPageHeight = 190;

struct RadioChoice {
  int id;
  const char* text;
  platform::DialogRect rect;
  bool hidden = false;
};

class DesignedPageWindow : public PageWindow {
 public:
  explicit DesignedPageWindow(wxWindow& parent, int cx = kOptionPageWidth, int cy = kOptionPageHeight);

  wxWindow* Window() override { return panel_; }
  void Load() override;
  void Save() override;

  wxPanel& Panel() { return *panel_; }
  // Places a control made on Panel() at its designed rectangle.
  template <class Control>
  Control* Place(Control* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*panel_, *control, rect);
    return control;
  }

  wxStaticText* Label(int id, const char* text, const platform::DialogRect& rect);
  wxStaticBox* Group(int id, const char* text, const platform::DialogRect& rect);
  wxCheckBox* Check(int id, const char* text, const platform::DialogRect& rect, int& member);
  // A box of the template that stays hidden and is bound to nothing.
  wxCheckBox* HiddenCheck(int id, const char* text, const platform::DialogRect& rect);
  // A radio group bound to the index of the chosen button. A value outside the group checks no
  // button, and a group left so gives -1 (the holder decides what that keeps).
  std::vector<wxRadioButton*> Radios(int& member, std::initializer_list<RadioChoice> choices);
  wxTextCtrl* Text(int id, const platform::DialogRect& rect, std::string& member, long style = 0);
  // An edit of a path: shown in POSIX form and typed in either form (platform/base/display_path.h).
  // While `onServer` answers true the text is a server's or disc's own path.
  wxTextCtrl* PathText(int id, const platform::DialogRect& rect, std::string& member,
                       std::function<bool()> onServer = {});
  // Digits only; an empty edit gives 0, a number too large for an int the largest int, so that
  // the holder's range check refuses it.
  wxTextCtrl* Number(int id, const platform::DialogRect& rect, int& member);
  // Arrows that step the number of their edit within minimum..maximum.
  wxSpinButton* Spin(int id, const platform::DialogRect& rect, wxTextCtrl& buddy, int minimum, int maximum);
  wxButton* Button(int id, const char* text, const platform::DialogRect& rect, std::function<void()> onClick);

  // Binds any control: load puts the member in, save takes it back.
  void Bind(std::function<void()> load, std::function<void()> save);
  // Runs after every Load: enabling and showing that follow the members.
  void AfterLoad(std::function<void()> adjust) { adjusts_.push_back(std::move(adjust)); }
  // A click on the control runs the holder's handler between Save and Load.
  void OnClick(wxWindow& control, std::function<void()> handler);
  // Runs the holder's handler between Save and Load.
  void Change(const std::function<void()>& handler);

  // The page's control with that designed id; null when there is none.
  wxWindow* Control(int id) const { return platform::FindDesignedControl(*panel_, id); }
  void ShowControl(int id, bool shown);
  void EnableControl(int id, bool enabled);

 private:
  wxPanel* panel_;
  std::vector<std::function<void()>> loads_;
  std::vector<std::function<void()>> saves_;
  std::vector<std::function<void()>> adjusts_;
};

// The rows of a list the user selected, top to bottom.
std::vector<std::size_t> SelectedRows(const wxListCtrl& list);

}  // namespace harrowg9
