/*
 * Looks up registry values under a key and turns the n-th one into command-line parameters.
 * TrayBackupParameters takes a zero-based position, finds the value name there through
 * EnumRegValueNames and reads its text through ReadRegString. Each helper opens and closes the key
 * itself, so the key may change between the two calls; a value gone by then reads as the empty
 * default and yields no parameters.
 */
#include "hgmsche/core/tray_menu_scripts.h"

namespace hgmsche {

namespace {

constexpr platform::DWORD kMostPathBytes = 255;

}  // namespace

std::vector<std::string> EnumRegValueNames(platform::HKEY root, const char* subKey) {
  std::vector<std::string> names;
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(root, subKey, platform::KEY_READ, &key) != platform::ERROR_SUCCESS) return names;
  platform::DWORD count = 0;
  platform::DWORD longest = 0;
  if (platform::RegQueryInfoKey(key, nullptr, nullptr, &count, &longest, nullptr) == platform::ERROR_SUCCESS) {
    for (platform::DWORD index = 0; index < count; ++index) {
      // The longest length leaves out the terminating NUL, hence the extra byte; length goes in as
      // the room and comes back as this name's own length.
      std::string name(longest + 1, '\0');
      platform::DWORD length = longest + 1;
      if (platform::RegEnumValue(key, index, name.data(), &length, nullptr, nullptr, nullptr) != platform::ERROR_SUCCESS)
        continue;
      name.resize(length);
      names.push_back(std::move(name));
    }
  }
  platform::RegCloseKey(key);
  return names;
}

std::string ReadRegString(platform::HKEY root, const char* subKey, const std::string& name,
                          const std::string& defaultText) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(root, subKey, platform::KEY_READ, &key) != platform::ERROR_SUCCESS) return defaultText;
  platform::DWORD type = 0;
  std::string text(kMostPathBytes, '\0');
  platform::DWORD size = kMostPathBytes;
  const platform::LONG result =
      platform::RegQueryValueEx(key, name.c_str(), &type, reinterpret_cast<platform::BYTE*>(text.data()), &size);
  platform::RegCloseKey(key);
  // A value too long for the buffer fails the query and so gives the default too, not a cut-off
  // text.
  if (result != platform::ERROR_SUCCESS || (type != platform::REG_SZ && type != platform::REG_EXPAND_SZ))
    return defaultText;
  text.resize(size);
  // The stored size may count the terminating NUL, which must not stay in the string.
  if (const std::size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
  return text;
}

std::vector<std::string> TrayBackupParameters(int entry, bool shutdown) {
  const std::vector<std::string> names = EnumRegValueNames(platform::HKEY_CURRENT_USER, kTrayMenuKey);
  if (entry < 0 || entry >= static_cast<int>(names.size())) return {};
  const std::string path = ReadRegString(platform::HKEY_CURRENT_USER, kTrayMenuKey, names[static_cast<std::size_t>(entry)], "");
  if (path.empty()) return {};
  return {shutdown ? "/D" : "/B", path};
}

}  // namespace hgmsche
