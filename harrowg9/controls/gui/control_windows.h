#pragma once
// Gives the controls' logic its windows: the wizard and options sheets' dialogs, the progress
// window, the folder picker and the prompter's task dialog. The GUI front end calls it once at
// start-up; headless programs never do, and there a sheet cannot run, a progress dialog shows
// nothing and ChooseFolder falls back to the prompter. Main thread.
namespace harrowg9 {

void InstallControlWindows();

}  // namespace harrowg9
