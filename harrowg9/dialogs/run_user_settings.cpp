#include "harrowg9/dialogs/run_user_settings.h"

#include "common/registry_helpers.h"
#include "harrowg9/core/process_state.h"

namespace harrowg9 {

int ReadRunUserSetting(const Setting& setting, const char* mirrorSection) {
  if (!ServiceChildFlag) return ReadSetting(setting);
  return GetUserMachineInt(mirrorSection, setting.key, DefaultInt(setting));
}

std::string ReadRunUserSettingText(const Setting& setting, const char* mirrorSection) {
  // A password is never mirrored: a run for the user runs as the user and reads their own.
  if (!ServiceChildFlag || setting.type == SettingType::Scrambled) return ReadSettingText(setting);
  return GetUserMachineString(mirrorSection, setting.key, DefaultText(setting));
}

}  // namespace harrowg9
