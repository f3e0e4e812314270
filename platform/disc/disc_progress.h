#pragma once
// Progress of writes and erases, reported to the caller while they run.
#include "platform/base/win_types.h"

#include <functional>

namespace platform {

// What a write is doing, in the order a write goes through them.
enum WriteAction : int {
  kWriteValidating = 0,
  kWriteFormatting = 1,
  kWriteInitializing = 2,
  kWriteCalibrating = 3,
  kWriteWriting = 4,
  kWriteFinalizing = 5,
  kWriteCompleted = 6,
};

struct WriteProgress {
  int action = kWriteValidating;
  LONG elapsedSeconds = 0;
  LONG remainingSeconds = 0;
  LONG totalSeconds = 0;
  LONG startLba = 0;
  LONG sectorCount = 0;
  LONG lastReadLba = 0;
  LONG lastWrittenLba = 0;  // minus startLba: the sectors written so far
  LONG bufferTotal = 0;     // sectors of the buffer between the image and the drive
  LONG bufferUsed = 0;
  LONG bufferFree = 0;
};

// Called on the writing thread; answering false cancels the write, which then leaves an
// emulated medium as it was (a real one as far as the drive allows).
using WriteProgressHandler = std::function<bool(const WriteProgress&)>;

struct EraseProgress {
  LONG elapsedSeconds = 0;
  LONG totalSeconds = 0;  // estimated
};

using EraseProgressHandler = std::function<void(const EraseProgress&)>;

}  // namespace platform
