#pragma once
// Gives the option pages their windows: one factory per page template, registered with the
// controls' page windows. The GUI front end calls it once at start-up, beside the controls'
// windows; headless programs never do. Main thread.
namespace harrowg9 {

void InstallOptionPageWindows();

}  // namespace harrowg9
