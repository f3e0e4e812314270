/*
 * Builds the shared progress controls and turns progress records into times, bar positions and
 * texts. Create must come first, since the other methods use the control pointers unchecked. Reset
 * then precedes each run: erase events advance the bar by fixed steps from where it stands, while
 * write events compute its position from sector numbers.
 */
#include "falkwren/gui/progress_controls.h"

#include "platform/gui/command_ids.h"

namespace falkwren {

namespace {

// With the range of 100 that Reset sets, ten erase events fill the bar.
constexpr int kEraseStep = 10;

template <typename Control>
Control* Place(wxDialog& dialog, Control* control, const platform::DialogRect& rect) {
  platform::PlaceControl(dialog, *control, rect);
  return control;
}

wxStaticText* Text(wxDialog& dialog, int id, const wxString& text, const platform::DialogRect& rect, long style = 0) {
  return Place(dialog, new wxStaticText(&dialog, platform::WxIdFromDesigned(id), text, wxDefaultPosition, wxDefaultSize,
                                        style | wxST_NO_AUTORESIZE),
               rect);
}

}  // namespace

// 125 seconds give "2:05". Minutes are not carried into hours, so 3600 seconds give "60:00".
wxString MinutesAndSeconds(int seconds) {
  if (seconds <= 0) return "0:00";
  return wxString::Format("%d:%02d", seconds / 60, seconds % 60);
}

void DiscProgressControls::Create(wxDialog& dialog, const ProgressLayout& layout) {
  Text(dialog, wxID_ANY, "Estimated Time:", layout.estimatedLabel);
  estimated_ = Text(dialog, kEstimatedTimeId, "00:00", layout.estimated);
  Text(dialog, wxID_ANY, "Time Left:", layout.leftLabel);
  left_ = Text(dialog, kTimeLeftId, "00:00", layout.left);
  status_ = Text(dialog, kStatusLineId, {}, layout.status, wxALIGN_CENTRE_HORIZONTAL);
  writeBar_ = Place(dialog, new wxGauge(&dialog, platform::WxIdFromDesigned(kWriteBarId), 100), layout.writeBar);
  bufferText_ = Text(dialog, kBufferTextId, {}, layout.bufferText, wxALIGN_CENTRE_HORIZONTAL);
  bufferBar_ = Place(dialog, new wxGauge(&dialog, platform::WxIdFromDesigned(kBufferBarId), 100), layout.bufferBar);
}

void DiscProgressControls::ShowTimes(const DiscProgressRecord& record) {
  estimated_->SetLabel(MinutesAndSeconds(record.totalSeconds));
  left_->SetLabel(MinutesAndSeconds(record.remainingSeconds));
}

void DiscProgressControls::EraseStep(const DiscProgressRecord& record) {
  ShowTimes(record);
  // Capped at the range, so erase events after the tenth leave the bar full.
  writeBar_->SetValue(std::min(writeBar_->GetRange(), writeBar_->GetValue() + kEraseStep));
  writeBar_->Update();
}

void DiscProgressControls::WriteStep(const DiscProgressRecord& record) {
  ShowTimes(record);
  // The else branch also covers a total of 0, which would otherwise be a divisor below.
  if (record.usedSystemBuffer != 0 && record.totalSystemBuffer != 0) {
    bufferBar_->SetRange(record.totalSystemBuffer);
    bufferBar_->SetValue(std::min(record.usedSystemBuffer, record.totalSystemBuffer));
    // The product is taken in 64 bits because a used size of 30,000,000 times 100 exceeds a 32-bit
    // int. Three used of four gives 75%.
    bufferText_->SetLabel(wxString::Format(
        "Buffer: %d%%", static_cast<int>(std::int64_t{record.usedSystemBuffer} * 100 / record.totalSystemBuffer)));
  } else {
    bufferBar_->SetValue(0);
    bufferText_->SetLabel("Buffer Empty");
  }
  // Progress counts from the start sector: start 1000, last written 1500 and a count of 2000 put
  // the bar at 500 of 2000. A last written sector before the start is clamped to 0.
  const int done = record.lastWrittenLba - record.startLba;
  if (record.sectorCount != 0 && record.sectorCount != writeRange_) {
    writeRange_ = record.sectorCount;
    writeBar_->SetRange(writeRange_);
  }
  writeBar_->SetValue(std::clamp(done, 0, writeBar_->GetRange()));
}

void DiscProgressControls::Reset() {
  writeBar_->SetRange(100);
  writeBar_->SetValue(0);
  // Forgetting the range makes the next WriteStep set it again. Otherwise a second burn with the
  // same sector count would keep the bar's range of 100.
  writeRange_ = 0;
  status_->SetLabel({});
  bufferBar_->SetRange(100);
  bufferBar_->SetValue(0);
  bufferText_->SetLabel({});
}

}  // namespace falkwren
