#pragma once
// The moving bar the erase dialogs show while the kit erases: hidden until
// started, a step every 250 ms while shown.
#include <wx/gauge.h>
#include <wx/timer.h>

namespace harrowg9 {

class BusyIndicator {
 public:
  BusyIndicator(wxWindow& parent, int id);
  wxGauge& Bar() { return *bar_; }
  void Start();
  void Stop();

 private:
  wxGauge* bar_;
  wxTimer timer_;
};

}  // namespace harrowg9
