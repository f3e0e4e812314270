#pragma once
// Whether the process runs the window front end, for code that cannot see wx: a library loaded
// into a host asks before it loads windows of its own. The wx bootstrap sets it while its loop
// can show windows; headless hosts leave it unset.
namespace platform {

bool WindowFrontEndRunning();
void SetWindowFrontEndRunning(bool running);

}  // namespace platform
