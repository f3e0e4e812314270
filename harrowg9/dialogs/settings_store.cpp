#include "harrowg9/dialogs/settings_store.h"

#include "platform/registry/app_profile.h"

void NameSettingsStore() {
  platform::SetRegistryKey(kSettingsCompany);
  platform::SetProfileName(kSettingsProfileName);
}
