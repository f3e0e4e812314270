#pragma once
// The workers that restore a plain-copy backup: a folder of ordinary files, possibly spread over
// several removable volumes, described by its catalog. RunCopyRestore copies each selected entry
// back; RunFtpCopyRestore, for the same backup on a server, decides every file's local target and
// lists the downloads. Both end by posting UM_RESTORE_DONE to the restore thread.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

struct CRestoreJob;

int RunCopyRestore(CRestoreJob& job);
int RunFtpCopyRestore(CRestoreJob& job);

// 1 when the file exists and its local last-write time, taken to the minute, is not older than
// `localTime`.
int IsFileNotOlderThan(const std::string& path, const platform::SYSTEMTIME& localTime);
// 1 when both files exist and the first is not newer than the second.
int IsFileNotNewerThan(const std::string& first, const std::string& second);

}  // namespace harrowg9
