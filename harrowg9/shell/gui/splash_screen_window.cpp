/*
 * Shows a borderless picture with text over it, fading in and out where the desktop allows
 * transparency. The window is built in steps: Create, then SetBitmap, which gives it its size and
 * place, then Show. Show and Fade hold the caller until they are done, and each text setter
 * repaints at once, so the splash works before the event loop runs. Hide fades the window, then
 * leaves its deletion to wx.
 */
#include "harrowg9/shell/gui/splash_screen_window.h"
#include "harrowg9/shell/gui/startup_splash.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/region.h>
#include <wx/utils.h>

#include "harrowg9/core/process_state.h"
#include "platform/gui/window_events.h"

namespace harrowg9 {
namespace {

// Fade divides these by kFadeSteps: 50 ms a step going in, 20 ms going out.
constexpr int kFadeInMilliseconds = 500;
constexpr int kFadeOutMilliseconds = 200;
constexpr int kFadeSteps = 10;
constexpr int kMapTries = 100;
constexpr int kMapWaitMilliseconds = 5;
constexpr int kTextMargin = 11;

// Our start-up picture: the product's name on a dark band, room for the loading text below.
wxBitmap StartupPicture() {
  wxBitmap bitmap(420, 240);
  wxMemoryDC dc(bitmap);
  dc.GradientFillLinear(wxRect(0, 0, 420, 240), wxColour(0, 70, 130), wxColour(0, 20, 50), wxSOUTH);
  dc.SetTextForeground(*wxWHITE);
  dc.SetFont(wxFont(wxFontInfo(26).Bold()));
  dc.DrawText("Harrowgleam 9", 30, 70);
  dc.SetFont(wxFont(wxFontInfo(11)));
  dc.DrawText("Backup and restore", 32, 120);
  // Takes the bitmap out of the DC, as one still selected must not be drawn through another.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// Keeps a plain pointer to a window that is destroyed through Hide, so Hide clears it and later
// calls do nothing. This relies on ShowStartupSplash passing a timeout of 0 and no
// kSplashHideOnInput: either would let the window go while `window_` still pointed to it.
class StartupSplash : public SplashScreen {
 public:
  explicit StartupSplash(CSplashScreenEx* window) : window_(window) {}
  ~StartupSplash() override { Hide(); }
  void SetText(const std::string& text) override {
    if (window_) window_->SetText(text);
  }
  void Hide() override {
    if (window_) window_->Hide();
    window_ = nullptr;
  }

 private:
  CSplashScreenEx* window_;
};

}  // namespace

CSplashScreenEx::CSplashScreenEx() : font_(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)) {
  timer_.SetOwner(this);
}

bool CSplashScreenEx::Create(wxWindow* parent, const std::string& text, int timeoutMilliseconds, int style) {
  parent_ = parent;
  text_ = text;
  timeout_ = timeoutMilliseconds;
  style_ = style;
  // The shadow is the compositor's to draw; without one there is none.
  if (!wxFrame::Create(parent, wxID_ANY, "", wxDefaultPosition, wxSize(0, 0),
                       wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE | wxFRAME_TOOL_WINDOW | wxFRAME_SHAPED))
    return false;
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CSplashScreenEx::OnPaint, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    timer_.Stop();
    Hide();
  });
  for (const wxEventType type : {wxEventType(wxEVT_LEFT_DOWN), wxEventType(wxEVT_RIGHT_DOWN),
                                 wxEventType(wxEVT_MIDDLE_DOWN), wxEventType(wxEVT_KEY_DOWN)})
    Connect(type, wxEventHandler(CSplashScreenEx::OnInput));
  return true;
}

bool CSplashScreenEx::SetBitmap(const wxBitmap& bitmap, int red, int green, int blue) {
  if (!bitmap.IsOk()) return false;
  bitmap_ = bitmap;
  const wxSize size(bitmap.GetWidth(), bitmap.GetHeight());
  SetClientSize(size);
  // Centring needs the size just set: 420 by 240 on a 1920 by 1080 screen at (0, 0) lands at (750,
  // 420). The screen wins when both centring bits are set.
  if (style_ & kSplashCenterScreen) {
    const wxRect screen = wxDisplay(static_cast<unsigned>(0)).GetGeometry();
    Move(screen.x + (screen.width - size.x) / 2, screen.y + (screen.height - size.y) / 2);
  } else if ((style_ & kSplashCenterParent) && parent_ != nullptr) {
    const wxRect around = parent_->GetScreenRect();
    Move(around.x + (around.width - size.x) / 2, around.y + (around.height - size.y) / 2);
  }
  // Pixels of this colour are cut out of the window; -1 in any part leaves it rectangular.
  if (red != -1 && green != -1 && blue != -1) SetShape(wxRegion(bitmap, wxColour(red, green, blue)));
  return true;
}

