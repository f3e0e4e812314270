#pragma once
// The run prompt: a small window that slides out of the task bar's side of the screen to ask
// about a scheduled run. The start prompt (mode 0) starts the script unless the user cancels
// within its time-out; the reminder (mode 1) waits for Yes or No. The user's windows and the
// scheduler's timers and requests go on meanwhile.
#include <chrono>
#include <memory>
#include <string>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "hgmsche/core/schedule_time.h"


namespace hgmsche {

class CCalEdit;

enum PromptMode : int { kStartPromptMode = 0, kReminderPromptMode = 1 };

// The task bar's side: 1 left, 2 top, 3 right, 4 bottom. The task bar is the gap between the
// display and its work area; with no gap it is taken as a strip along the bottom edge.
int GetTaskBarEdge(const wxRect& display, const wxRect& workArea, wxRect& taskBar);

// The prompt's place next to the task bar (304 x 204).
wxRect PromptRect(int edge, const wxRect& taskBar);

class CPromptWnd {
 public:
  static constexpr int kWidth = 304;
  static constexpr int kHeight = 204;
  static constexpr std::chrono::milliseconds kStartTimeout{30000};

  explicit CPromptWnd(std::chrono::milliseconds startTimeout = kStartTimeout);
  ~CPromptWnd();
  CPromptWnd(const CPromptWnd&) = delete;
  CPromptWnd& operator=(const CPromptWnd&) = delete;

  // 1 proceed (start, yes), 0 cancelled (cancel, no). Returns once answered and slid out.
  int RunPrompt(const std::string& text, int mode, ScheduleTime lastBackup);

  // While the prompt runs: its window.
  wxFrame* Window() const { return window_; }

 private:
  void CreateControls(int mode);
  void SetPromptText(const std::string& text, int mode, ScheduleTime lastBackup);
  void SlideIn();
  void SlideOut();
  void AnimateWindowSlide(bool in);
  void OnAnswer(bool proceed);

  std::chrono::milliseconds startTimeout_;
  wxFrame* window_ = nullptr;
  CCalEdit* text_ = nullptr;
  wxTimer timeout_;
  wxGUIEventLoop* wait_ = nullptr;
  int edge_ = 4;
  wxRect place_;
  bool cancelled_ = false;
  bool slidingOut_ = false;
};

}  // namespace hgmsche
