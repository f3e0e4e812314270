#pragma once
// The designed task dialog: a white upper area with the blue main instruction, the icon and the
// content; a light grey lower area with the buttons, expander, verification box and footer,
// between thin lines. The controls stand where Layout puts them; the request's callback gets the
// dialog's notifications and the dialog answers the TDM_* messages. Main thread.
#include <wx/dialog.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "controls/gui/task_dialog_controls.h"
#include "controls/task_dialog_layout.h"
#include "platform/ui/task_dialog.h"

namespace harrowg9 {

// The dialog's two timers (1: the callback's 200 ms count, 2: the expander's 25 ms steps) and
// its clock; tests drive them by hand.
class TaskDialogTimers {
 public:
  virtual ~TaskDialogTimers() = default;
  virtual void Start(int timerId, int milliseconds) = 0;
  virtual void Stop(int timerId) = 0;
  virtual platform::DWORD Now() = 0;  // milliseconds
};

class CXTaskDialog : public wxDialog {
 public:
  enum : int { kCallbackTimer = 1, kAnimationTimer = 2 };

  // timers: none uses wx timers and the steady clock.
  CXTaskDialog(wxWindow* parent, const platform::TaskDialogRequest& request,
               std::unique_ptr<TaskDialogTimers> timers = {});
  ~CXTaskDialog() override;

  // Runs the dialog modally; the result holds the button, radio button and verification state.
  void Run(platform::TaskDialogResult& result);

  // A control's command: radio buttons, the expander and the check box notify; other ids end
  // the dialog unless the callback keeps it open. Cancel ends it only when cancellation is allowed.
  void OnCommand(int id);
  void ToggleExpanded();
  void OnTimer(int timerId);

  const CXTaskDialogLayout& CurrentLayout() const { return layout_; }
  bool Expanded() const { return expanded_; }
  platform::HWND Handle() const;
  wxWindow* Control(int designedId) const;

 private:
  void CreateResources();
  void ReleaseResources();
  void CreateControls();
  void ApplyLayout(const CXTaskDialogLayout& layout);
  CXTaskDialogLayout MakeLayout(bool expanded);
  void OnInitDialog(wxInitDialogEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnEraseBkgnd(platform::HDC dc, const platform::RECT& client);
  platform::LRESULT OnTaskDialogMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  platform::HRESULT Notify(platform::UINT notification, platform::WPARAM wParam = 0, platform::LPARAM lParam = 0);
  void PressAccelerator(int key);
  void RepaintAll();
  void PlayIconSound();
  platform::HICON LoadIcon(platform::UINT iconId, int size);

  platform::TaskDialogRequest request_;
  CXTaskDialogTexts texts_;
  TaskDialogCommonButtons common_;
  CXTaskDialogLayout layout_;
  std::unique_ptr<TaskDialogTimers> timers_;
  TaskDialogPaintShared shared_;
  std::vector<platform::HICON> ownedIcons_;
  platform::HICON mainIcon_ = nullptr, footerIcon_ = nullptr;
  platform::HICON arrow_ = nullptr, hotArrow_ = nullptr, shield16_ = nullptr;
  std::vector<TaskDialogControl*> controls_;
  bool expanded_ = false;
  bool ended_ = false;
  int animationStep_ = 0;
  int animationFrom_ = 0;
  CXTaskDialogLayout target_;  // the layout the running animation ends in
  platform::DWORD startTick_ = 0;
  int endId_ = 0;
  platform::TaskDialogResult result_;
};

// Shows the designed dialog for the request, owned by the request's owner window; the seam's
// window for platform::SetTaskDialogWindow.
bool ShowTaskDialogWindow(const platform::TaskDialogRequest& request, platform::TaskDialogResult& result);

}  // namespace harrowg9
