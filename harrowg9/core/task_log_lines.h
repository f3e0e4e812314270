#pragma once
// A run's lines in its task log, shown at the same moment in the window that follows the run's
// log live (UM_RUN_LOG_LINE, sent, with the line's colour). Without a task log nothing is
// written and nothing is sent. Every subsystem that writes into a run's log uses these, so they
// sit below the run engine.
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

class CLog;

namespace harrowg9 {

inline constexpr platform::COLORREF kRunLogBlack = 0;
inline constexpr platform::COLORREF kRunLogRed = 255;

// Sends the line, ended by CR LF, to the window (none: nothing) in the colour.
void ShowRunLogLine(platform::HWND window, std::string_view line, platform::COLORREF colour);

// The text to the log, and as a line to the window, in the colour. Either may be absent.
void LogAndShow(CLog* log, platform::HWND window, std::string_view text, platform::COLORREF colour);
void LogLine(CLog* log, platform::HWND window, std::string_view text);

}  // namespace harrowg9
