#pragma once
// A named, empty settings store and per-user machine keys for each test, and the process-wide
// values the pages read put back afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/registry_helpers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/stored_password.h"
#include "harrowg9/dialogs/settings_store.h"
#include "platform/registry/registry.h"

namespace harrowg9 {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NameSettingsStore();
    Clear();
    ServiceChildFlag = 0;
    AssignUserName("ann");
  }
  void TearDown() override {
    Clear();
    ServiceChildFlag = 0;
    AssignUserName("");
  }

  static void Clear() {
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kSettingsStoreKey);
    platform::RegDeleteTree(platform::HKEY_LOCAL_MACHINE, kProductKey);
    platform::RegDeleteTree(platform::HKEY_LOCAL_MACHINE, "Notification");
  }

  // Whether the store holds anything at all.
  static bool StoreIsEmpty() {
    platform::HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kSettingsStoreKey, platform::KEY_READ,
                               &key) != platform::ERROR_SUCCESS)
      return true;
    platform::DWORD subKeys = 0;
    platform::DWORD values = 0;
    platform::RegQueryInfoKey(key, &subKeys, nullptr, &values, nullptr, nullptr);
    platform::RegCloseKey(key);
    return subKeys == 0 && values == 0;
  }

  // Every value of the store and of the per-user machine keys, one line each: sections in
  // enumeration order, values in the order they were first written (the order the hive keeps
  // them in). Stored passwords show as the password they hold, since their salt changes.
  static std::string StoredValues() {
    std::string listing;
    ListKey(platform::HKEY_CURRENT_USER, kSettingsStoreKey, "", listing);
    ListKey(platform::HKEY_LOCAL_MACHINE, kProductKey, "HKLM\\", listing);
    ListKey(platform::HKEY_LOCAL_MACHINE, "Notification", "HKLM Notification\\", listing);
    return listing;
  }

  // Makes the user's machine-wide key exist, as the start-up does when it copies the folders.
  static void CreateUserMachineKey() {
    WriteUserMachineString(kProductKey, "Temp Path", "C:\\Temp");
  }

 private:
  static void ListKey(platform::HKEY root, const std::string& path, const std::string& shown,
                      std::string& listing) {
    platform::HKEY key = nullptr;
    if (platform::RegOpenKeyEx(root, path.c_str(), platform::KEY_READ, &key) !=
        platform::ERROR_SUCCESS)
      return;
    for (platform::DWORD index = 0;; ++index) {
      char name[256];
      platform::DWORD nameSize = sizeof name;
      platform::DWORD type = 0;
      platform::BYTE data[1024];
      platform::DWORD dataSize = sizeof data;
      if (platform::RegEnumValue(key, index, name, &nameSize, &type, data, &dataSize) !=
          platform::ERROR_SUCCESS)
        break;
      listing += shown + name + " = " + ValueText(name, type, data, dataSize) + "\n";
    }
    std::vector<std::string> subkeys;
    for (platform::DWORD index = 0;; ++index) {
      char name[256];
      platform::DWORD nameSize = sizeof name;
      if (platform::RegEnumKeyEx(key, index, name, &nameSize) != platform::ERROR_SUCCESS) break;
      subkeys.emplace_back(name);
    }
    platform::RegCloseKey(key);
    for (const std::string& subkey : subkeys)
      ListKey(root, path + "\\" + subkey, shown + subkey + "\\", listing);
  }

  static std::string ValueText(const char* name, platform::DWORD type, const platform::BYTE* data,
                               platform::DWORD size) {
    if (type == platform::REG_DWORD) {
      std::uint32_t number = 0;
      std::memcpy(&number, data, sizeof number);
      return std::to_string(number);
    }
    if (type == platform::REG_SZ) {
      std::string text(reinterpret_cast<const char*>(data), size);
      text.resize(std::strlen(text.c_str()));
      if (std::strstr(name, "Password") && !text.empty())
        return "scrambled \"" + PasswordFromStoredText(text) + "\"";
      return "\"" + text + "\"";
    }
    std::string bytes = "type " + std::to_string(type) + ":";
    for (platform::DWORD i = 0; i < size; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02x", data[i]);
      bytes += hex;
    }
    return bytes;
  }
};

}  // namespace harrowg9
