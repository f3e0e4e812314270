#pragma once
// Numbers of the scroll-bar control's messages, and the state a scroll bar of ours keeps while it
// answers them (the GUI binding's control and headless stand-ins share it).
#include <algorithm>

#include "platform/base/win_types.h"

namespace platform {

constexpr UINT SBM_SETPOS = 0x00E0;          // wParam: position, lParam: redraw
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;        // wParam: lowest, lParam: highest
constexpr UINT SBM_GETRANGE = 0x00E3;        // wParam, lParam: int* receiving the bounds
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;  // as SBM_SETRANGE, redrawn

struct ScrollBarState {
  int lowest = 0;
  int highest = 0;
  int position = 0;
};

// Answers a scroll-bar message in `result`; false for any other message. Positions stay in range.
inline bool AnswerScrollBarMessage(ScrollBarState& bar, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case SBM_SETPOS: {
      const int previous = bar.position;
      bar.position = std::clamp(static_cast<int>(wParam), bar.lowest, std::max(bar.lowest, bar.highest));
      result = previous;
      return true;
    }
    case SBM_GETPOS: result = bar.position; return true;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      bar.lowest = static_cast<int>(wParam);
      bar.highest = static_cast<int>(lParam);
      bar.position = std::clamp(bar.position, bar.lowest, std::max(bar.lowest, bar.highest));
      result = 1;
      return true;
    case SBM_GETRANGE:
      if (wParam != 0) *reinterpret_cast<int*>(wParam) = bar.lowest;
      if (lParam != 0) *reinterpret_cast<int*>(lParam) = bar.highest;
      result = 1;
      return true;
    default: return false;
  }
}

}  // namespace platform
