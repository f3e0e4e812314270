/*
 * Reads and writes machine-wide values under HKEY_LOCAL_MACHINE, either in a section's subkey for
 * the current user or in a section of the product key. The string functions build a path and share
 * ReadString and WriteString, while the number functions open the key themselves. Getters fall
 * back to the caller's default. Writing a string creates the key, but writing a number needs one
 * that already exists.
 */
#include "harrowg9/dialogs/user_machine_mirror.h"

#include <cstring>

#include "harrowg9/shell/process_state.h"
#include "platform/registry/registry.h"

using namespace platform;

namespace {

// Section "Notification" and user "ann" give "Notification\ann". Without a user the result is
// empty, which the callers take as a sign to leave the registry alone.
std::string UserKey(const std::string& section) {
  if (UserName.empty()) return {};
  return section + "\\" + UserName;
}

// A missing key, a missing value, another type and an empty text all come back as an empty string.
std::string ReadString(const std::string& subKey, const std::string& value) {
  HKEY key = nullptr;
  if (subKey.empty() || RegOpenKeyEx(HKEY_LOCAL_MACHINE, subKey.c_str(), KEY_READ, &key))
    return {};
  std::string text;
  DWORD type = 0;
  DWORD size = 0;
  // The first query passes no buffer and only learns type and size; the second fetches the text.
  if (RegQueryValueEx(key, value.c_str(), &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    text.resize(size);
    if (RegQueryValueEx(key, value.c_str(), &type, reinterpret_cast<BYTE*>(text.data()), &size))
      text.clear();
    // The stored size normally counts the terminator, so "abc" arrives as 4 bytes and is cut to 3.
    text.resize(std::strlen(text.c_str()));
  }
  RegCloseKey(key);
  return text;
}

void WriteString(const std::string& subKey, const std::string& value, const std::string& text) {
  HKEY key = nullptr;
  if (subKey.empty() || RegCreateKeyEx(HKEY_LOCAL_MACHINE, subKey.c_str(), KEY_WRITE, &key))
    return;
  RegSetValueEx(key, value.c_str(), REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

}  // namespace

int GetUserMachineInt(const std::string& section, const std::string& value, int defaultValue) {
  const std::string subKey = UserKey(section);
  HKEY key = nullptr;
  if (subKey.empty() || RegOpenKeyEx(HKEY_LOCAL_MACHINE, subKey.c_str(), KEY_READ, &key))
    return defaultValue;
  BYTE data[4] = {};
  DWORD size = sizeof data;
  DWORD type = 0;
  // Whatever the type, the first four bytes are the number.
  LONG result = RegQueryValueEx(key, value.c_str(), &type, data, &size);
  // A longer value is read again in full and its first four bytes are kept: the text "12345"
  // yields 0x34333231.
  if (result == ERROR_MORE_DATA) {
    std::string whole(size, '\0');
    result = RegQueryValueEx(key, value.c_str(), &type, reinterpret_cast<BYTE*>(whole.data()),
                             &size);
    std::memcpy(data, whole.data(), std::min<std::size_t>(whole.size(), sizeof data));
  }
  RegCloseKey(key);
  // Fewer than four bytes do not make a number, so the default is returned.
  if (result != ERROR_SUCCESS || size < sizeof data) return defaultValue;
  std::int32_t number;
  std::memcpy(&number, data, sizeof number);
  return number;
}

int WriteUserMachineInt(const std::string& section, const std::string& value, int number) {
  const std::string subKey = UserKey(section);
  HKEY key = nullptr;
  // Opens without creating, so the result is 0 until the user's key exists, for instance through
  // WriteUserMachineString.
  if (subKey.empty() || RegOpenKeyEx(HKEY_LOCAL_MACHINE, subKey.c_str(), KEY_WRITE, &key))
    return 0;
  const std::int32_t stored = number;
  const LONG result = RegSetValueEx(key, value.c_str(), REG_BINARY,
                                    reinterpret_cast<const BYTE*>(&stored), sizeof stored);
  RegFlushKey(key);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? 1 : 0;
}

std::string GetUserMachineString(const std::string& section, const std::string& value,
                                 const std::string& defaultValue) {
  std::string text = ReadString(UserKey(section), value);
  // A stored empty text cannot be told from a missing one; both give the default.
  return text.empty() ? defaultValue : text;
}

void WriteUserMachineString(const std::string& section, const std::string& value,
                            const std::string& text) {
  WriteString(UserKey(section), value, text);
}

void WriteProductMachineString(const std::string& section, const std::string& value,
                               const std::string& text) {
  // An empty section would otherwise address the product key itself.
  if (section.empty()) return;
  WriteString(std::string(kProductMachineKey) + "\\" + section, value, text);
}

std::string GetProductMachineString(const std::string& section, const std::string& value,
                                    const std::string& defaultValue) {
  if (section.empty()) return defaultValue;
  std::string text = ReadString(std::string(kProductMachineKey) + "\\" + section, value);
  return text.empty() ? defaultValue : text;
}
