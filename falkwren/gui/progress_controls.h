#pragma once
// The progress controls the writer's dialogs share: status line 1012, the times 1016 and 1017,
// the write or erase bar 1003, the buffer text 1014 and its bar 1015. Main thread only.
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "falkwren/burn_messages.h"
#include "platform/gui/dialog_units.h"

namespace falkwren {

inline constexpr int kStatusLineId = 1012;
inline constexpr int kEstimatedTimeId = 1016;
inline constexpr int kTimeLeftId = 1017;
inline constexpr int kWriteBarId = 1003;
inline constexpr int kBufferTextId = 1014;
inline constexpr int kBufferBarId = 1015;

// Where a dialog puts them, in dialog units; the time labels sit left of their texts.
struct ProgressLayout {
  platform::DialogRect estimatedLabel, estimated, leftLabel, left, status, writeBar, bufferText, bufferBar;
};

// "%d:%02d" (minutes, seconds), or "0:00" when not positive.
wxString MinutesAndSeconds(int seconds);

class DiscProgressControls {
 public:
  void Create(wxDialog& dialog, const ProgressLayout& layout);

  void SetStatus(const wxString& text) { status_->SetLabel(text); }
  wxString Status() const { return status_->GetLabel(); }
  // Total and remaining seconds of the record.
  void ShowTimes(const DiscProgressRecord& record);
  // One erase event: the times, then one step (a tenth) of the bar.
  void EraseStep(const DiscProgressRecord& record);
  // A write event of action 4: times, buffer and progress.
  void WriteStep(const DiscProgressRecord& record);
  // Both bars to 0 of 100, status and buffer texts empty.
  void Reset();
  wxGauge& WriteBar() { return *writeBar_; }

 private:
  wxStaticText* status_ = nullptr;
  wxStaticText* estimated_ = nullptr;
  wxStaticText* left_ = nullptr;
  wxStaticText* bufferText_ = nullptr;
  wxGauge* writeBar_ = nullptr;
  wxGauge* bufferBar_ = nullptr;
  // The range the write bar was given last; set again only when the sector count changes.
  int writeRange_ = 0;
};

}  // namespace falkwren
