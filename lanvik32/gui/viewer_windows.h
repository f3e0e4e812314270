#pragma once
// Gives the viewer library its windows: the icon pickers, the resource viewer's windows, the
// picture questions and the "PRINTING" window. The GUI front end calls it once at start-up;
// headless programs never do, and there each question takes its opening answer and jobs print
// without a window. Main thread.
namespace lanvik32 {

void InstallViewerWindows();

}  // namespace lanvik32
