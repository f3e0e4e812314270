#pragma once
// CSplashScreenEx: a borderless topmost picture window with a line of text over it. Style bits
// (kSplash*) choose fading in and out, a shadow, centring on the screen or over a parent, and
// hiding on any click or key; a transparent colour gives the window the picture's shape. Fading
// steps the window's transparency where the display composites windows, else the window simply
// shows and hides; no shadow is drawn without a compositor. Main thread.
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>
#include <string>

#include "harrowg9/shell/splash_screen.h"

namespace harrowg9 {

inline constexpr int kSplashFadeIn = 0x01;
inline constexpr int kSplashFadeOut = 0x02;
inline constexpr int kSplashShadow = 0x04;
inline constexpr int kSplashCenterScreen = 0x08;
inline constexpr int kSplashCenterParent = 0x10;
inline constexpr int kSplashHideOnInput = 0x20;
// DrawText-style text formats.
inline constexpr int kSplashTextCenter = 0x01;
inline constexpr int kSplashTextVCenter = 0x04;
inline constexpr int kSplashTextBottom = 0x08;
inline constexpr int kSplashTextSingleLine = 0x20;
// The picture of start-up's splash screen.
inline constexpr int kSplashBitmapId = 115;

class CSplashScreenEx : public wxFrame {
 public:
  CSplashScreenEx();
  // The window, topmost and without a task-bar entry; a timeout of 0 keeps it until Hide.
  bool Create(wxWindow* parent, const std::string& text, int timeoutMilliseconds, int style);
  // The picture; the window takes its size and place. With a colour (none of the three -1) the
  // window is made of the picture's pixels of any other colour.
  bool SetBitmap(const wxBitmap& bitmap, int red, int green, int blue);
  void Show();
  // Fades out or hides, then destroys the window.
  void Hide();
  void SetTextFont(const std::string& face, int tenthsOfPoint, int styleBits);
  void SetTextRect(const wxRect& rect);
  void SetTextColor(const wxColour& colour);
  void SetTextFormat(int format);
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  int Style() const { return style_; }

 private:
  void Redraw();
  void OnPaint(wxPaintEvent& event);
  void OnInput(wxEvent& event);
  void Fade(bool in, int milliseconds);

  wxWindow* parent_ = nullptr;
  int timeout_ = 2000;
  std::string text_;
  int style_ = 0;
  wxBitmap bitmap_;
  wxFont font_;
  wxRect textRect_;
  int textFormat_ = kSplashTextCenter | kSplashTextVCenter | kSplashTextSingleLine;
  wxColour textColour_{0, 0, 0};
  wxTimer timer_;
  bool hiding_ = false;
  bool painted_ = false;  // the display server has asked for the picture once
};

}  // namespace harrowg9
