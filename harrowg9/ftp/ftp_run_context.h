#pragma once
// The run engine's record of one FTP connection: built, owned and freed by the backup or restore
// run; the connection keeps a pointer to it until it ends.
#include <cstdint>

#include "harrowg9/core/remote_kinds.h"
#include "platform/base/win_types.h"

class CLog;

namespace platform {
class MessageThread;
}

namespace harrowg9 {

class CControlSocket;
class CConfigFTP3;
class CConfigFTP4;
class CDoubleProgress;
struct FtpTransferNode;
struct FtpUploadFolder;

inline constexpr int kOverwriteEveryFile = 0;
inline constexpr int kSkipEveryExistingFile = 1;

struct FtpRunContext {
  CControlSocket* controlSocket = nullptr;
  // Its thread receives UM_RETRY_UPLOAD, UM_TRANSFER_FINISHED, UM_UPLOAD_SCRIPT_UPDATE and
  // UM_FTP_LOGON_SETTINGS.
  platform::MessageThread* runThread = nullptr;
  CDoubleProgress* progress = nullptr;  // the progress window; may be absent
  CLog* taskLog = nullptr;          // may be absent
  platform::HWND logWindow = 0;     // mirrors the task log's lines
  int logEveryFile = 0;             // 1: each opened, uploaded and saved file goes to the task log
  CConfigFTP3* transferPage = nullptr;
  CConfigFTP4* connectionPage = nullptr;
  // Progress counters, read by the progress window.
  std::int64_t currentFileSize = 0;
  unsigned currentFileNumber = 0;
  unsigned fileCount = 0;
  int remoteKind = kRemoteKindFtp;
  int overwritePolicy = kOverwriteEveryFile;
  int retryCount = 0;   // every file retry and every reconnect of the run
  int useSize = 1;      // SIZE may be used
  int allowResume = 1;  // cleared when a server refuses "REST"
  std::int64_t bytesSent = 0;
  // Work the run thread's timer hands over once the connection is ready.
  FtpUploadFolder* pendingUploadFolders = nullptr;
  FtpTransferNode* pendingNodes = nullptr;
};

}  // namespace harrowg9
