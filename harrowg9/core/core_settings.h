#pragma once
// The keys of the settings table that harrowg9/core reads itself: the folder settings and the
// first-start mark. They live here, below the table in harrowg9/dialogs, which lists them with
// every other key; whoever reads them reads these entries.
#include "harrowg9/core/setting.h"

namespace harrowg9::settings {

inline constexpr char kConfiguration[] = "Configuration";
inline constexpr char kInit[] = "Init";

inline constexpr Setting kTempPath{.section = kConfiguration, .key = "Temp Path", .type = SettingType::Text};
inline constexpr Setting kBackupSetPath{.section = kConfiguration,
                                        .key = "Backup Set Path",
                                        .type = SettingType::Text,
                                        .rule = DefaultRule::SetAtStartUp};
inline constexpr Setting kBackupFolderPath{.section = kConfiguration,
                                           .key = "Backup Folder Path",
                                           .type = SettingType::Text,
                                           .rule = DefaultRule::SetAtStartUp};
inline constexpr Setting kScriptFolderPath{.section = kConfiguration,
                                           .key = "Script Folder Path",
                                           .type = SettingType::Text,
                                           .rule = DefaultRule::SetAtStartUp};
inline constexpr Setting kLogFolderPath{.section = kConfiguration,
                                        .key = "Log Folder Path",
                                        .type = SettingType::Text,
                                        .rule = DefaultRule::SetAtStartUp};
// 1 once the user's first start has run (it creates the preset tasks).
inline constexpr Setting kInit90{.section = kInit, .key = "9.0"};

}  // namespace harrowg9::settings
