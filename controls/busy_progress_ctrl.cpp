/*
 * Holds the numbers behind a row of progress blocks and turns them into rectangles to paint.
 * HandleMessage maps each control message to a setter or action; StartAnimation starts the
 * attached clock, and Step moves position_ by direction_ and asks for a repaint. Layout then
 * derives the blocks from position_, blocks_ and the sizes RecomputeSizes last stored. Whoever
 * owns the clock has to call Step or send BPM_STEP on each tick, since nothing here ties the two
 * together.
 */
#include "controls/busy_progress_ctrl.h"

#include <algorithm>
#include <cmath>

namespace harrowg9 {

// positions_ can use stepsPerBlock_ here because that member is declared earlier and already holds
// 5: 20 blocks give 100 positions.
CKCBusyProgressCtrl::CKCBusyProgressCtrl(int blocks, int position)
    : blocks_(blocks), position_(position), positions_(stepsPerBlock_ * blocks) {}

void CKCBusyProgressCtrl::Attach(BusyAnimationClock* clock, std::function<void()> repaint) {
  clock_ = clock;
  repaint_ = std::move(repaint);
}

void CKCBusyProgressCtrl::SetSystemColours(platform::DWORD buttonFace, platform::DWORD buttonShadow) {
  systemFace_ = buttonFace;
  backgroundColour = buttonFace;
  emptyColour = buttonShadow;
}

void CKCBusyProgressCtrl::OnSystemColourChange(platform::DWORD buttonFace) {
  // Remembered even while a custom background is in use, so UseSystemFaceColour(true) can bring
  // back the current colour.
  systemFace_ = buttonFace;
  if (useSystemFaceColour_) backgroundColour = buttonFace;
  Repaint();
}

void CKCBusyProgressCtrl::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
  RecomputeSizes();
}

platform::LRESULT CKCBusyProgressCtrl::HandleMessage(platform::UINT message, platform::WPARAM wParam,
                                                     platform::LPARAM lParam) {
  const int value = static_cast<int>(wParam);
  switch (message) {
    case BPM_SETBLOCKS: SetBlocks(value); break;
    case BPM_SETPOS: SetPosition(value); break;
    case BPM_SETGAP: SetGap(value); break;
    // Only stored: a running clock keeps its old interval until StartAnimation runs again.
    case BPM_SETINTERVAL: SetInterval(value); break;
    case BPM_SETRANGE: SetRange(value, static_cast<int>(lParam)); break;
    case BPM_SETMODE: SetMode(value); break;
    case BPM_START: StartAnimation(); break;
    case BPM_STOP: StopAnimation(); break;
    case BPM_STEP: Step(); break;
    case BPM_SETSTYLE: SetStyle(value); break;
    case BPM_SETFILLKIND: SetFillKind(value); break;
    case BPM_SETSTEPSPERBLOCK: SetStepsPerBlock(value); break;
    case BPM_SETBACKGROUNDCOLOUR: backgroundColour = static_cast<platform::DWORD>(wParam); Repaint(); break;
    case BPM_SETEMPTYCOLOUR: emptyColour = static_cast<platform::DWORD>(wParam); Repaint(); break;
    case BPM_SETOUTLINECOLOUR: outlineColour = static_cast<platform::DWORD>(wParam); Repaint(); break;
    case BPM_SETFILLCOLOUR: fillColour = static_cast<platform::DWORD>(wParam); Repaint(); break;
    case BPM_SETFILLEDOUTLINECOLOUR: filledOutlineColour = static_cast<platform::DWORD>(wParam); Repaint(); break;
    case BPM_RECOMPUTESIZES: RecomputeSizes(); break;
    case BPM_RESETPOS: ResetPosition(); break;
    case BPM_USESYSTEMFACECOLOUR: UseSystemFaceColour(wParam != 0); break;
    default: break;
  }
  return 0;
}

void CKCBusyProgressCtrl::SetBlocks(int count) {
  blocks_ = count;
  RecomputeSizes();
  Repaint();
}

void CKCBusyProgressCtrl::SetPosition(int position) {
  position_ = position;
  Repaint();
}

void CKCBusyProgressCtrl::SetGap(int pixels) {
  gap_ = pixels;
  RecomputeSizes();
  Repaint();
}

void CKCBusyProgressCtrl::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
}

// Only the two modes there are: any other number would leave a control that paints nothing.
void CKCBusyProgressCtrl::SetMode(int mode) {
  // Runs before the check, so an unknown mode number stops the animation too.
  StopAnimation();
  if (mode != kBusyModeBusy && mode != kBusyModeProgress) return;
  mode_ = mode;
  // A backward move may have left -1 here, and Step does not turn direction_ in progress mode.
  if (mode == kBusyModeProgress) direction_ = 1;
}

