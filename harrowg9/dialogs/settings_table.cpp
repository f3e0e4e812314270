#include "harrowg9/dialogs/settings_table.h"

#include <strings.h>

#include <array>

#include "harrowg9/core/preview_options.h"
#include "harrowg9/dialogs/stored_password.h"
#include "platform/base/string_table.h"
#include "platform/base/times.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {

namespace settings {

namespace {

constexpr std::array kAllSettings = {
    &kCompressionLevel, &kUseTemporary, &kAfterFilterEnable, &kAfterDay, &kAfterMonth,
    &kAfterYear,

    &kMultiVolume, &kRetry, &kRetryWait, &kBig, &kNotify, &kDay, &kTray, &kTurnOffArchiveBit,
    &kMove, &kSkipLockedFiles, &kVSS, &kFolderName, &kIncludeEmptyFolder,
    &kTargetFolderOverwrite, &kLog, &kClearLog,

    &kNoCompletionMessage, &kNoProgress,

    &kFilterMode, &kExclude, &kInclude,

    &kMedia,

    &kMethod, &kUDF, &kVerify, &kSpeed, &kMemoryZip, &kMAPI,

    &kFinalize, &kEject, &kAuto, &kMD5, &k4GB,

    &kHost, &kPort, &kAnonymous, &kPassive, &kLogon, &kPassword, &kSavePassword, &kLogonType,
    &kFirewallHost, &kFirewallPort, &kFirewallLogon, &kFirewallPassword,
    &kFirewallSavePassword,

    &kTransferRetry, &kTransferWait, &kTransferTimeout, &kUploadTemp, &kUploadLocalTime,
    &kDownloadTemp, &kDownloadServerTime,

    &kTransMode, &kExtension, &kConnectRetry, &kConnectWait, &kConnectTimeout,

    &kOnlineLogon, &kOnlinePassword, &kOnlineSavePassword,

    &kFrom, &kTo, &kSubject, &kCc, &kMessage,

    &kMangleLfn, &kIgnoreLfn, &kExtractOverwrite, &kRestorePath, &kExtractIgnoreError,
    &kIgnoreVolume, &kRenameMask, &kANSI, &kPartial,

    &kRestoreOverwrite, &kRestoreIgnoreError,

    &kTempPath, &kBackupSetPath, &kBackupFolderPath, &kScriptFolderPath, &kLogFolderPath,
    &kShowSplashScreen, &kShowStartPage, &kFullPath, &kIMAPI1, &kAssociation, &kTrayIcon,

    &kPreviewToolbar, &kMediaSpeed, &kMediaRepeat, &kVideoWindow, &kScale, &kTextWrap, &kSoundOff, &kLimit, &kUnit,
    &kSize, &kSkipPreviewType, &kSkipPreviewTypeEdit, &kTextFontSize, &kTextFontName, &kNoPreview,

    &kTop, &kBottom, &kLeft, &kRight, &kOption, &kScaleX, &kScaleY, &kHeader, &kPaperSize,
    &kDraftOutput, &kLayout, &kFontIndex, &kTab,
};

constexpr platform::UINT kPaperSizeNameId = 65142;

}  // namespace

std::span<const Setting* const> AllSettings() { return kAllSettings; }

}  // namespace settings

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
      return -((8 * pixelsPerInch + 36) / 72);
    }
    case DefaultRule::LetterPaperByLocale:
      return strcasecmp(platform::LoadResString(settings::kPaperSizeNameId).c_str(), "Letter") == 0
                 ? 0
                 : 1;
    default:
      return setting.intDefault;
  }
}

std::string DefaultText(const Setting& setting) {
  if (setting.rule == DefaultRule::StringTable) return platform::LoadResString(setting.stringId);
  return setting.textDefault;
}

int BuiltInInt(const Setting& setting) {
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

}  // namespace harrowg9
