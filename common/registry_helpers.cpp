/*
 * The basic helpers open a key, do one operation and close it again. Two sets of wrappers on top
 * of them work in HKEY_LOCAL_MACHINE: one adds the mirror user's name to the section, the other
 * puts the section under the product key. Failed reads give the default or an empty text, while
 * text writes report nothing. The mirror user name is the only state shared between calls.
 */
#include "common/registry_helpers.h"

#include <cstring>
#include <mutex>

#include "common/path_helpers.h"
#include "platform/process/user_info.h"

namespace {

std::mutex userMutex;
std::string mirrorUser;

// The user's name comes last, so each section holds one subkey per user. The section is used as
// given, without the product key in front. The name is looked up on each call, so a change by
// SetMirrorUserName applies at once.
std::string MirrorKey(std::string_view section) { return JoinPath(section, MirrorUserName()); }
std::string ProductSectionKey(std::string_view section) { return JoinPath(kProductKey, section); }

}  // namespace

std::string ReadRegistryString(platform::HKEY root, std::string_view subKey, std::string_view value) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(root, std::string(subKey).c_str(), platform::KEY_READ, &key) != platform::ERROR_SUCCESS)
    return {};
  const std::string name(value);
  platform::DWORD type = 0;
  platform::DWORD size = 0;
  std::string text;
  // The first query asks only for type and size; a value that is not REG_SZ reads as empty.
  if (platform::RegQueryValueEx(key, name.c_str(), &type, nullptr, &size) == platform::ERROR_SUCCESS &&
      type == platform::REG_SZ) {
    text.resize(size);
    if (platform::RegQueryValueEx(key, name.c_str(), &type, reinterpret_cast<platform::BYTE*>(text.data()), &size) !=
        platform::ERROR_SUCCESS)
      size = 0;
    text.resize(size);
    // The stored size normally counts the terminator: "abc" arrives as 4 bytes and is cut to 3
    // characters here.
    const std::size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
  }
  platform::RegCloseKey(key);
  return text;
}

void WriteRegistryString(platform::HKEY root, std::string_view subKey, std::string_view value,
                         std::string_view text) {
  platform::HKEY key = nullptr;
  // Creates the key when it is missing, unlike WriteRegistryInt, which needs it to exist.
  if (platform::RegCreateKeyEx(root, std::string(subKey).c_str(), platform::KEY_WRITE, &key) != platform::ERROR_SUCCESS)
    return;
  const std::string stored(text);
  // The size includes the terminating NUL that c_str() supplies.
  platform::RegSetValueEx(key, std::string(value).c_str(), platform::REG_SZ,
                          reinterpret_cast<const platform::BYTE*>(stored.c_str()), static_cast<platform::DWORD>(stored.size() + 1));
  platform::RegCloseKey(key);
}

int ReadRegistryInt(platform::HKEY root, std::string_view subKey, std::string_view value, int defaultValue) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(root, std::string(subKey).c_str(), platform::KEY_READ, &key) != platform::ERROR_SUCCESS)
    return defaultValue;
  const std::string name(value);
  platform::DWORD size = 0;
  int number = defaultValue;
  // The type is not checked: any value of at least four bytes is read as a number, and fewer bytes
  // give the default.
  if (platform::RegQueryValueEx(key, name.c_str(), nullptr, nullptr, &size) == platform::ERROR_SUCCESS && size >= 4) {
    std::string data(size, '\0');
    if (platform::RegQueryValueEx(key, name.c_str(), nullptr, reinterpret_cast<platform::BYTE*>(data.data()), &size) ==
        platform::ERROR_SUCCESS) {
      const platform::BYTE* bytes = reinterpret_cast<const platform::BYTE*>(data.data());
      // Low byte first: 10 27 00 00 in hexadecimal is 0x2710, or 10000. The top byte is widened to
      // an unsigned type before the shift so that it cannot overflow int; four FF bytes give -1.
      number = static_cast<int>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (platform::DWORD{bytes[3]} << 24));
    }
  }
  platform::RegCloseKey(key);
  return number;
}

