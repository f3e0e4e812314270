#pragma once
// The task wizard's windows: the pages' windows, registered with the wizard's page-window
// factories, and the dynamic folder and password dialogs, installed as those dialogs' runners.
// Main thread.
namespace harrowg9 {

void InstallTaskWizardWindows();

}  // namespace harrowg9
