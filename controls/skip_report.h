#pragma once
// "Skip Report": the list of files a restore skipped, shown at its end. Any thread may ask; the
// window the GUI front end registers shows on the main thread.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

// Runs the report modally on the main thread.
using SkipReportWindow = std::function<void(platform::HWND owner, const std::vector<std::string>& names)>;
void SetSkipReportWindow(SkipReportWindow window);

// Shows the names in the order given; without a window each goes to the host log instead,
// and to the task log of the run the calling thread works for.
void ShowSkipReport(platform::HWND owner, const std::vector<std::string>& names);

}  // namespace harrowg9
