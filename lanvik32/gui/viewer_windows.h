#pragma once
// Gives the viewer library its windows: the icon pickers and the resource viewer's windows. The GUI front end calls it once at
// start-up; headless programs never do, and there the first icon group and the first image are
// taken. Main thread.
namespace lanvik32 {

void InstallViewerWindows();

}  // namespace lanvik32
