#include "harrowg9/dialogs/run_user_settings.h"

#include "common/registry_helpers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/stored_password.h"

namespace harrowg9 {

int ReadRunUserSetting(const Setting& setting, const char* mirrorSection) {
  if (!ServiceChildFlag) return ReadSetting(setting);
  return GetUserMachineInt(mirrorSection, setting.key, DefaultInt(setting));
}

std::string ReadRunUserSettingText(const Setting& setting, const char* mirrorSection) {
  if (!ServiceChildFlag) return ReadSettingText(setting);
  std::string text = GetUserMachineString(mirrorSection, setting.key, DefaultText(setting));
  return setting.type == SettingType::Scrambled ? PasswordFromStoredText(text) : text;
}

}  // namespace harrowg9
