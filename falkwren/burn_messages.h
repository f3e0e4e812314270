#pragma once
// The messages between the disc writer's burn worker and its dialog, and the one it sends to the
// caller's progress window. The caller's number is the main program's; this server cannot see
// the main program's list, so it repeats the value here.
#include <cstdint>

#include "platform/base/win_types.h"
#include "platform/kernel/messages.h"

namespace falkwren {

// lParam: the status text (during the call); nothing when null. Answers 0.
inline constexpr platform::UINT WM_BURN_STATUS = 0x812C;
// wParam: the result code (negative: failure), lParam: the text. Answers 1 when a retry began.
inline constexpr platform::UINT WM_BURN_RESULT = 0x812D;
// wParam: the write action 0..6, lParam: a DiscProgressRecord. Answers 1 to go on, 0 to cancel.
inline constexpr platform::UINT WM_BURN_WRITE_PROGRESS = 0x834A;
// wParam: 0, lParam: a DiscProgressRecord. Answers 1 to go on, 0 when a cancel was asked for.
inline constexpr platform::UINT WM_BURN_ERASE_PROGRESS = 0x834B;
// wParam: the root tree item. Builds the burn list; answers 1.
inline constexpr platform::UINT WM_BURN_BUILD_LIST = platform::WM_USER + 1400;

// To the caller's progress window: wParam the line (during the call); lParam the colour, which
// the receiver does not read.
inline constexpr platform::UINT UM_RUN_LOG_LINE = 0x8642;

// What a write or an erase reports with each event; fields the sender does not know are 0.
struct DiscProgressRecord {
  std::int32_t elapsedSeconds = 0;
  std::int32_t remainingSeconds = 0;
  std::int32_t totalSeconds = 0;
  std::int32_t startLba = 0;
  std::int32_t sectorCount = 0;
  std::int32_t lastReadLba = 0;
  std::int32_t lastWrittenLba = 0;
  std::int32_t totalSystemBuffer = 0;
  std::int32_t usedSystemBuffer = 0;
  std::int32_t freeSystemBuffer = 0;
};

}  // namespace falkwren
