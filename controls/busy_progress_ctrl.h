#pragma once
// The block progress control for work of unknown length: a row of blocks in which one block, or
// a growing run of blocks, moves back and forth or round; it can also fill from a range like an
// ordinary bar. This is the control without its window: state, the animation step, the layout
// of the blocks for painting and the control messages. The widget (gui/busy_progress_window.h)
// paints the layout and drives the steps from a timer on the main thread.
#include <functional>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

// The control's messages; each answers 0.
enum : platform::UINT {
  BPM_SETBLOCKS = platform::WM_USER + 1,    // wParam: count
  BPM_SETPOS = platform::WM_USER + 2,       // wParam: position
  BPM_SETGAP = platform::WM_USER + 3,       // wParam: pixels between blocks
  BPM_SETINTERVAL = platform::WM_USER + 4,  // wParam: milliseconds between steps
  BPM_SETRANGE = platform::WM_USER + 5,     // wParam: lower, lParam: upper
  BPM_SETMODE = platform::WM_USER + 6,      // wParam: BusyMode
  BPM_START = platform::WM_USER + 7,
  BPM_STOP = platform::WM_USER + 8,
  BPM_STEP = platform::WM_USER + 9,
  BPM_SETSTYLE = platform::WM_USER + 10,         // wParam: BusyStyle
  BPM_SETFILLKIND = platform::WM_USER + 11,      // wParam: BusyFill
  BPM_SETSTEPSPERBLOCK = platform::WM_USER + 12, // wParam: sub-steps of one block
  BPM_SETBACKGROUNDCOLOUR = platform::WM_USER + 13,
  BPM_SETEMPTYCOLOUR = platform::WM_USER + 14,
  BPM_SETOUTLINECOLOUR = platform::WM_USER + 15,
  BPM_SETFILLCOLOUR = platform::WM_USER + 16,
  BPM_SETFILLEDOUTLINECOLOUR = platform::WM_USER + 17,
  BPM_RECOMPUTESIZES = platform::WM_USER + 18,
  BPM_RESETPOS = platform::WM_USER + 19,
  BPM_USESYSTEMFACECOLOUR = platform::WM_USER + 20,  // wParam: flag
};

enum BusyMode : int { kBusyModeBusy = 1, kBusyModeProgress = 2 };
enum BusyStyle : int { kBusyBounce = 1, kBusyWrapForward = 2, kBusyWrapBackward = 4 };
// One block moves, or a run of blocks fills up in sub-steps.
enum BusyFill : int { kBusyFillOneBlock = 1, kBusyFillRun = 2 };

// Colours are 0x00BBGGRR.
inline constexpr platform::DWORD BusyRgb(int r, int g, int b) {
  return static_cast<platform::DWORD>(r) | (static_cast<platform::DWORD>(g) << 8) | (static_cast<platform::DWORD>(b) << 16);
}

// One block as it is painted: its left edge and width in pixels; filled, empty, or empty with
// its inner rectangle filled `partialWidth` pixels from the left.
struct BusyBlock {
  double x = 0;
  double width = 0;
  enum class Kind { Empty, Filled, Partial } kind = Kind::Empty;
  double partialWidth = 0;
};

// What runs the animation: a repeating tick every `milliseconds` until stopped.
class BusyAnimationClock {
 public:
  virtual ~BusyAnimationClock() = default;
  virtual void Start(int milliseconds) = 0;
  virtual void Stop() = 0;
};

class CKCBusyProgressCtrl {
 public:
  CKCBusyProgressCtrl(int blocks, int position);

  // The widget's side: its clock, what repaints it, and the system colours it shows.
  void Attach(BusyAnimationClock* clock, std::function<void()> repaint);
  void SetSystemColours(platform::DWORD buttonFace, platform::DWORD buttonShadow);
  // The system colours changed: the background follows the face colour when it should.
  void OnSystemColourChange(platform::DWORD buttonFace);
  // The client area's new size; the block sizes follow.
  void SetClientSize(int width, int height);

  // The control messages above; 0.
  platform::LRESULT HandleMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);

  void SetBlocks(int count);
  void SetPosition(int position);
  void SetGap(int pixels);
  void SetInterval(int milliseconds) { interval_ = milliseconds; }
  void SetRange(int lower, int upper);
  void SetMode(int mode);
  void StartAnimation();
  void StopAnimation();
  void Step();
  void SetStyle(int style);
  void SetFillKind(int kind);
  void SetStepsPerBlock(int steps);
  void RecomputeSizes();
  void ResetPosition();
  void UseSystemFaceColour(bool use);

  int Position() const { return position_; }
  int Direction() const { return direction_; }
  int Positions() const { return positions_; }
  bool IsRunning() const { return running_; }

  // The blocks as the next paint draws them, left to right.
  std::vector<BusyBlock> Layout() const;

  platform::DWORD backgroundColour = 0;
  platform::DWORD emptyColour = 0;
  platform::DWORD outlineColour = BusyRgb(50, 90, 135);
  platform::DWORD fillColour = BusyRgb(189, 222, 255);
  platform::DWORD filledOutlineColour = BusyRgb(50, 90, 135);

 private:
  void Repaint();
  // Where a step turns or wraps: the blocks for one moving block, the sub-steps for a run.
  int End() const;

  int blocks_;
  int direction_ = 1;
  int position_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int gap_ = 1;
  double blockHeight_ = 0;
  double blockWidth_ = 0;
  bool running_ = false;
  int interval_ = 100;
  int mode_ = kBusyModeBusy;
  int lower_ = 0;
  int upper_ = 100;
  bool useSystemFaceColour_ = true;
  platform::DWORD systemFace_ = 0;
  int style_ = kBusyBounce;
  int fillKind_ = kBusyFillRun;
  int stepsPerBlock_ = 5;
  int positions_;
  BusyAnimationClock* clock_ = nullptr;
  std::function<void()> repaint_;
};

}  // namespace harrowg9
