#include "platform/gui/testing/dialog_answerer.h"

#include <wx/thread.h>

#include <vector>

#include "platform/gui/command_ids.h"

namespace hgtest {

namespace {

constexpr int kCheckMilliseconds = 5;

}  // namespace

// A dialog being answered: its timer looks at the condition while the dialog's loop runs.
struct DialogAnswerer::Open {
  wxDialog* dialog = nullptr;
  std::size_t seenIndex = 0;
  Planned plan;
  std::chrono::steady_clock::time_point deadline;
  wxTimer timer;
  // A condition that reads the screen handles events meanwhile; the timer must not start it again.
  bool checking = false;
};

DialogAnswerer::DialogAnswerer()
    : watch_([this](wxDialog& dialog) { OnOpen(dialog); }, [this](wxDialog& dialog) { OnClose(dialog); }) {}

DialogAnswerer::~DialogAnswerer() = default;

void DialogAnswerer::Press(std::vector<int> designedIds, std::function<bool()> when, std::chrono::milliseconds timeout) {
  planned_.push_back(Planned{std::move(designedIds), std::move(when), timeout});
}

void DialogAnswerer::OnOpen(wxDialog& dialog) {
  const wxWindow* defaultItem = dialog.GetDefaultItem();
  seen_.push_back(
      Seen{WindowTexts(dialog), defaultItem ? platform::DesignedIdFromWx(defaultItem->GetId()) : 0, wxIsMainThread()});
  auto open = std::make_unique<Open>();
  open->dialog = &dialog;
  open->seenIndex = seen_.size() - 1;
  if (!planned_.empty()) {
    open->plan = std::move(planned_.front());
    planned_.pop_front();
  }
  const bool planned = !open->plan.designedIds.empty();
  open->deadline = std::chrono::steady_clock::now() + (planned ? open->plan.timeout : kGuiTimeout);
  Open* raw = open.get();
  raw->timer.Bind(wxEVT_TIMER, [this, raw, planned](wxTimerEvent&) {
    if (!raw->dialog->IsShown() || raw->checking) return;
    bool ready = !raw->plan.when;
    if (planned && !ready) {
      raw->checking = true;
      ready = raw->plan.when();
      raw->checking = false;
    }
    if (planned && ready) {
      raw->timer.Stop();
      bool pressed = true;
      for (const int id : raw->plan.designedIds) pressed = pressed && PressControl(*raw->dialog, id);
      seen_[raw->seenIndex].answered = pressed;
      // A press that ended the dialog leaves nothing to do; otherwise it must not stay open.
      if (raw->dialog->IsModal()) raw->dialog->EndModal(wxID_CANCEL);
      return;
    }
    // Unplanned or never ready: close it so the test fails instead of hanging.
    if (!planned || std::chrono::steady_clock::now() >= raw->deadline) {
      raw->timer.Stop();
      raw->dialog->EndModal(wxID_CANCEL);
    }
  });
  raw->timer.Start(kCheckMilliseconds);
  open_.push_back(std::move(open));
}

void DialogAnswerer::OnClose(wxDialog& dialog) {
  std::erase_if(open_, [&](const std::unique_ptr<Open>& open) { return open->dialog == &dialog; });
}

}  // namespace hgtest
