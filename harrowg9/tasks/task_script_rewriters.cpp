/*
 * Reads or changes single values of a stored task script without building a job from it. Each
 * function loads the member through ReadCurrentTaskMember and returns its fallback, 0 or -1, when
 * nothing comes back. The rewriters change the loaded member with PatchWord or ReplaceRemoteBlock
 * and pass its raw bytes to WriteTaskContainer.
 */
#include "harrowg9/tasks/task_script_rewriters.h"

#include <cstring>

#include "harrowg9/tasks/remote_site_block.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_member_edit.h"
#include "harrowg9/tasks/task_script_reader.h"

namespace harrowg9 {

namespace off = task_record_offsets;

int IsTaskScript(const std::string& path) {
  const std::optional<LoadedTaskMember> loaded = ReadCurrentTaskMember(path);
  return loaded ? static_cast<int>(loaded->parsed.record.batchBackup) : 0;
}

int SetTaskScriptHeaderValue(const std::string& path, int value) {
  std::optional<LoadedTaskMember> loaded = ReadCurrentTaskMember(path);
  if (!loaded) return 0;
  if (loaded->parsed.record.batchBackup != static_cast<std::uint32_t>(value)) {
    PatchWord(*loaded, off::kBatchBackup, static_cast<std::uint32_t>(value));
    WriteTaskContainer(path, loaded->bytes);
  }
  return 1;
}

int ReadTaskSourceKind(const std::string& path) {
  const std::optional<LoadedTaskMember> loaded = ReadCurrentTaskMember(path);
  // -1 rather than 0 marks failure, as 0 is itself a source kind.
  return loaded ? static_cast<int>(loaded->parsed.record.sourceKind) : -1;
}

int UpdateTaskScriptRecord(const std::string& scriptPath) {
  std::optional<LoadedTaskMember> loaded = ReadCurrentTaskMember(scriptPath);
  // 0 also answers a schedule that is already off, and then nothing is written.
  if (!loaded || loaded->parsed.record.scheduleOn == 0) return 0;
  PatchWord(*loaded, off::kScheduleOn, 0);
  return WriteTaskContainer(scriptPath, loaded->bytes) ? 1 : 0;
}

int UpdateTaskScriptAfterUpload(CTaskJob& job) {
  std::optional<LoadedTaskMember> loaded = ReadCurrentTaskMember(job.m_strScriptPath);
  if (!loaded) return 0;
  std::vector<std::uint8_t> block;
  if (auto built = BuildRemoteSiteBlock(job.m_nRemoteKind, *job.m_pFTP1, *job.m_pOnline, *job.m_pFTP3, *job.m_pFTP4))
    block = std::move(*built);
  // Kind and block change together: when no block could be built, kind 0 goes in with the empty
  // one.
  ReplaceRemoteBlock(*loaded, block.empty() ? 0 : static_cast<std::uint32_t>(job.m_nRemoteKind), block);
  return WriteTaskContainer(job.m_strScriptPath, loaded->bytes) ? 1 : 0;
}

int LoadTaskFtpSettings(const std::string& scriptPath, CConfigFTP1& ftp, CConfigFTP3* transfer,
                        CConfigFTP4* connection) {
  const std::optional<LoadedTaskMember> loaded = ReadCurrentTaskMember(scriptPath);
  if (!loaded) return 0;
  const int kind = static_cast<int>(loaded->parsed.record.remoteKind);
  if (!ParseRemoteSiteBlockToPages(ftp, transfer, connection, loaded->parsed.remoteBlock, kind)) return 0;
  if (kind == kRemoteKindOnline) {
    // The parse leaves the bare account name in m_strLogon. The host is built from it first,
    // because the final login joins both.
    const std::string account = ftp.m_strLogon;
    ftp.m_strHost = BuildOnlineHostName(account);
    ftp.m_strLogon = JoinUserAndHost(account, ftp.m_strHost);
    ftp.m_bPassive = 1;
    ftp.m_nPort = 21;
  }
  return 1;
}

}  // namespace harrowg9
