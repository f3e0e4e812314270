#pragma once
// The busy control as a window: it paints the blocks of its model (busy_progress_ctrl.h), double
// buffered, and steps the model from a timer on the main thread, so the blocks keep moving while
// the window's thread is free and no thread of its own is needed. Its handle takes the
// control's messages (BPM_*). Main thread only.
#include <wx/timer.h>
#include <wx/window.h>

#include "controls/busy_progress_ctrl.h"

namespace harrowg9 {

class BusyProgressWindow : public wxWindow {
 public:
  BusyProgressWindow(wxWindow* parent, int designedId, int blocks = 10, int position = 0);
  ~BusyProgressWindow() override;

  CKCBusyProgressCtrl& Control() { return control_; }
  platform::HWND Handle();

 private:
  class Clock : public BusyAnimationClock {
   public:
    explicit Clock(wxTimer& timer) : timer_(timer) {}
    void Start(int milliseconds) override { timer_.Start(milliseconds); }
    void Stop() override { timer_.Stop(); }

   private:
    wxTimer& timer_;
  };

  void OnPaint();

  CKCBusyProgressCtrl control_;
  wxTimer timer_;
  Clock clock_{timer_};
};

// A colour of the control (0x00BBGGRR) for wx, and back.
wxColour ToWxColour(platform::DWORD colour);
platform::DWORD FromWxColour(const wxColour& colour);

}  // namespace harrowg9
