/*
 * Puts a progress model on screen by painting, measuring and timing on its behalf. Timer ticks,
 * size changes and window messages go into the model, which asks for a repaint through the
 * callback given to Attach. Painting then reads the layout and colours from the model afresh, so
 * the window keeps no drawing state of its own.
 */
#include "controls/gui/busy_progress_window.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/thread.h>

#include <cassert>
#include <cmath>

#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {

namespace {

wxRect BlockRect(const BusyBlock& block, int height) {
  // Positions are fractions of a pixel in the model; lround takes 10.5 to 11.
  return wxRect(static_cast<int>(std::lround(block.x)), 0, static_cast<int>(std::lround(block.width)), height);
}

}  // namespace

wxColour ToWxColour(platform::DWORD colour) {
  // Red is the lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
  return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

platform::DWORD FromWxColour(const wxColour& colour) { return BusyRgb(colour.Red(), colour.Green(), colour.Blue()); }

BusyProgressWindow::BusyProgressWindow(wxWindow* parent, int designedId, int blocks, int position)
    : wxWindow(parent, platform::WxIdFromDesigned(designedId), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      control_(blocks, position),
      timer_(this) {
  assert(wxIsMainThread() && "windows only on the main thread");
  // The buffered paint context needs this style, which leaves the background to OnPaint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  control_.SetSystemColours(FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)),
                            FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  control_.Attach(&clock_, [this] { Refresh(false); });
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    control_.SetClientSize(GetClientSize().x, GetClientSize().y);
    Refresh(false);
    // Skip lets the default size handling run as well.
    event.Skip();
  });
  Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
    control_.OnSystemColourChange(FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    event.Skip();
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { control_.Step(); });
  // Relies on the message numbers being consecutive. Each handler captures its own copy of
  // message.
  for (platform::UINT message = BPM_SETBLOCKS; message <= BPM_USESYSTEMFACECOLOUR; ++message) {
    platform::SetWindowMessageHandler(this, message, [this, message](platform::WPARAM wParam, platform::LPARAM lParam) {
      return control_.HandleMessage(message, wParam, lParam);
    });
  }
}

// The timer is stopped while clock_ and timer_ still exist, as members are destroyed after this
// body.
BusyProgressWindow::~BusyProgressWindow() { control_.StopAnimation(); }

platform::HWND BusyProgressWindow::Handle() { return platform::WindowHandleOf(this); }

void BusyProgressWindow::OnPaint() {
  wxAutoBufferedPaintDC dc(this);
  const int height = GetClientSize().y;
  dc.SetBackground(wxBrush(ToWxColour(control_.backgroundColour)));
  dc.Clear();
  for (const BusyBlock& block : control_.Layout()) {
    const wxRect rect = BlockRect(block, height);
    const bool filled = block.kind == BusyBlock::Kind::Filled;
    dc.SetPen(wxPen(ToWxColour(filled ? control_.filledOutlineColour : control_.outlineColour)));
    dc.SetBrush(wxBrush(ToWxColour(filled ? control_.fillColour : control_.emptyColour)));
    dc.DrawRectangle(rect);
    if (block.kind == BusyBlock::Kind::Partial) {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(ToWxColour(control_.fillColour)));
      // Stays one pixel inside the outline: at a height of 20 the fill covers rows 1 to 18.
      dc.DrawRectangle(rect.x + 1, rect.y + 1, static_cast<int>(std::lround(block.partialWidth)), rect.height - 2);
    }
  }
}

}  // namespace harrowg9
