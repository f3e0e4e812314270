/*
 * Turns a Setting into reads, writes and defaults of the profile store. Reading works out the
 * default first and hands it over as the fallback, so a missing key yields a date part, a string
 * or a fixed value by its rule. Scrambled texts are converted on the way in and out, so callers
 * handle plain passwords.
 */
#include "harrowg9/core/setting.h"

#include <strings.h>

#include "harrowg9/core/preview_options.h"
#include "harrowg9/core/stored_password.h"
#include "platform/base/string_table.h"
#include "platform/base/times.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kPaperSizeNameId = 65142;

}  // namespace

int DefaultInt(const Setting& setting) {
  platform::SYSTEMTIME today;
  switch (setting.rule) {
    case DefaultRule::TodayDay:
      platform::GetLocalTime(&today);
      return today.wDay;
    case DefaultRule::TodayMonth:
      platform::GetLocalTime(&today);
      return today.wMonth;
    case DefaultRule::TodayYear:
      platform::GetLocalTime(&today);
      return today.wYear;
    case DefaultRule::ScreenFontHeight: {
      // MulDiv rounds to the nearest pixel.
      const int pixelsPerInch = GetPreviewProcessOptions().logicalPixelsPerInch;
      // Adding 36, half the divisor, does that rounding: at 96 pixels per inch, (768 + 36) / 72
      // gives 11, hence -11.
      return -((8 * pixelsPerInch + 36) / 72);
    }
    case DefaultRule::LetterPaperByLocale:
      return strcasecmp(platform::LoadResString(kPaperSizeNameId).c_str(), "Letter") == 0 ? 0 : 1;
    default:
      return setting.intDefault;
  }
}

std::string DefaultText(const Setting& setting) {
  if (setting.rule == DefaultRule::StringTable) return platform::LoadResString(setting.stringId);
  return setting.textDefault;
}

int BuiltInInt(const Setting& setting) {
  // The flag decides, not the value, since 0 can itself be a built-in value.
  return setting.hasBuiltIn ? setting.builtInInt : DefaultInt(setting);
}

std::string BuiltInText(const Setting& setting) {
  return setting.hasBuiltIn ? std::string(setting.builtInText) : DefaultText(setting);
}

int ReadSetting(const Setting& setting) {
  return static_cast<int>(
      platform::GetProfileInt(setting.section, setting.key, DefaultInt(setting)));
}

std::string ReadSettingText(const Setting& setting) {
  const std::string defaultText = DefaultText(setting);
  std::string text = platform::GetProfileString(setting.section, setting.key, defaultText.c_str());
  // The fallback passes through here too, so a scrambled key's default has to be in stored form;
  // the empty text stays empty.
  if (setting.type == SettingType::Scrambled) return PasswordFromStoredText(text);
  return text;
}

platform::BOOL WriteSetting(const Setting& setting, int value) {
  return platform::WriteProfileInt(setting.section, setting.key, value);
}

platform::BOOL WriteSettingText(const Setting& setting, const std::string& value) {
  const std::string stored =
      setting.type == SettingType::Scrambled ? StoredPasswordText(value) : value;
  return platform::WriteProfileString(setting.section, setting.key, stored.c_str());
}

platform::BOOL DeleteSetting(const Setting& setting) {
  // A null value removes the key, where an empty text would leave it present and hide the default.
  return platform::WriteProfileString(setting.section, setting.key, nullptr);
}

}  // namespace harrowg9
