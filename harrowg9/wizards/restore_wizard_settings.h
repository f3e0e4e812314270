#pragma once
// The restore wizard's remembered values in the profile: the session tree's column widths
// ("Restore"/"restore %u"), the location page's choices ("Configuration - Extract"), the
// overwrite page's start ("Restore"), the status page's log level and detail flag.
#include <array>

namespace harrowg9 {

inline constexpr int kSessionColumns = 4;
// Columns 0-3: "Backup", "Status", "Time", "Files"; 300, 120, 120, 120 when not stored.
int ReadSessionColumnWidth(int column);
// Only columns 0-2 are kept: the file count's column starts at its default every time.
void WriteSessionColumnWidths(const std::array<int, kSessionColumns>& widths);

int ReadRestorePathNames();  // "Restore Path", 1
void WriteRestorePathNames(int value);
int ReadDynamicFolders();    // "Dynamic", 0
int ReadRestoreIgnoreErrors();  // "Restore"/"Ignore Error", 0
int ReadRestoreLogLevel();      // "Configuration - Compress Advanced"/"Log", 2
int ReadProgressDetail();       // "Progress"/"Detail", 1

}  // namespace harrowg9
