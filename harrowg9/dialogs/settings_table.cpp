/*
 * Lists settings-table entries from different sections in one constant array and hands it out as a
 * read-only span, so that code can walk them without naming each one. The array holds pointers,
 * not copies, so the names and defaults remain in the entries themselves.
 */
#include "harrowg9/dialogs/settings_table.h"

#include <array>

namespace harrowg9 {

namespace settings {

namespace {

// The element count is deduced, so a new entry needs only its own line here. The tool button
// captions form an array of entries, and each element has to be listed separately. Entries made by
// TrayMenuEntry depend on a task name known only at run time and cannot be part of a constant
// list.
constexpr std::array kAllSettings = {
    &kCompressionLevel, &kUseTemporary, &kAfterFilterEnable, &kAfterDay, &kAfterMonth,
    &kAfterYear,

    &kMultiVolume, &kRetry, &kRetryWait, &kBig, &kNotify, &kDay, &kTray, &kTurnOffArchiveBit,
    &kMove, &kSkipLockedFiles, &kVSS, &kFolderName, &kIncludeEmptyFolder,
    &kTargetFolderOverwrite, &kLog, &kClearLog,

    &kNoCompletionMessage, &kNoProgress,

    &kFilterMode, &kExclude, &kInclude,

    &kMedia, &kRemovableLabel,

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
    &kShowSplashScreen, &kShowStartPage, &kFullPath, &kIMAPI1, &kInit90, &kApplicationLook,
    &kAssociation, &kTrayIcon, &kShowTreeSubDirectories, &kActiveSet, &kAutoScheduler,
    &kProgramToolbar, &kSplitter, &kPreviewStatus, &kPreviewToolButtonNames[0], &kPreviewToolButtonNames[1],
    &kPreviewToolButtonNames[2], &kPreviewToolButtonNames[3], &kPreviewToolButtonNames[4],
    &kPreviewToolButtonNames[5],

    &kPreviewToolbar, &kMediaSpeed, &kMediaRepeat, &kVideoWindow, &kScale, &kTextWrap, &kSoundOff, &kLimit, &kUnit,
    &kSize, &kSkipPreviewType, &kSkipPreviewTypeEdit, &kTextFontSize, &kTextFontName, &kNoPreview,

    &kTop, &kBottom, &kLeft, &kRight, &kOption, &kScaleX, &kScaleY, &kHeader, &kPaperSize,
    &kDraftOutput, &kLayout, &kFontIndex, &kTab,
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run. Key names repeat
// between sections, "Retry" for example, so a search must compare section and key together.
std::span<const Setting* const> AllSettings() { return kAllSettings; }

}  // namespace settings

}  // namespace harrowg9
