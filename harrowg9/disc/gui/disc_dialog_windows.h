#pragma once
// Installs the disc dialogs' windows for the main window's commands; once at
// start-up of a program with windows.
namespace harrowg9 {

void InstallDiscDialogWindows();

}  // namespace harrowg9
