#pragma once
// Answers modal dialogs in a GUI test. Each planned answer is taken by the next dialog that
// opens: once the dialog shows and the answer's condition holds (checked while the dialog's own
// loop runs), the controls with the designed ids are pressed in order. A dialog with no answer left, or whose
// condition does not hold in time, is recorded as unexpected and closed, so no test hangs.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/timer.h>

#include "platform/gui/modal_dialog_watch.h"
#include "platform/gui/testing/gui_test_harness.h"

namespace hgtest {

class DialogAnswerer {
 public:
  struct Seen {
    std::string texts;      // WindowTexts of the dialog as it opened
    int defaultButton = 0;  // designed id of the default button, 0 when none
    bool onMainThread = false;
    bool answered = false;  // the planned controls were pressed
  };

  DialogAnswerer();
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  void Press(std::vector<int> designedIds, std::function<bool()> when = {},
             std::chrono::milliseconds timeout = kGuiTimeout);

  const std::vector<Seen>& Dialogs() const { return seen_; }
  std::size_t PendingAnswers() const { return planned_.size(); }

 private:
  struct Planned {
    std::vector<int> designedIds;
    std::function<bool()> when;
    std::chrono::milliseconds timeout{};
  };
  struct Open;

  void OnOpen(wxDialog& dialog);
  void OnClose(wxDialog& dialog);

  std::deque<Planned> planned_;
  std::vector<Seen> seen_;
  std::vector<std::unique_ptr<Open>> open_;
  platform::ModalDialogWatch watch_;
};

}  // namespace hgtest
