#pragma once
// The flat owner-drawn tool button: a glyph from an image list, an optional caption and tooltip,
// the office look (light gradient, orange when hovered or pressed, framed in the scheme's probe
// colour). A click sends WM_COMMAND with the button's id to its parent's handle. Hovering is
// checked every 50 ms, so the highlight goes within one tick after the pointer leaves.
#include <string>

#include <wx/timer.h>
#include <wx/window.h>

#include "controls/office_colours.h"
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

class CGuiToolButton : public wxWindow {
 public:
  static constexpr int kHoverTick = 50;
  static constexpr platform::COLORREF kOfficePressed = platform::RGB(249, 200, 102);
  static constexpr platform::COLORREF kOfficeHover = platform::RGB(252, 230, 186);

  // `command`: the WM_COMMAND id the button sends, also its window id where wx allows it.
  CGuiToolButton(wxWindow* parent, int command, const std::string& toolTip);
  ~CGuiToolButton() override;

  int Command() const { return command_; }

  // The glyph: an image of a list the caller keeps.
  void SetIcon(platform::HIMAGELIST images, int index);
  // The same image index drawn from other lists while hovered or disabled.
  void SetStateImages(platform::HIMAGELIST hot, platform::HIMAGELIST disabled);
  void SetCaption(const std::string& caption);
  void SetToolTip(const std::string& text);
  void SetColourStyle(int style, bool flat);
  void SetColour(platform::COLORREF background) { background_ = background; }
  void SetFrame(bool frame) { frame_ = frame; }
  // Caption width + glyph width + 7, and the tallest of glyph, caption and client.
  wxSize GetButtonSize() const;
  void RecalcSize();

  int ImageIndex() const { return image_; }
  bool Hovered() const { return hovered_; }
  bool Pressed() const { return pressed_; }
  platform::HWND Handle() const { return handle_; }

 protected:
  // The button's command to its parent.
  void SendCommand();
  bool CursorInside() const;
  virtual void OnPress() {}
  virtual void OnRelease() {}

 private:
  void DrawItem(platform::HDC dc);
  void Paint();
  void Hover();
  void HoverTick();
  void Press();
  void Release(wxPoint at);

  platform::HWND handle_ = 0;
  int command_;
  int style_ = kOfficeColourStyle;
  bool flat_ = true;
  platform::HIMAGELIST images_ = nullptr;
  platform::HIMAGELIST hotImages_ = nullptr;
  platform::HIMAGELIST disabledImages_ = nullptr;
  int image_ = -1;
  std::string caption_;
  platform::COLORREF background_;
  bool hovered_ = false;
  bool pressed_ = false;
  bool frame_ = true;
  wxTimer hoverTimer_;
};

// A tool button that repeats its command every 50 ms while held down inside it (the tab strip's
// scroll buttons).
class GuiTabbedButton : public CGuiToolButton {
 public:
  static constexpr int kRepeatDelay = 50;
  GuiTabbedButton(wxWindow* parent, int command, const std::string& toolTip);

 private:
  void OnPress() override;
  void OnRelease() override;
  wxTimer repeatTimer_;
};

}  // namespace harrowg9
