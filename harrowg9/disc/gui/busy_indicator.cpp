/*
 * Shows activity of unknown length by pulsing a gauge from a timer. The parent window owns the
 * gauge.
 */
#include "harrowg9/disc/gui/busy_indicator.h"

namespace harrowg9 {

namespace {

constexpr int kStepMilliseconds = 250;
// The designed range runs from -100 to 100.
constexpr int kRange = 200;

}  // namespace

BusyIndicator::BusyIndicator(wxWindow& parent, int id) : bar_(new wxGauge(&parent, id, kRange)) {
  bar_->Hide();
  timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { bar_->Pulse(); });
}

void BusyIndicator::Start() {
  bar_->Show();
  bar_->Pulse();
  timer_.Start(kStepMilliseconds);
}

// The timer stops first, so no further tick pulses the bar after it is reset and hidden.
void BusyIndicator::Stop() {
  timer_.Stop();
  bar_->SetValue(0);
  bar_->Hide();
}

}  // namespace harrowg9
