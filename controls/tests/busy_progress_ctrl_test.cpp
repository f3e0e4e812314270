// The busy control's animation and block layout: wrapping, bouncing, the run of blocks that
// grows in sub-steps, the fill of progress mode, and one clock however often it is started.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/busy_progress_ctrl.h"

namespace harrowg9 {

namespace {

class CountingClock : public BusyAnimationClock {
 public:
  void Start(int milliseconds) override {
    ++running;
    interval = milliseconds;
  }
  void Stop() override { running = std::max(running - 1, 0); }
  int running = 0;
  int interval = 0;
};

// "#" filled, "." empty, "/" partly filled, one character a block.
std::string Picture(const CKCBusyProgressCtrl& control) {
  std::string picture;
  for (const BusyBlock& block : control.Layout())
    picture += block.kind == BusyBlock::Kind::Filled ? '#' : block.kind == BusyBlock::Kind::Partial ? '/' : '.';
  return picture;
}

}  // namespace

TEST(BusyProgressCtrl, AnimationAndLayoutCases) {
  struct Case {
    const char* name;
    int mode, style, fill, position, steps;
    const char* picture;  // after the steps
    int endPosition;
  };
  const Case cases[] = {
      // A forward wrap of a run takes 50 steps: 10 blocks of 5 sub-steps.
      {"run wraps forward after 50 steps", kBusyModeBusy, kBusyWrapForward, kBusyFillRun, 0, 50, "..........", 0},
      {"run grows a fifth of a block a step", kBusyModeBusy, kBusyWrapForward, kBusyFillRun, 0, 1, "/.........", 1},
      {"run after 12 steps", kBusyModeBusy, kBusyWrapForward, kBusyFillRun, 0, 12, "##/.......", 12},
      {"one block bounces back from the last", kBusyModeBusy, kBusyBounce, kBusyFillOneBlock, 0, 11, ".......#..", 7},
      {"one block bounces back from the first", kBusyModeBusy, kBusyBounce, kBusyFillOneBlock, 0, 19, ".#........", 1},
      {"one block wraps backward", kBusyModeBusy, kBusyWrapBackward, kBusyFillOneBlock, 0, 1, ".........#", 9},
      {"progress at 50 of 0..100", kBusyModeProgress, kBusyBounce, kBusyFillRun, 50, 0, "#####.....", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKCBusyProgressCtrl control(10, 0);
    control.SetClientSize(110, 12);
    control.SetMode(c.mode);
    control.SetFillKind(c.fill);
    control.SetStyle(c.style);
    control.SetPosition(c.position);
    int lowest = control.Position();
    int highest = control.Position();
    for (int i = 0; i < c.steps; ++i) {
      control.Step();
      lowest = std::min(lowest, control.Position());
      highest = std::max(highest, control.Position());
    }
    EXPECT_EQ(Picture(control), c.picture);
    EXPECT_EQ(control.Position(), c.endPosition);
    if (c.mode == kBusyModeBusy) {
      const int end = c.fill == kBusyFillOneBlock ? 10 : control.Positions();
      EXPECT_GE(lowest, 0);
      EXPECT_LE(highest, end - 1);
    }
  }

  // The partly filled block: a fifth of the block's width, the blocks 10 wide with a gap of 1.
  CKCBusyProgressCtrl control(10, 0);
  control.SetClientSize(110, 12);
  control.SetPosition(1);
  const BusyBlock first = control.Layout().front();
  EXPECT_DOUBLE_EQ(first.width, 10.0);
  EXPECT_DOUBLE_EQ(first.partialWidth, 2.0);
  EXPECT_DOUBLE_EQ(control.Layout()[3].x, 33.0);
}

TEST(BusyProgressCtrl, StartingTwiceLeavesOneRunningClock) {
  CountingClock clock;
  CKCBusyProgressCtrl control(10, 0);
  control.Attach(&clock, {});
  control.SetInterval(250);
  control.StartAnimation();
  control.StartAnimation();
  EXPECT_EQ(clock.running, 1);
  EXPECT_EQ(clock.interval, 250);
  EXPECT_TRUE(control.IsRunning());

  // A mode change stops it; progress mode does not animate.
  control.HandleMessage(BPM_SETMODE, kBusyModeProgress, 0);
  EXPECT_EQ(clock.running, 0);
  control.HandleMessage(BPM_START, 0, 0);
  EXPECT_EQ(clock.running, 0);
  EXPECT_FALSE(control.IsRunning());
}

}  // namespace harrowg9