void CSplashScreenEx::Show() {
  const bool fade = (style_ & kSplashFadeIn) && CanSetTransparent();
  // Set before showing, or the picture would flash up opaque ahead of the fade.
  if (fade) SetTransparent(0);
  wxFrame::ShowWithoutActivating();
  // Start-up shows the splash before the event loop runs: the display server maps the window
  // only once its events are dispatched, and nothing can be drawn on an unmapped window.
  for (int tries = 0; tries < kMapTries && !painted_; ++tries) {
    platform::ServeWindowEvents(false);
    wxMilliSleep(kMapWaitMilliseconds);
  }
  if (fade) Fade(true, kFadeInMilliseconds);
  Update();
  // Started after the fade, so the timeout counts from the full picture; 0 means no timeout.
  if (timeout_ != 0) timer_.StartOnce(timeout_);
}

void CSplashScreenEx::Hide() {
  // wx deletes a frame later, not inside Destroy, so a second call, say from another key press,
  // can still arrive.
  if (hiding_) return;
  hiding_ = true;
  timer_.Stop();
  if ((style_ & kSplashFadeOut) && CanSetTransparent()) Fade(false, kFadeOutMilliseconds);
  wxFrame::Hide();
  Destroy();
}

// Steps the transparency over the time given; the picture shows as it goes.
void CSplashScreenEx::Fade(bool in, int milliseconds) {
  for (int step = 1; step <= kFadeSteps; ++step) {
    // Goes 25, 51 and so on to 255 inwards, and 230, 204 and so on to 0 outwards, so the last step
    // is exact.
    const int opaque = 255 * step / kFadeSteps;
    SetTransparent(static_cast<wxByte>(in ? opaque : 255 - opaque));
    Update();
    wxMilliSleep(static_cast<unsigned long>(milliseconds / kFadeSteps));
  }
}

void CSplashScreenEx::SetTextFont(const std::string& face, int tenthsOfPoint, int styleBits) {
  // 80 gives 8 points; the style bits combine, so 5 is bold and underlined.
  wxFontInfo info(tenthsOfPoint / 10.0);
  info.FaceName(wxString::FromUTF8(face)).Bold((styleBits & 1) != 0).Italic((styleBits & 2) != 0).Underlined((styleBits & 4) != 0);
  font_ = wxFont(info);
  Redraw();
}

void CSplashScreenEx::SetTextRect(const wxRect& rect) {
  textRect_ = rect;
  Redraw();
}

void CSplashScreenEx::SetTextColor(const wxColour& colour) {
  textColour_ = colour;
  Redraw();
}

void CSplashScreenEx::SetTextFormat(int format) {
  textFormat_ = format;
  Redraw();
}

void CSplashScreenEx::SetText(const std::string& text) {
  text_ = text;
  Redraw();
}

void CSplashScreenEx::Redraw() {
  // Refresh alone would only mark the window for painting; Update paints it now, without waiting
  // for the event loop.
  Refresh();
  Update();
}

void CSplashScreenEx::OnPaint(wxPaintEvent&) {
  painted_ = true;
  wxAutoBufferedPaintDC dc(this);
  if (bitmap_.IsOk()) dc.DrawBitmap(bitmap_, 0, 0);
  dc.SetFont(font_);
  dc.SetTextForeground(textColour_);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  int alignment = wxALIGN_LEFT;
  if (textFormat_ & kSplashTextCenter) alignment |= wxALIGN_CENTER_HORIZONTAL;
  if (textFormat_ & kSplashTextBottom) {
    alignment |= wxALIGN_BOTTOM;
  } else if (textFormat_ & kSplashTextVCenter) {
    alignment |= wxALIGN_CENTER_VERTICAL;
  }
  const wxRect rect = textRect_.IsEmpty() ? wxRect(GetClientSize()) : textRect_;
  dc.DrawLabel(wxString::FromUTF8(text_), rect, alignment);
}

void CSplashScreenEx::OnInput(wxEvent& event) {
  if (style_ & kSplashHideOnInput) {
    // Put off until this event has been dealt with, since Hide fades and then gives up the window.
    CallAfter([this] { Hide(); });
    return;
  }
  event.Skip();
}

std::unique_ptr<SplashScreen> ShowStartupSplash(const std::string& text) {
  auto* window = new CSplashScreenEx;
  const int style = OsClass >= 5 ? kSplashFadeIn | kSplashFadeOut | kSplashShadow | kSplashCenterScreen
                                 : kSplashFadeIn | kSplashFadeOut | kSplashCenterScreen;
  if (!window->Create(nullptr, text, 0, style) || !window->SetBitmap(StartupPicture(), -1, -1, -1)) {
    // Never shown, so it is deleted directly instead of through Hide.
    delete window;
    return nullptr;
  }
  window->Show();
  const wxSize client = window->GetClientSize();
  // For 420 by 240 this is x 11, width 409, height 229: bottom-aligned text starts 11 from the
  // left and ends 11 above the foot.
  window->SetTextRect(wxRect(kTextMargin, 0, client.x - kTextMargin, client.y - kTextMargin));
  window->SetTextFont("MS Sans Serif", 80, 1);
  window->SetTextColor(wxColour(192, 192, 192));
  window->SetTextFormat(kSplashTextSingleLine | kSplashTextBottom);
  window->SetText(text);
  return std::make_unique<StartupSplash>(window);
}

}  // namespace harrowg9
