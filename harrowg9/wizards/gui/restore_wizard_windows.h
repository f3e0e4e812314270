#pragma once
// The restore wizard's windows: one page window per page template, and the file dialog the file
// page runs. Installed once by the GUI front end. Main thread.
namespace harrowg9 {

void InstallRestoreWizardWindows();

}  // namespace harrowg9
