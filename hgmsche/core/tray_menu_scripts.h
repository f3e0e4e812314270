#pragma once
// The task scripts the tray menu offers to back up now: the values of the main program's
// "Tray Menu" key, each a caption (the value's name) and a task-script path (its text).
#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace hgmsche {

inline constexpr const char* kTrayMenuKey = "Software\\Brindlecot\\Harrowgleam\\9.00\\Tray Menu";
// The tray menu's first command of each sub-menu; ten entries each.
inline constexpr int ID_TRAY_BACKUP_NOW_FIRST = 154;
inline constexpr int ID_TRAY_BACKUP_SHUTDOWN_FIRST = 164;
inline constexpr int kTrayMenuEntries = 10;

// The key's value names in enumeration order; empty when the key cannot be opened.
std::vector<std::string> EnumRegValueNames(platform::HKEY root, const char* subKey);
// The value's text when it is a text value (at most 255 bytes), else the default.
std::string ReadRegString(platform::HKEY root, const char* subKey, const std::string& name,
                          const std::string& defaultText);

// The main program's parameters to back up the n-th tray entry now ("/B") or and then shut down
// ("/D"): the switch and the quoted task-script path. Empty when there is no such entry or its
// value is no path.
std::vector<std::string> TrayBackupParameters(int entry, bool shutdown);

}  // namespace hgmsche
