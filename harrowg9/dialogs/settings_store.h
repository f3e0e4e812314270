#pragma once

namespace harrowg9 {

// Where the settings store lives: HKEY_CURRENT_USER "Software\Brindlecot\Harrowgleam\9.00", one
// subkey per section. The start-up names it before any page is built.
inline constexpr char kSettingsCompany[] = "Brindlecot";
inline constexpr char kSettingsProfileName[] = "Harrowgleam\\9.00";
inline constexpr char kSettingsStoreKey[] = "Software\\Brindlecot\\Harrowgleam\\9.00";

void NameSettingsStore();

}  // namespace harrowg9
