/*
 * Writes, removes and looks up the registry entries that tie a class id to its server module.
 * Registration gathers its values in a list and writes them one by one, stopping at the first
 * error, while removal goes on past errors and reports the first. The lookup reads back the
 * InprocServer32 default value that registration wrote. Registry errors leave as HRESULTs, except
 * from the lookup, where a failure is an empty optional.
 */
#include "platform/com/class_registration.h"

#include <vector>

#include "platform/registry/registry.h"

namespace platform {

namespace {

HRESULT HResultOfRegistryError(LONG error) {
  // Error 5 becomes 0x80070005. Success is handled apart because 0x80070000 is negative as an
  // HRESULT and would read as a failure.
  return error == ERROR_SUCCESS ? S_OK : static_cast<HRESULT>(0x80070000u | (static_cast<DWORD>(error) & 0xFFFFu));
}

// A null valueName sets the key's default value.
LONG SetKeyText(const std::string& subKey, const char* valueName, const std::string& text) {
  HKEY key = nullptr;
  LONG error = RegCreateKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), KEY_WRITE, &key);
  if (error != ERROR_SUCCESS) return error;
  error = RegSetValueEx(key, valueName, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return error;
}

std::string ClassKey(REFCLSID clsid) { return "CLSID\\" + GuidToText(clsid); }

}  // namespace

HRESULT RegisterInprocServer(const InprocServerRegistration& registration) {
  const std::string classId = GuidToText(registration.clsid);
  const std::string classKey = ClassKey(registration.clsid);
  const LONG removed = RegDeleteTree(HKEY_CLASSES_ROOT, classKey.c_str());
  // A missing key is the normal case of a first registration; any other error ends the call before
  // anything is written.
  if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND) return HResultOfRegistryError(removed);

  struct Text {
    std::string key;
    const char* value;
    std::string text;
  };
  std::vector<Text> texts;
  for (const std::string& progId : {registration.progId, registration.versionIndependentProgId}) {
    // An empty ProgID would give the key names "" and "\CLSID", which belong to no class.
    if (progId.empty()) continue;
    texts.push_back({progId, nullptr, registration.description});
    texts.push_back({progId + "\\CLSID", nullptr, classId});
  }
  texts.push_back({classKey, nullptr, registration.description});
  if (!registration.progId.empty()) texts.push_back({classKey + "\\ProgID", nullptr, registration.progId});
  if (!registration.versionIndependentProgId.empty())
    texts.push_back({classKey + "\\VersionIndependentProgID", nullptr, registration.versionIndependentProgId});
  texts.push_back({classKey + "\\InprocServer32", nullptr, registration.modulePath});
  if (!registration.threadingModel.empty())
    texts.push_back({classKey + "\\InprocServer32", "ThreadingModel", registration.threadingModel});

  // Entries written before a failure stay in place; registering again starts by clearing the class
  // key.
  for (const Text& text : texts) {
    const LONG error = SetKeyText(text.key, text.value, text.text);
    if (error != ERROR_SUCCESS) return HResultOfRegistryError(error);
  }
  return S_OK;
}

HRESULT UnregisterInprocServer(const InprocServerRegistration& registration) {
  HRESULT first = S_OK;
  for (const std::string& key : {ClassKey(registration.clsid), registration.progId, registration.versionIndependentProgId}) {
    // An unset ProgID names no key, and an empty name must not reach a call that deletes a whole
    // tree.
    if (key.empty()) continue;
    const LONG error = RegDeleteTree(HKEY_CLASSES_ROOT, key.c_str());
    if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND && first == S_OK) first = HResultOfRegistryError(error);
  }
  return first;
}

std::optional<std::string> RegisteredInprocServerPath(REFCLSID clsid) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, (ClassKey(clsid) + "\\InprocServer32").c_str(), KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD size = 0;
  std::optional<std::string> path;
  // The first query asks only for the size. A size of 1 is a lone terminator, so an empty path
  // counts as missing.
  if (RegQueryValueEx(key, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size > 1) {
    std::string text(size, '\0');
    if (RegQueryValueEx(key, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size) == ERROR_SUCCESS) {
      // Cuts at the first NUL, since the size includes the terminator: 5 stored bytes of "a.so"
      // give 4 characters. Text stored without a terminator is kept whole.
      text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
      if (!text.empty()) path = text;
    }
  }
  RegCloseKey(key);
  return path;
}

}  // namespace platform
