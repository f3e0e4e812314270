#pragma once
// Every section and key of the settings store that the option pages and the print options
// read or write: type, the default taken when the key is missing, the value a page built with
// built-in defaults takes where it differs, and whether a task script carries the value too.
// Whoever reads one of these keys reads it through its entry here, so names and defaults exist
// once. The record and its reading and writing are in harrowg9/core/setting.h; the keys the core
// reads itself are declared in harrowg9/core/core_settings.h and listed here with the rest.
#include <span>
#include <string>

#include "harrowg9/core/core_settings.h"
#include "harrowg9/core/setting.h"

namespace harrowg9 {

namespace settings {

inline constexpr char kCompress[] = "Configuration - Compress";
inline constexpr char kCompressAdvanced[] = "Configuration - Compress Advanced";
inline constexpr char kAutoBackup[] = "Configuration - Auto Backup";
inline constexpr char kFilters[] = "Configuration - Filters";
inline constexpr char kRemovable[] = "Removable";
inline constexpr char kCD[] = "CD";
inline constexpr char kBurn[] = "Burn";
inline constexpr char kQuickConnect[] = "Quick Connect";
inline constexpr char kTransfer[] = "Transfer";
inline constexpr char kUpload[] = "Upload";
inline constexpr char kDownload[] = "Download";
inline constexpr char kFTP[] = "FTP";
inline constexpr char kConnection[] = "Connection";
inline constexpr char kOnline[] = "Online";
inline constexpr char kNotification[] = "Notification";
inline constexpr char kExtract[] = "Configuration - Extract";
inline constexpr char kRestore[] = "Restore";
inline constexpr char kProgram[] = "Program";
inline constexpr char kProgramOptions[] = "Program Options";
inline constexpr char kScheduler[] = "Scheduler";
inline constexpr char kPreviewOptions[] = "Preview Options";
inline constexpr char kPrintOptions[] = "Print Options";

constexpr SettingType kText = SettingType::Text;
constexpr SettingType kScrambled = SettingType::Scrambled;

// Configuration - Compress
inline constexpr Setting kCompressionLevel{
    .section = kCompress, .key = "Compression Level", .intDefault = 5, .task = true};
inline constexpr Setting kUseTemporary{
    .section = kCompress, .key = "Use Temporary", .intDefault = 1, .task = true};
inline constexpr Setting kAfterFilterEnable{
    .section = kCompress, .key = "After Filter Enable", .task = true};
inline constexpr Setting kAfterDay{
    .section = kCompress, .key = "After Day", .rule = DefaultRule::TodayDay, .task = true};
inline constexpr Setting kAfterMonth{
    .section = kCompress, .key = "After Month", .rule = DefaultRule::TodayMonth, .task = true};
inline constexpr Setting kAfterYear{
    .section = kCompress, .key = "After Year", .rule = DefaultRule::TodayYear, .task = true};

// Configuration - Compress Advanced
inline constexpr Setting kMultiVolume{.section = kCompressAdvanced,
                                      .key = "Multi-Volume",
                                      .task = true,
                                      .hasBuiltIn = true,
                                      .builtInInt = 1};
inline constexpr Setting kRetry{.section = kCompressAdvanced,
                                .key = "Retry",
                                .intDefault = 1,
                                .hasBuiltIn = true,
                                .builtInInt = 0};
inline constexpr Setting kRetryWait{
    .section = kCompressAdvanced, .key = "Retry wait", .intDefault = 30};
inline constexpr Setting kBig{.section = kCompressAdvanced, .key = "Big", .intDefault = 1};
inline constexpr Setting kNotify{.section = kCompressAdvanced, .key = "Notify", .task = true};
inline constexpr Setting kDay{
    .section = kCompressAdvanced, .key = "Day", .intDefault = 7, .task = true};
inline constexpr Setting kTray{.section = kCompressAdvanced, .key = "Tray", .task = true};
inline constexpr Setting kTurnOffArchiveBit{
    .section = kCompressAdvanced, .key = "Turn off Archive Bit", .task = true};
inline constexpr Setting kMove{.section = kCompressAdvanced, .key = "Move", .task = true};
inline constexpr Setting kSkipLockedFiles{
    .section = kCompressAdvanced, .key = "Skip Locked Files", .intDefault = 1, .task = true};
inline constexpr Setting kVSS{.section = kCompressAdvanced, .key = "VSS", .task = true};
inline constexpr Setting kFolderName{
    .section = kCompressAdvanced, .key = "Folder Name", .intDefault = 1, .task = true};
inline constexpr Setting kIncludeEmptyFolder{
    .section = kCompressAdvanced, .key = "Include Empty Folder", .task = true};
// 3 (ask for each file) stays a valid stored value but is never offered; runs take it as 0.
inline constexpr Setting kTargetFolderOverwrite{
    .section = kCompressAdvanced, .key = "Overwrite", .task = true};
inline constexpr Setting kLog{.section = kCompressAdvanced, .key = "Log", .intDefault = 2};
inline constexpr Setting kClearLog{.section = kCompressAdvanced, .key = "Clear Log"};

// Configuration - Auto Backup
inline constexpr Setting kNoCompletionMessage{
    .section = kAutoBackup, .key = "No Completion Message", .task = true};
inline constexpr Setting kNoProgress{.section = kAutoBackup, .key = "No Progress", .task = true};

// Configuration - Filters
inline constexpr Setting kFilterMode{.section = kFilters, .key = "Filter Mode", .task = true};
inline constexpr Setting kExclude{
    .section = kFilters, .key = "Exclude", .type = kText, .task = true};
inline constexpr Setting kInclude{
    .section = kFilters, .key = "Include", .type = kText, .task = true};

// Removable; "Media" 3 (format) stays valid in the store but is never offered; runs take it as
// "do not erase".
inline constexpr Setting kMedia{
    .section = kRemovable, .key = "Media", .intDefault = 1, .task = true};
// The volume label a removable or disc target was last given; a new target proposes it.
inline constexpr Setting kRemovableLabel{.section = kRemovable, .key = "Label", .type = kText, .textDefault = "HGM"};

// CD
inline constexpr Setting kMethod{.section = kCD, .key = "Method", .intDefault = 2, .task = true};
inline constexpr Setting kUDF{.section = kCD, .key = "UDF"};
inline constexpr Setting kVerify{.section = kCD, .key = "Verify", .task = true};
inline constexpr Setting kSpeed{.section = kCD, .key = "Speed", .intDefault = 1, .task = true};
inline constexpr Setting kMemoryZip{.section = kCD, .key = "Memory ZIP"};
// 1 burns through our own recorder layer, 0 through the system's disc-writer server; only the
// disc page writes it, the start-up reads it.
inline constexpr Setting kMAPI{.section = kCD, .key = "MAPI"};

// Burn
inline constexpr Setting kFinalize{.section = kBurn, .key = "Finalize", .task = true};
inline constexpr Setting kEject{.section = kBurn, .key = "Eject", .intDefault = 1, .task = true};
inline constexpr Setting kAuto{.section = kBurn, .key = "Auto", .task = true};
inline constexpr Setting kMD5{.section = kBurn, .key = "MD5", .task = true};
inline constexpr Setting k4GB{.section = kBurn, .key = "4GB"};

// Quick Connect: the FTP login, and the firewall that every run uses.
inline constexpr Setting kHost{
    .section = kQuickConnect, .key = "Host", .type = kText, .task = true};
inline constexpr Setting kPort{
    .section = kQuickConnect, .key = "Port", .intDefault = 21, .task = true};
inline constexpr Setting kAnonymous{.section = kQuickConnect, .key = "Anonymous", .task = true};
inline constexpr Setting kPassive{
    .section = kQuickConnect, .key = "Passive", .task = true, .hasBuiltIn = true, .builtInInt = 1};
inline constexpr Setting kLogon{
    .section = kQuickConnect, .key = "Logon", .type = kText, .task = true};
inline constexpr Setting kPassword{
    .section = kQuickConnect, .key = "Password", .type = kScrambled, .task = true};
inline constexpr Setting kSavePassword{
    .section = kQuickConnect, .key = "Save Password", .task = true};
inline constexpr Setting kLogonType{.section = kQuickConnect, .key = "Logon Type"};
inline constexpr Setting kFirewallHost{
    .section = kQuickConnect, .key = "Firewall Host", .type = kText};
inline constexpr Setting kFirewallPort{
    .section = kQuickConnect, .key = "Firewall Port", .intDefault = 21};
inline constexpr Setting kFirewallLogon{
    .section = kQuickConnect, .key = "Firewall Logon", .type = kText};
inline constexpr Setting kFirewallPassword{
    .section = kQuickConnect, .key = "Firewall Password", .type = kScrambled};
inline constexpr Setting kFirewallSavePassword{.section = kQuickConnect,
                                               .key = "Firewall Save Password"};

// Transfer, Upload, Download
inline constexpr Setting kTransferRetry{
    .section = kTransfer, .key = "Retry", .intDefault = 60, .task = true};
inline constexpr Setting kTransferWait{
    .section = kTransfer, .key = "Wait", .intDefault = 10, .task = true};
inline constexpr Setting kTransferTimeout{
    .section = kTransfer, .key = "Timeout", .intDefault = 30, .task = true};
inline constexpr Setting kUploadTemp{.section = kUpload, .key = "Temp", .task = true};
inline constexpr Setting kUploadLocalTime{.section = kUpload, .key = "Local Time", .task = true};
inline constexpr Setting kDownloadTemp{.section = kDownload, .key = "Temp", .task = true};
inline constexpr Setting kDownloadServerTime{
    .section = kDownload, .key = "Server Time", .task = true};

// FTP, Connection ("Wait" is in seconds)
inline constexpr char kDefaultAsciiExtensions[] =
    ".asp;.bash;.bat;.c;.cfm;.cgi;.cpp;.css;.dhtml;.h;.htaccess;.htm;.html;.htpasswd;.ini;.js;"
    ".mak;.php;.phtml;.pl;.pm;.shtml;.text;.txt;.xml;";
inline constexpr Setting kTransMode{
    .section = kFTP, .key = "Trans Mode", .intDefault = 2, .task = true};
inline constexpr Setting kExtension{.section = kFTP,
                                    .key = "Extension",
                                    .type = kText,
                                    .textDefault = kDefaultAsciiExtensions,
                                    .task = true,
                                    .hasBuiltIn = true,
                                    .builtInText = ""};
inline constexpr Setting kConnectRetry{
    .section = kConnection, .key = "Retry", .intDefault = 7, .task = true};
inline constexpr Setting kConnectWait{
    .section = kConnection, .key = "Wait", .intDefault = 3, .task = true};
inline constexpr Setting kConnectTimeout{
    .section = kConnection, .key = "Timeout", .intDefault = 10, .task = true};

// Online
inline constexpr Setting kOnlineLogon{
    .section = kOnline, .key = "Logon", .type = kText, .task = true};
inline constexpr Setting kOnlinePassword{
    .section = kOnline, .key = "Password", .type = kScrambled, .task = true};
inline constexpr Setting kOnlineSavePassword{
    .section = kOnline, .key = "Save Password", .task = true};

// Notification
inline constexpr Setting kFrom{.section = kNotification, .key = "From", .type = kText};
inline constexpr Setting kTo{.section = kNotification, .key = "To", .type = kText};
inline constexpr Setting kSubject{.section = kNotification, .key = "Subject", .type = kText};
inline constexpr Setting kCc{.section = kNotification, .key = "Cc", .type = kText};
inline constexpr Setting kMessage{.section = kNotification,
                                  .key = "Message",
                                  .type = kText,
                                  .rule = DefaultRule::StringTable,
                                  .stringId = 65337};
// The mail server notifications and mailed files go through (security: 0 none, 1 STARTTLS, 2 TLS).
inline constexpr Setting kSmtpServer{.section = kNotification, .key = "SMTP Server", .type = kText};
inline constexpr Setting kSmtpPort{.section = kNotification, .key = "SMTP Port", .intDefault = 587};
inline constexpr Setting kSmtpSecurity{.section = kNotification, .key = "SMTP Security", .intDefault = 1};
inline constexpr Setting kSmtpUser{.section = kNotification, .key = "SMTP User", .type = kText};
inline constexpr Setting kSmtpPassword{.section = kNotification, .key = "SMTP Password", .type = kScrambled};

// Configuration - Extract
inline constexpr Setting kMangleLfn{.section = kExtract, .key = "Mangle LFN"};
inline constexpr Setting kIgnoreLfn{.section = kExtract, .key = "Ignore LFN"};
inline constexpr Setting kExtractOverwrite{
    .section = kExtract, .key = "Overwrite", .intDefault = 3, .hasBuiltIn = true, .builtInInt = 0};
inline constexpr Setting kRestorePath{.section = kExtract, .key = "Restore Path", .intDefault = 1};
inline constexpr Setting kExtractIgnoreError{
    .section = kExtract, .key = "Ignore Error", .hasBuiltIn = true, .builtInInt = 1};
inline constexpr Setting kIgnoreVolume{.section = kExtract, .key = "Ignore Volume"};
inline constexpr Setting kRenameMask{
    .section = kExtract, .key = "Rename Mask", .type = kText, .textDefault = "%f (%n)"};
inline constexpr Setting kANSI{.section = kExtract, .key = "ANSI"};
inline constexpr Setting kPartial{.section = kExtract, .key = "Partial"};

// Restore
inline constexpr Setting kRestoreOverwrite{
    .section = kRestore, .key = "Overwrite", .intDefault = 3, .hasBuiltIn = true, .builtInInt = 0};
inline constexpr Setting kRestoreIgnoreError{
    .section = kRestore, .key = "Ignore Error", .hasBuiltIn = true, .builtInInt = 1};

// Configuration (the folder settings are in harrowg9/core/core_settings.h), Program, Program
// Options, Scheduler
inline constexpr Setting kShowSplashScreen{
    .section = kConfiguration, .key = "Show Splash Screen", .intDefault = 1};
inline constexpr Setting kShowStartPage{
    .section = kConfiguration, .key = "Show Start Page", .intDefault = 1};
inline constexpr Setting kFullPath{.section = kConfiguration, .key = "Full Path"};
inline constexpr Setting kIMAPI1{.section = kConfiguration, .key = "IMAPI1"};
// The visual style, commands 410-418.
inline constexpr Setting kApplicationLook{
    .section = kProgram, .key = "ApplicationLook", .intDefault = 416};
inline constexpr Setting kAssociation{
    .section = kProgramOptions, .key = "Association", .intDefault = 1};
inline constexpr Setting kTrayIcon{.section = kProgramOptions, .key = "Tray Icon", .intDefault = 1};
// Catalog nodes whose entries hold folders can be expanded into folder nodes.
inline constexpr Setting kShowTreeSubDirectories{.section = kProgramOptions, .key = "Show Tree SubDirectories"};
// The task last selected in the task tree, selected again when the tree is loaded.
inline constexpr Setting kActiveSet{.section = "Frame", .key = "Active Set", .type = SettingType::Text};
// The file type last chosen in the File Open dialog.
inline constexpr Setting kOpenIndex{.section = "Frame", .key = "Open Index"};
// The tasks of the notification-icon menu: one text key per task, named as the task. The entry
// refers to the caller's name.
inline constexpr char kTrayMenu[] = "Tray Menu";
inline Setting TrayMenuEntry(const std::string& taskName) {
  return Setting{.section = kTrayMenu, .key = taskName.c_str(), .type = SettingType::Text};
}
// A temporary name would be gone before the entry is used.
Setting TrayMenuEntry(std::string&& taskName) = delete;
// 1 while the user scheduler is switched on.
inline constexpr Setting kAutoScheduler{.section = kScheduler, .key = "Auto Scheduler"};
// The main window's tool bar and splitter; stored 1 for the splitter reads as 0.
inline constexpr Setting kProgramToolbar{.section = kProgramOptions, .key = "Toolbar", .intDefault = 1};
inline constexpr Setting kSplitter{.section = kProgramOptions, .key = "Splitter"};
// The preview window's status bar.
inline constexpr Setting kPreviewStatus{.section = kProgramOptions, .key = "Preview Status"};
// Captions of the preview pane's six tool buttons, defaults "General" to "Spreadsheet".
constexpr Setting PreviewToolButtonName(const char* key, platform::UINT stringId) {
  return {.section = kProgramOptions, .key = key, .type = kText, .rule = DefaultRule::StringTable, .stringId = stringId};
}
inline constexpr Setting kPreviewToolButtonNames[] = {
    PreviewToolButtonName("button name 0", 700), PreviewToolButtonName("button name 1", 701),
    PreviewToolButtonName("button name 2", 702), PreviewToolButtonName("button name 3", 703),
    PreviewToolButtonName("button name 4", 704), PreviewToolButtonName("button name 5", 705),
};

// Preview Options
inline constexpr Setting kPreviewToolbar{.section = kPreviewOptions, .key = "Toolbar", .intDefault = 1};
inline constexpr Setting kMediaSpeed{.section = kPreviewOptions, .key = "Speed", .intDefault = 8};
inline constexpr Setting kMediaRepeat{.section = kPreviewOptions, .key = "Repeat"};
inline constexpr Setting kVideoWindow{.section = kPreviewOptions, .key = "Video Window"};
inline constexpr Setting kScale{.section = kPreviewOptions, .key = "Scale"};
inline constexpr Setting kTextWrap{.section = kPreviewOptions, .key = "Text Wrap"};
inline constexpr Setting kSoundOff{.section = kPreviewOptions, .key = "Sount Off"};
inline constexpr Setting kLimit{.section = kPreviewOptions, .key = "Limit"};
inline constexpr Setting kUnit{.section = kPreviewOptions, .key = "Unit"};
inline constexpr Setting kSize{.section = kPreviewOptions, .key = "Size"};
inline constexpr Setting kSkipPreviewType{
    .section = kPreviewOptions, .key = "Skip Preview Type", .intDefault = 1};
inline constexpr Setting kSkipPreviewTypeEdit{.section = kPreviewOptions,
                                              .key = "Skip Preview Type Edit",
                                              .type = kText,
                                              .textDefault = "*.swp;pagefile.sys;"};
inline constexpr Setting kTextFontSize{
    .section = kPreviewOptions, .key = "Text Font Size", .rule = DefaultRule::ScreenFontHeight};
inline constexpr Setting kTextFontName{.section = kPreviewOptions,
                                       .key = "Text Font Name",
                                       .type = kText,
                                       .rule = DefaultRule::StringTable,
                                       .stringId = 65490};
inline constexpr Setting kNoPreview{.section = kPreviewOptions, .key = "No Preview"};

// Print Options
inline constexpr Setting kTop{
    .section = kPrintOptions, .key = "Top", .type = kText, .textDefault = "1.0"};
inline constexpr Setting kBottom{
    .section = kPrintOptions, .key = "Bottom", .type = kText, .textDefault = "1.0"};
inline constexpr Setting kLeft{
    .section = kPrintOptions, .key = "Left", .type = kText, .textDefault = "1.0"};
inline constexpr Setting kRight{
    .section = kPrintOptions, .key = "Right", .type = kText, .textDefault = "1.0"};
// The image placement as the radio index 0..3.
inline constexpr Setting kOption{.section = kPrintOptions, .key = "Option"};
inline constexpr Setting kScaleX{.section = kPrintOptions, .key = "Scale X", .intDefault = 1};
inline constexpr Setting kScaleY{.section = kPrintOptions, .key = "Scale Y", .intDefault = 1};
inline constexpr Setting kHeader{.section = kPrintOptions, .key = "Header", .intDefault = 1};
inline constexpr Setting kPaperSize{
    .section = kPrintOptions, .key = "Paper Size", .rule = DefaultRule::LetterPaperByLocale};
inline constexpr Setting kDraftOutput{.section = kPrintOptions, .key = "Draft Output"};
inline constexpr Setting kLayout{.section = kPrintOptions, .key = "Layout"};
inline constexpr Setting kFontIndex{.section = kPrintOptions, .key = "Font Index"};
inline constexpr Setting kTab{.section = kPrintOptions, .key = "Tab", .intDefault = 4};

// Every entry above and the core's own, section by section.
std::span<const Setting* const> AllSettings();

}  // namespace settings

}  // namespace harrowg9