int WriteRegistryInt(platform::HKEY root, std::string_view subKey, std::string_view value, int number) {
  // Opens without creating, so a missing key gives 0. For a user's section,
  // EnsureUserMachineSection has to come first.
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(root, std::string(subKey).c_str(), platform::KEY_WRITE, &key) != platform::ERROR_SUCCESS)
    return 0;
  const platform::DWORD stored = static_cast<platform::DWORD>(number);
  const platform::BYTE bytes[4] = {static_cast<platform::BYTE>(stored), static_cast<platform::BYTE>(stored >> 8), static_cast<platform::BYTE>(stored >> 16),
                         static_cast<platform::BYTE>(stored >> 24)};
  // Stored as four raw bytes, in the order ReadRegistryInt puts together again.
  const platform::LONG result = platform::RegSetValueEx(key, std::string(value).c_str(), platform::REG_BINARY, bytes, 4);
  // Pushes the change to storage before the key is closed. The return value reflects only the
  // write above, not the flush.
  platform::RegFlushKey(key);
  platform::RegCloseKey(key);
  return result == platform::ERROR_SUCCESS ? 1 : 0;
}

platform::LONG DeleteRegistryValue(platform::HKEY root, std::string_view subKey, std::string_view value) {
  // Missing arguments mean nothing to delete, and the 0 returned equals the success code.
  if (root == nullptr || subKey.empty() || value.empty()) return 0;
  platform::HKEY key = nullptr;
  const platform::LONG opened = platform::RegOpenKeyEx(root, std::string(subKey).c_str(), platform::KEY_ALL_ACCESS, &key);
  if (opened != platform::ERROR_SUCCESS) return opened;
  const platform::LONG result = platform::RegDeleteValue(key, std::string(value).c_str());
  platform::RegCloseKey(key);
  return result;
}

// An empty name ends the override, and MirrorUserName then asks the system again.
void SetMirrorUserName(std::string_view userName) {
  std::lock_guard lock(userMutex);
  mirrorUser = userName;
}

std::string MirrorUserName() {
  {
    // The copy is made under the lock, which is released before the system is asked for the name.
    std::lock_guard lock(userMutex);
    if (!mirrorUser.empty()) return mirrorUser;
  }
  std::string name;
  platform::GetUserName(name);
  return name;
}

int GetUserMachineInt(std::string_view section, std::string_view value, int defaultValue) {
  return ReadRegistryInt(platform::HKEY_LOCAL_MACHINE, MirrorKey(section), value, defaultValue);
}

int WriteUserMachineInt(std::string_view section, std::string_view value, int number) {
  return WriteRegistryInt(platform::HKEY_LOCAL_MACHINE, MirrorKey(section), value, number);
}

int EnsureUserMachineSection(std::string_view section) {
  platform::HKEY key = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_LOCAL_MACHINE, MirrorKey(section).c_str(), platform::KEY_WRITE, &key) !=
      platform::ERROR_SUCCESS)
    return 0;
  platform::RegCloseKey(key);
  return 1;
}

std::string GetUserMachineString(std::string_view section, std::string_view value, std::string_view defaultText) {
  std::string text = ReadRegistryString(platform::HKEY_LOCAL_MACHINE, MirrorKey(section), value);
  // A value stored as empty cannot be told from a missing one; both give the default.
  return text.empty() ? std::string(defaultText) : text;
}

void WriteUserMachineString(std::string_view section, std::string_view value, std::string_view text) {
  WriteRegistryString(platform::HKEY_LOCAL_MACHINE, MirrorKey(section), value, text);
}

// The outcome is dropped, so a caller cannot tell whether the value existed.
void DeleteUserMachineValue(std::string_view section, std::string_view value) {
  DeleteRegistryValue(platform::HKEY_LOCAL_MACHINE, MirrorKey(section), value);
}

std::string GetProductMachineString(std::string_view section, std::string_view value,
                                    std::string_view defaultText) {
  // This key has no user part, so all users of the machine share the value.
  std::string text = ReadRegistryString(platform::HKEY_LOCAL_MACHINE, ProductSectionKey(section), value);
  return text.empty() ? std::string(defaultText) : text;
}

void WriteProductMachineString(std::string_view section, std::string_view value, std::string_view text) {
  WriteRegistryString(platform::HKEY_LOCAL_MACHINE, ProductSectionKey(section), value, text);
}
