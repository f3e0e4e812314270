/*
 * Fills the parts of an entry record that the foreign readers have in common: the cleared start
 * state, the name in backslash form and the time text. BeginForeignEntry resets the whole record,
 * so it must run before the name or another field is set.
 */
#include "harrowg9/archivers/foreign_entry.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace harrowg9 {

void BeginForeignEntry(ArchiveEntry& entry) {
  entry = ArchiveEntry{};
  entry.method = kEntryMethodForeign;
}

// Both cuts come before the separator search, so the stored position fits the shortened text.
// "docs/a.txt" becomes "docs\a.txt" with folder part 4.
void SetForeignEntryName(ArchiveEntry& entry, std::string_view name, bool isFolder) {
  name = name.substr(0, name.find('\0'));  // the stored name ends at a zero byte
  std::string text(name.substr(0, kArchiveEntryNameSize - 1));
  std::replace(text.begin(), text.end(), '/', '\\');
  SetEntryName(entry, text.c_str());
  const std::size_t lastSeparator = text.rfind('\\');
  entry.folderPartLength = isFolder                              ? kEntryFolderPartIsFolder
                           : lastSeparator == std::string::npos ? 0
                                                                 : static_cast<std::uint16_t>(lastSeparator);
}

std::string FormatEntryTimeText(unsigned year, unsigned month, unsigned day, unsigned hour,
                                unsigned minute, unsigned second) {
  char text[kArchiveEntryTimeTextSize * 2];
  std::snprintf(text, sizeof text, "%2u/%02u/%02u %2u:%02u:%02u", month, day, year, hour, minute,
                second);
  return text;
}

std::string FormatEntryTimeText(std::int64_t unixTime) {
  const std::time_t value = static_cast<std::time_t>(unixTime);
  std::tm local{};
  // A time that cannot be broken down to calendar fields gets a fixed 1970 text.
  if (localtime_r(&value, &local) == nullptr) return FormatEntryTimeText(1970, 1, 1, 0, 0, 0);
  return FormatEntryTimeText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec);
}

}  // namespace harrowg9
