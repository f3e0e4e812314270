/*
 * Keeps the restore wizard's remembered choices in the application's profile. Some values go
 * through ReadSetting and WriteSetting, the others name their section, key and default right here.
 */
#include "harrowg9/wizards/restore_wizard_settings.h"

#include <string>

#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/settings_table.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
using namespace settings;

namespace {

constexpr char kRestoreSection[] = "Restore";
constexpr char kExtractSection[] = "Configuration - Extract";
constexpr std::array<int, kSessionColumns> kDefaultWidths{300, 120, 120, 120};

// The blank belongs to the prefix and so to the stored key: column 2 gives "restore 2".
std::string ColumnKey(const char* prefix, int column) { return prefix + std::to_string(column); }

}  // namespace

// A column outside 0 to 3 throws from at() before the profile is read.
int ReadSessionColumnWidth(int column) {
  return static_cast<int>(platform::GetProfileInt(kRestoreSection, ColumnKey("restore ", column).c_str(),
                                                  kDefaultWidths.at(static_cast<std::size_t>(column))));
}

void WriteSessionColumnWidths(const std::array<int, kSessionColumns>& widths) {
  // Stops before column 3, whose reading therefore gives 120 unless the profile holds a "restore
  // 3" from elsewhere.
  for (int column = 0; column < 3; ++column)
    platform::WriteProfileInt(kRestoreSection, ColumnKey("restore ", column).c_str(), widths[static_cast<std::size_t>(column)]);
}

int ReadRestorePathNames() { return ReadSetting(kRestorePath); }
void WriteRestorePathNames(int value) { WriteSetting(kRestorePath, value); }
int ReadDynamicFolders() { return static_cast<int>(platform::GetProfileInt(kExtractSection, "Dynamic", 0)); }
int ReadRestoreIgnoreErrors() { return ReadSetting(kRestoreIgnoreError); }
int ReadRestoreLogLevel() { return ReadSetting(kLog); }
int ReadProgressDetail() { return static_cast<int>(platform::GetProfileInt("Progress", "Detail", 1)); }

}  // namespace harrowg9
