/*
 * Keeps settings as registry values under HKEY_CURRENT_USER, at a path built from two process-wide
 * names that SetRegistryKey and SetProfileName fill in. One mutex guards both names; paths are
 * copied out under it, so the registry calls run without the lock. Getters go through ReadValue
 * and fall back to a default or FALSE, while setters go through WriteValue or, for deletions,
 * RemoveFrom, and report failure through the last error. Until both names are set each path comes
 * out empty, which the helpers treat as a failure.
 */
#include "platform/registry/app_profile.h"

#include <cstring>
#include <functional>
#include <mutex>

#include "platform/base/last_error.h"
#include "platform/registry/registry.h"

namespace platform {

namespace {

std::mutex profileMutex;
std::string companyName;
std::string profileName;

// "Software\<company>\<profile name>\<section>", or empty while the store is not named.
std::string SectionPath(const char* section) {
  std::lock_guard guard(profileMutex);
  if (companyName.empty() || profileName.empty() || !section) return {};
  return "Software\\" + companyName + "\\" + profileName + "\\" + section;
}

std::string AppPath() {
  std::lock_guard guard(profileMutex);
  if (companyName.empty() || profileName.empty()) return {};
  return "Software\\" + companyName + "\\" + profileName;
}

// Reads one value whole; false when the section, the entry or the store is missing.
bool ReadValue(const char* section, const char* entry, DWORD& type, std::string& data) {
  const std::string path = SectionPath(section);
  if (path.empty() || !entry) return false;
  const RegistryReadBatch oneLook;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  LONG result;
  // The caller presizes data as a first guess. A 300-byte value against 256 bytes gives
  // ERROR_MORE_DATA with size set to 300, so data grows and the query runs again; it loops because
  // another writer may enlarge the value in between. On success the resize trims data to the
  // value's exact length.
  do {
    DWORD size = static_cast<DWORD>(data.size());
    result = RegQueryValueEx(key, entry, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    data.resize(size);
  } while (result == ERROR_MORE_DATA);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

BOOL Succeeded(LONG result) {
  if (result == ERROR_SUCCESS) return TRUE;
  SetLastError(static_cast<DWORD>(result));
  return FALSE;
}

BOOL WriteValue(const char* section, const char* entry, DWORD type, const BYTE* data, DWORD size) {
  const std::string path = SectionPath(section);
  if (path.empty() || !entry) {
    SetLastError(path.empty() ? DWORD{ERROR_INVALID_FUNCTION} : DWORD{ERROR_INVALID_PARAMETER});
    return FALSE;
  }
  HKEY key = nullptr;
  if (const LONG result = RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), KEY_WRITE, &key))
    return Succeeded(result);
  const LONG result = RegSetValueEx(key, entry, type, data, size);
  RegCloseKey(key);
  return Succeeded(result);
}

// Opens the key at path and runs remove on it; what is not there counts as removed.
BOOL RemoveFrom(const std::string& path, REGSAM access, const std::function<LONG(HKEY)>& remove) {
  if (path.empty()) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  HKEY key = nullptr;
  LONG result = RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), access, &key);
  if (result == ERROR_SUCCESS) {
    result = remove(key);
    RegCloseKey(key);
  }
  // A key missing at the open and a value missing inside remove both end up here.
  return Succeeded(result == ERROR_FILE_NOT_FOUND ? LONG{ERROR_SUCCESS} : result);
}

}  // namespace

void SetRegistryKey(const char* company) {
  std::lock_guard guard(profileMutex);
  companyName = company ? company : "";
}

void SetProfileName(const char* name) {
  std::lock_guard guard(profileMutex);
  profileName = name ? name : "";
}

// A default of -1 comes back as 0xFFFFFFFF, so callers with signed settings cast the result to
// int.
UINT GetProfileInt(const char* section, const char* entry, int defaultValue) {
  DWORD type = 0;
  std::string data(4, '\0');
  if (!ReadValue(section, entry, type, data) || data.size() != 4 ||
      (type != REG_DWORD && type != REG_BINARY))
    return static_cast<UINT>(defaultValue);
  DWORD value = 0;
  std::memcpy(&value, data.data(), 4);
  return value;
}

std::string GetProfileString(const char* section, const char* entry, const char* defaultValue) {
  DWORD type = 0;
  std::string data(256, '\0');
  if (!ReadValue(section, entry, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ))
    return defaultValue ? defaultValue : "";
  // The stored terminator counts as data: "abc" is read as 4 bytes and cut to 3. Without a
  // terminator find gives npos and the whole text is kept.
  return data.substr(0, data.find('\0'));
}

BOOL GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data) {
  DWORD type = 0;
  std::string bytes(256, '\0');
  // The type is not checked, so a value of any type returns its raw bytes. An empty value gives
  // TRUE with no bytes; only the result tells it from a missing one.
  if (!ReadValue(section, entry, type, bytes)) {
    data.clear();
    return FALSE;
  }
  data.assign(bytes.begin(), bytes.end());
  return TRUE;
}

BOOL WriteProfileInt(const char* section, const char* entry, int value) {
  const DWORD number = static_cast<DWORD>(value);
  return WriteValue(section, entry, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
}

BOOL WriteProfileString(const char* section, const char* entry, const char* value) {
  if (!section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Tested before value, so a null entry deletes the section even when a value is passed.
  if (!entry)
    return RemoveFrom(AppPath(), KEY_ALL_ACCESS,
                      [&](HKEY app) { return RegDeleteTree(app, section); });
  if (!value)
    return RemoveFrom(SectionPath(section), KEY_SET_VALUE,
                      [&](HKEY key) { return RegDeleteValue(key, entry); });
  return WriteValue(section, entry, REG_SZ, reinterpret_cast<const BYTE*>(value),
                    static_cast<DWORD>(std::strlen(value) + 1));
}

BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes) {
  return WriteValue(section, entry, REG_BINARY, data, bytes);
}

}  // namespace platform
