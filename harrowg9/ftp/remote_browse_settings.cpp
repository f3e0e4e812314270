/*
 * Stores the browser's column widths, column order and sort column as one profile integer per key;
 * loading and saving build the same keys, so each reads what the other wrote.
 */
#include "harrowg9/ftp/remote_browse_settings.h"

#include <cstdint>

#include "platform/registry/app_profile.h"

namespace harrowg9 {

namespace {

constexpr const char* kSection = "ftp";

// The index follows a blank, so Key("tab", 0) gives "tab 0".
std::string Key(const char* prefix, int index) { return std::string(prefix) + " " + std::to_string(index); }

}  // namespace

void RemoteBrowseSettings::Load() {
  // The width already in memory is the default, so a missing key leaves it alone; a missing order
  // value becomes its own index instead.
  for (int i = 0; i < kRemoteColumnCount; ++i)
    widths[i] = static_cast<int>(platform::GetProfileInt(kSection, Key("tab", i).c_str(), widths[i]));
  for (int i = 0; i < kRemoteOrderCount; ++i)
    order[i] = static_cast<int>(platform::GetProfileInt(kSection, Key("array", i).c_str(), i));
  // Kept as a 16-bit number.
  sortColumn = static_cast<std::int16_t>(platform::GetProfileInt(kSection, "sort", 0));
}

void RemoteBrowseSettings::Save() const {
  for (int i = 0; i < kRemoteColumnCount; ++i) platform::WriteProfileInt(kSection, Key("tab", i).c_str(), widths[i]);
  for (int i = 0; i < kRemoteOrderCount; ++i) platform::WriteProfileInt(kSection, Key("array", i).c_str(), order[i]);
  platform::WriteProfileInt(kSection, "sort", sortColumn);
}

std::string GetDownloadFolder() { return platform::GetProfileString("Download", "Folder", ""); }

void SetDownloadFolder(const std::string& folder) {
  platform::WriteProfileString("Download", "Folder", folder.c_str());
}

}  // namespace harrowg9
