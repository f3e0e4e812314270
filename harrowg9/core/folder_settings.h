#pragma once

namespace harrowg9 {

// The five folder settings every subsystem uses ("Backup Set Path", "Backup Folder Path",
// "Script Folder Path", "Log Folder Path", "Temp Path"), loaded at start-up into the process's
// values. A normal process reads them from its profile section "Configuration", fills the
// missing backup folder and temp path, and mirrors them per user under HKLM so that a service
// child of the same user finds the same folders; a service child reads the mirror, and when it
// runs as that user, the user's own settings for what the mirror lacks.

// 1 when loaded; 0 when the program is not installed ("Backup Set Path" missing in a normal
// process: message 65321 shown, unless the process is unattended).
int LoadFolderSettings();

}  // namespace harrowg9
