/*
 * Drives real wx windows from a test: waits for them, presses their controls and reads the screen.
 * The waiting goes through RunEventsUntil, which runs a nested event loop and tests a condition
 * from a timer, so a condition runs inside event handling and may be called many times. The window
 * searches wrap it, and CaptureScreen uses it twice, for the window to show and then to paint,
 * before CaptureScreenArea copies the pixels.
 */
#include "platform/gui/testing/gui_test_harness.h"

#include <cairo.h>

#include <wx/anybutton.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"

namespace hgtest {

namespace {

// How often a waiting loop looks at its condition.
constexpr int kCheckMilliseconds = 5;

wxWindow* FindShownTopLevel(const std::function<bool(wxWindow&)>& match) {
  for (wxWindow* window : wxTopLevelWindows)
    if (window->IsShown() && match(*window)) return window;
  return nullptr;
}

wxWindow* WaitForTopLevel(const std::function<bool(wxWindow&)>& match, std::chrono::milliseconds timeout) {
  wxWindow* found = nullptr;
  // The condition also stores its find. It runs a last time after the loop, so found matches the
  // final state and is null after a timeout.
  RunEventsUntil([&] { return (found = FindShownTopLevel(match)) != nullptr; }, timeout);
  return found;
}

void CollectTexts(const wxWindow& window, std::string& out) {
  for (const wxWindow* child : window.GetChildren()) {
    // GetLabelText drops the mnemonic marks, so tests compare the plain words.
    if (const auto* text = dynamic_cast<const wxStaticText*>(child)) out += text->GetLabelText().utf8_string() + "\n";
    CollectTexts(*child, out);
  }
}

}  // namespace

bool RunEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  if (condition()) return true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  wxGUIEventLoop loop;
  wxTimer check;
  bool exitScheduled = false;
  // The timer only fires while the loop runs, possibly under a modal dialog's loop nested inside.
  check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // Once the exit is scheduled the condition is left alone, and a slow exit is not scheduled
    // twice.
    if (exitScheduled || !(condition() || std::chrono::steady_clock::now() >= deadline)) return;
    exitScheduled = true;
    // Ends this loop alone: a modal dialog's loop nested inside has to end first, even when the
    // time is up.
    loop.ScheduleExit();
  });
  check.Start(kCheckMilliseconds);
  loop.Run();
  check.Stop();
  // Asked afresh, as the state may have changed between the exit and here.
  return condition();
}

wxWindow* WaitForWindow(const wxString& title, std::chrono::milliseconds timeout) {
  return WaitForTopLevel([&](wxWindow& window) { return window.GetLabel() == title; }, timeout);
}

wxWindow* WaitForWindowWithId(int designedId, std::chrono::milliseconds timeout) {
  const int wxId = platform::WxIdFromDesigned(designedId);
  return WaitForTopLevel([&](wxWindow& window) { return window.GetId() == wxId; }, timeout);
}

wxWindow* FindShownControl(wxWindow& root, int designedId) {
  const int wxId = platform::WxIdFromDesigned(designedId);
  for (wxWindow* child : root.GetChildren()) {
    // A hidden match does not end the search, so a control with the same id on the visible page is
    // still found.
    if (child->GetId() == wxId && child->IsShownOnScreen()) return child;
    if (wxWindow* found = FindShownControl(*child, designedId)) return found;
  }
  return nullptr;
}

bool PressControl(wxWindow& root, int designedId) {
  wxWindow* control = platform::FindDesignedControl(root, designedId);
  if (!control || !control->IsEnabled()) return false;
  if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
    // SetValue sends no event, so the handlers a real click would reach get one made by hand.
    check->SetValue(!check->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetEventObject(check);
    event.SetInt(check->GetValue() ? 1 : 0);
    check->HandleWindowEvent(event);
    return true;
  }
  if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->HandleWindowEvent(event);
    return true;
  }
  if (dynamic_cast<wxAnyButton*>(control)) {
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->HandleWindowEvent(event);
    return true;
  }
  return false;
}

std::string WindowTexts(const wxWindow& window) {
  std::string out = window.GetLabel().utf8_string() + "\n";
  CollectTexts(window, out);
  return out;
}

bool CaptureScreen(wxWindow& window, wxImage& image) {
  if (!RunEventsUntil([&] { return window.IsShownOnScreen(); })) return false;
  // A window just mapped may not have drawn yet: repaint it and let the paint and the idle
  // processing after it happen before the screen is read.
  bool painted = false;
  bool idleAfterPaint = false;
  const auto onPaint = [&](wxPaintEvent& event) {
    painted = true;
    event.Skip();
  };
  const auto onIdle = [&](wxIdleEvent& event) {
    // An idle event before the first paint leaves this false; a paint and then an idle event make
    // it true.
    idleAfterPaint = painted;
    event.Skip();
  };
  window.Bind(wxEVT_PAINT, onPaint);
  wxTheApp->Bind(wxEVT_IDLE, onIdle);
  window.Refresh();
  const bool drawn = RunEventsUntil([&] { return idleAfterPaint; });
  // The handlers refer to locals of this function, so they go before the returns below.
  window.Unbind(wxEVT_PAINT, onPaint);
  wxTheApp->Unbind(wxEVT_IDLE, onIdle);
  if (!drawn) return false;

  return CaptureScreenArea(window.GetScreenRect(), image);
}

bool CaptureScreenArea(const wxRect& area, wxImage& image) {
  if (area.IsEmpty()) return false;
  wxBitmap bitmap(area.GetSize(), 24);
  {
    wxScreenDC screen;
    // wx keeps one cairo context on the screen, and cairo answers later reads from a copy it
    // took at the first: say the screen changed.
    if (wxGraphicsContext* context = screen.GetGraphicsContext()) {
      if (auto* cr = static_cast<cairo_t*>(context->GetNativeContext())) cairo_surface_mark_dirty(cairo_get_target(cr));
    }
    // Lives in this inner block so that it lets go of the bitmap before the conversion below.
    wxMemoryDC memory(bitmap);
    if (!memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y)) return false;
  }
  image = bitmap.ConvertToImage();
  return image.IsOk();
}

bool SaveScreenshot(wxWindow& window, const std::string& pngPath) {
  wxImage image;
  if (!CaptureScreen(window, image)) return false;
  // Added once; wxImage owns the handler from then on.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  return image.SaveFile(wxString::FromUTF8(pngPath), wxBITMAP_TYPE_PNG);
}

}  // namespace hgtest
