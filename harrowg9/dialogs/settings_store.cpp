/*
 * Tells the platform's profile functions which registry key holds the settings.
 */
#include "harrowg9/dialogs/settings_store.h"

#include "platform/registry/app_profile.h"

namespace harrowg9 {

void NameSettingsStore() {
  platform::SetRegistryKey(kSettingsCompany);
  platform::SetProfileName(kSettingsProfileName);
}

}  // namespace harrowg9
