#pragma once
// The program's two file types, ".hgz" and ".hgs": the class "Harrowgleam" in HKCR with its
// icon and open command, the extensions bound to it, and the same binding on the desktop
// (MIME types, an entry for Harrowg9 and Harrowg9 as their default application).

inline constexpr const char* kFileTypeClass = "Harrowgleam";
inline constexpr const char* kTaskScriptMimeType = "application/x-harrowgleam-task";
inline constexpr const char* kArchiveMimeType = "application/x-harrowgleam-archive";
inline constexpr const char* kDesktopEntryId = "harrowg9.desktop";
// What the desktop entry puts before the file it opens: a file opened from the desktop raises
// the program's window, while a file alone on a command line is a task the scheduler starts.
inline constexpr const char* kDesktopOpenSwitch = "/open";

// True when HKCR ".hgz" and ".hgs" both name the class (case-sensitive).
bool AreFileTypesRegistered();
// Binds both extensions to the class, in HKCR and on the desktop.
void RegisterFileExtensions();
// The class's description, icon and open command (at every start).
void RegisterFileTypeClass();
