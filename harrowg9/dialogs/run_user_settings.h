#pragma once
// Settings that a run for another user (service-child mode) must find without that user's
// store: read from the user's machine-wide copy then, from the settings store otherwise.
#include <string>

#include "harrowg9/dialogs/settings_table.h"

namespace harrowg9 {

int ReadRunUserSetting(const Setting& setting, const char* mirrorSection);
// A scrambled key reads back as the password it holds, always from the user's own store.
std::string ReadRunUserSettingText(const Setting& setting, const char* mirrorSection);

}  // namespace harrowg9
