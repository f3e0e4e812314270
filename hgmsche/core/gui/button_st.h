#pragma once
// The run prompt's owner-drawn push button: a flat face in one of three colour pairs (the mouse
// over it, the focus on it, neither), its text centred. A click (press and release over it, or
// Space or Return with the focus) sends WM_COMMAND with the button's id to its parent. It
// paints through the drawing layer, off-screen first.
#include <array>
#include <string>

#include <wx/window.h>

#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

namespace hgmsche {

class CButtonST : public wxWindow {
 public:
  enum ColorIndex : int {
    BTNST_COLOR_BK_IN,
    BTNST_COLOR_FG_IN,
    BTNST_COLOR_BK_OUT,
    BTNST_COLOR_FG_OUT,
    BTNST_COLOR_BK_FOCUS,
    BTNST_COLOR_FG_FOCUS,
    kColorCount
  };

  CButtonST() = default;

  // `id` is the designed command id the parent is sent.
  bool Create(const std::string& text, const wxRect& rect, wxWindow* parent, int id);
  void SetColor(ColorIndex index, platform::COLORREF colour, bool repaint = true);
  platform::COLORREF GetColor(ColorIndex index) const { return colours_[index]; }

  // Paints the button as it stands into the context at the rectangle.
  void DrawItem(platform::HDC dc, const platform::RECT& area);

  bool IsMouseOver() const { return over_; }

 private:
  void Redraw();
  void Click();

  platform::HWND handle_ = 0;
  platform::HWND parent_ = 0;
  int command_ = 0;
  std::string text_;
  bool over_ = false;
  bool pressed_ = false;
  std::array<platform::COLORREF, kColorCount> colours_{};
};

}  // namespace hgmsche
