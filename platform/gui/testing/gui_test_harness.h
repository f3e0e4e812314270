#pragma once
// Helpers for GUI tests. The GUI test main runs every test on the main thread from inside the wx
// loop (see gui_test_main.cpp), so a test waits by running wx events until its condition holds.
#include <chrono>
#include <functional>
#include <string>

#include <wx/image.h>
#include <wx/window.h>

namespace hgtest {

constexpr std::chrono::milliseconds kGuiTimeout{10000};

// Runs wx events (and through them the main thread's message queue) until `condition` holds or
// the time is up; returns the condition's last value. A modal dialog opened meanwhile runs its
// own loop inside this one: answer it through a DialogAnswerer.
bool RunEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kGuiTimeout);

// A shown top-level window with that title, or with a designed id; null when none appears in time.
wxWindow* WaitForWindow(const wxString& title, std::chrono::milliseconds timeout = kGuiTimeout);
wxWindow* WaitForWindowWithId(int designedId, std::chrono::milliseconds timeout = kGuiTimeout);

// The control with a designed id inside `root` that is shown on screen now (pages of a sheet or
// wizard may share ids); null when none is.
wxWindow* FindShownControl(wxWindow& root, int designedId);

// Presses the enabled control with a designed id inside `root` as a click would: a button sends
// its command, a check box toggles, a radio button is chosen. False when there is no such control.
bool PressControl(wxWindow& root, int designedId);

// The texts a window shows (its title and every static text inside), one per line.
std::string WindowTexts(const wxWindow& window);

// What the screen shows of the window, once it has drawn itself; false when it could not.
bool CaptureScreen(wxWindow& window, wxImage& image);
// What the screen shows in a rectangle of screen coordinates, popups (tips, menus) included.
bool CaptureScreenArea(const wxRect& area, wxImage& image);
// The same saved as a PNG.
bool SaveScreenshot(wxWindow& window, const std::string& pngPath);

}  // namespace hgtest
