#pragma once
// The string-table ids of the FTP connection's texts.
#include "platform/base/win_types.h"

namespace harrowg9 {

inline constexpr platform::UINT kTextStartingUpload = 48326;      // "Starting to upload files"
inline constexpr platform::UINT kTextStartingTransfer = 48327;    // "Starting to transfer files"
inline constexpr platform::UINT kTextDisconnect = 48329;          // "Disconnect: "
inline constexpr platform::UINT kTextFailCommand = 48330;         // "Fail FTP Command: "
inline constexpr platform::UINT kTextSkipUpload = 48331;          // "Skip upload in update or resume mode: "
inline constexpr platform::UINT kTextFailDownload = 48332;        // "Fail download: "
inline constexpr platform::UINT kTextFailConnect = 48334;         // "Fail Connect: "
inline constexpr platform::UINT kTextDownloaded = 48335;          // "Successful download: "
inline constexpr platform::UINT kTextUploaded = 48336;            // "Successful upload: "
inline constexpr platform::UINT kTextSkipList = 48337;            // "Skip list: "
inline constexpr platform::UINT kTextFolderListed = 48338;        // "Select a Folder to Download to"
inline constexpr platform::UINT kTextUserCancels = 48339;         // "User cancels, stops, or pauses transfer"
inline constexpr platform::UINT kTextFailMkd = 48340;             // "Fail MKD: "
inline constexpr platform::UINT kTextFailCwd = 48341;             // "Fail CWD: "
inline constexpr platform::UINT kTextFailUpload = 48342;          // "Fail upload: "
inline constexpr platform::UINT kTextUploadingFolder = 48343;     // "Starting to upload folder: %s"
inline constexpr platform::UINT kTextSkipDownload = 48344;        // "Skip download in update or resume mode: "
inline constexpr platform::UINT kTextConnected = 48345;           // "Connected: "
inline constexpr platform::UINT kTextFolderCollision = 48349;     // "Collide with folder and skip "
inline constexpr platform::UINT kTextSavingFile = 48352;          // "Saving File: "
inline constexpr platform::UINT kTextOpeningFile = 48354;         // "Opening File: "
inline constexpr platform::UINT kTextFirewallPassword = 48355;    // "Enter Firewall Password"
inline constexpr platform::UINT kTextBackupServer = 48415;        // "Brindlecot Backup Server"
inline constexpr platform::UINT kTextRetryLimit = 48427;          // "Retry limit reached."
inline constexpr platform::UINT kTextAutoResume = 48428;          // "File existed.  Auto resume."
inline constexpr platform::UINT kTextResumeAllowed = 48429;       // "Resume transfer allowed"
inline constexpr platform::UINT kTextFileTimeAllowed = 48430;     // "Set file time allowed"
inline constexpr platform::UINT kTextResumeNotAllowed = 48431;    // "Resume transfer not allowed"
inline constexpr platform::UINT kTextFileTimeNotAllowed = 48432;  // "Set file time not allowed"
inline constexpr platform::UINT kTextFileTimeFailed = 48438;      // "Fail to change file time: "
inline constexpr platform::UINT kTextFolderMissing = 65326;       // "This folder %s does not exist."

}  // namespace harrowg9
