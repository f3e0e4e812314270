#pragma once
// A named, empty settings store and per-user machine keys for each test, and the process-wide
// values the pages read put back afterwards.
#include <gtest/gtest.h>

#include "common/registry_helpers.h"
#include "harrowg9/core/process_state.h"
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

  // Makes the user's machine-wide key exist, as the start-up does when it copies the folders.
  static void CreateUserMachineKey() {
    WriteUserMachineString(kProductKey, "Temp Path", "C:\\Temp");
  }
};

}  // namespace harrowg9
