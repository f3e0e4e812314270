#pragma once
// Gives the controls' logic its windows: the wizard and options sheets' dialogs, the progress
// window, the folder picker, the skip report, the backup drive question and the prompter's task
// dialog. The GUI front end calls it once at start-up; headless programs never do, and there a
// sheet cannot run, a progress dialog shows nothing, ChooseFolder falls back to the prompter and
// the skip report and drive question go to the host log. Main thread.
namespace harrowg9 {

void InstallControlWindows();

}  // namespace harrowg9
