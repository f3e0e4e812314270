#pragma once
// What a backup's scan and its ZIP engine callbacks ask of the run's progress window: status
// text, caption, file counts and percentages, the cancel request, and the window that owns the
// run's questions. The calls keep the progress object's names and arguments.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

class RunProgress {
 public:
  virtual ~RunProgress() = default;
  virtual int IsCancelled() = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetCaption(const std::string& text) = 0;
  virtual void SetTotalFiles(unsigned count) = 0;
  // Counts one file; every `every`-th one is shown with the text.
  virtual int StepFileCount(unsigned every, const std::string& text) = 0;
  virtual void SetFileProgress(unsigned long fileNumber, int filePercent, int totalPercent,
                               const std::string& fileText) = 0;
  virtual platform::HWND GetSafeHwnd() const = 0;
  virtual void BringToForeground() = 0;
};

}  // namespace harrowg9
