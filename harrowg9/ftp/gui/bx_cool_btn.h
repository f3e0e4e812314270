#pragma once
// BXCoolBtn: the browser's owner-drawn push button with a drop-down part. A click on the main
// part sends WM_COMMAND with the button's id to its notify window once the button is released
// over it; a click on the arrow part (the rightmost 13 pixels) opens the button's menu, whose
// commands go to the notify window. With the focus, Alt+Down or F4 opens the menu too. Main
// thread only.
#include <string>

#include <wx/menu.h>
#include <wx/window.h>

#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

namespace harrowg9 {

class BXCoolBtn : public wxWindow {
 public:
  static constexpr int kArrowWidth = 13;

  BXCoolBtn();
  ~BXCoolBtn() override;

  // Creates the window: `parent` becomes the notify window and `id` (a designed id) the command.
  bool Create(const std::string& text, const wxRect& rect, wxWindow* parent, int id);
  // Loads a strip of 16-pixel images for the picture left of the text (unused here: the button
  // draws its text alone when no image is loaded).
  bool LoadBitmap(int bitmapId, platform::COLORREF mask);
  // Appends a menu entry (designed command id); true when it was appended.
  bool AddMenuItem(int command, const std::string& text, unsigned flags = 0);
  // Marks the button the dialog's default one (an extra black frame).
  void SetDefaultButton(bool isDefault);

  bool IsPressed() const { return pressed_ != 0; }
  bool IsMenuOpen() const { return menuOpen_ != 0; }

 private:
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void ShowMenu();
  void Redraw();
  void Paint();
  void DrawItem(platform::HDC dc);

  wxMenu menu_;
  int pressed_ = 0;
  int menuOpen_ = 0;
  int menuHasItems_ = 0;
  int hasImage_ = 0;
  int isDefault_ = 0;
  platform::HWND notify_ = 0;
  int command_ = 0;
  platform::HWND handle_ = 0;
  std::string text_;
};

}  // namespace harrowg9