void CKCBusyProgressCtrl::StartAnimation() {
  if (mode_ != kBusyModeBusy) return;
  if (running_) StopAnimation();
  running_ = true;
  if (clock_) clock_->Start(interval_);
}

void CKCBusyProgressCtrl::StopAnimation() {
  if (clock_) clock_->Stop();
  running_ = false;
}

int CKCBusyProgressCtrl::End() const {
  if (fillKind_ == kBusyFillOneBlock) return blocks_;
  if (fillKind_ == kBusyFillRun) return positions_;
  return 0;
}

void CKCBusyProgressCtrl::Step() {
  const int end = End();
  if (mode_ == kBusyModeBusy) {
    switch (style_) {
      case kBusyBounce:
        // With 100 positions the run goes from 0 to 99 and back: 99 is followed by 98, and 0 by 1.
        // The test for 0 comes last, so at position 0 the direction is forward even when end is 1
        // or less.
        if (position_ >= end - 1) direction_ = -1;
        if (position_ <= 0) direction_ = 1;
        break;
      case kBusyWrapForward:
        // The -1 becomes 0 when direction_ is added below, so the wrap does not skip position 0.
        if (position_ == end - 1) position_ = -1;
        break;
      case kBusyWrapBackward:
        // One past the last position, which the step below brings to end - 1.
        if (position_ == 0) position_ = end;
        break;
      default:
        break;
    }
  }
  position_ += direction_;
  Repaint();
}

void CKCBusyProgressCtrl::SetStyle(int style) {
  style_ = style;
  if (mode_ != kBusyModeBusy) return;
  if (style == kBusyWrapForward) direction_ = 1;
  if (style == kBusyWrapBackward) direction_ = -1;
}

void CKCBusyProgressCtrl::SetFillKind(int kind) {
  if (mode_ != kBusyModeBusy) return;
  fillKind_ = kind;
  ResetPosition();
  if (kind == kBusyFillRun) positions_ = stepsPerBlock_ * blocks_;
}

void CKCBusyProgressCtrl::SetStepsPerBlock(int steps) {
  stepsPerBlock_ = steps;
  SetFillKind(fillKind_);
}

void CKCBusyProgressCtrl::RecomputeSizes() {
  // Guards the division below against a zero count.
  if (blocks_ <= 0) {
    blockWidth_ = 0;
    blockHeight_ = 0;
    return;
  }
  // Each block is charged one gap, the last included: 210 pixels, 20 blocks and a gap of 1 give
  // 9.5. The cast comes before the division to keep the half pixel.
  blockWidth_ = static_cast<double>(clientWidth_ - blocks_ * gap_) / blocks_;
  blockHeight_ = clientHeight_;
}

void CKCBusyProgressCtrl::ResetPosition() {
  direction_ = 1;
  position_ = 0;
  if (mode_ == kBusyModeBusy && style_ == kBusyWrapBackward) {
    direction_ = -1;
    position_ = fillKind_ == kBusyFillOneBlock ? blocks_ : fillKind_ == kBusyFillRun ? positions_ : 0;
  }
}

void CKCBusyProgressCtrl::UseSystemFaceColour(bool use) {
  useSystemFaceColour_ = use;
  if (use) backgroundColour = systemFace_;
  Repaint();
}

std::vector<BusyBlock> CKCBusyProgressCtrl::Layout() const {
  // A negative count would turn into a huge size in the cast.
  std::vector<BusyBlock> layout(static_cast<std::size_t>(std::max(blocks_, 0)));
  // How many blocks the run fills: busy runs count sub-steps, progress counts the range.
  double filled = 0;
  const bool oneBlock = mode_ == kBusyModeBusy && fillKind_ == kBusyFillOneBlock;
  if (!oneBlock) {
    const int extent = mode_ == kBusyModeBusy ? positions_ : upper_ - lower_;
    // In a busy run, position 37 of 100 with 20 blocks gives 7.4: seven blocks are filled and the
    // eighth is painted over 0.4 of its width.
    if (extent != 0) filled = static_cast<double>(position_) / extent * blocks_;
  }
  const double whole = std::floor(filled);
  for (int i = 0; i < blocks_; ++i) {
    BusyBlock& block = layout[static_cast<std::size_t>(i)];
    block.x = i * (blockWidth_ + gap_);
    block.width = blockWidth_;
    if (oneBlock) {
      block.kind = i == position_ ? BusyBlock::Kind::Filled : BusyBlock::Kind::Empty;
    } else if (i < whole) {
      block.kind = BusyBlock::Kind::Filled;
    } else if (i == whole && filled > whole) {
      block.kind = BusyBlock::Kind::Partial;
      block.partialWidth = (filled - whole) * blockWidth_;
    }
  }
  return layout;
}

void CKCBusyProgressCtrl::Repaint() {
  // Setters may run before Attach, when there is no callback yet.
  if (repaint_) repaint_();
}

}  // namespace harrowg9
