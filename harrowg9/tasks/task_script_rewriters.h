#pragma once
// Readers and rewriters of single values of a task script. A rewrite changes the bytes of the
// stored member in place (its layout is kept) and writes the script again.
#include <string>

namespace harrowg9 {

class CTaskJob;
class CConfigFTP1;
class CConfigFTP3;
class CConfigFTP4;

// The batch-backup flag of a current-layout task script; 0 for any other file.
int IsTaskScript(const std::string& path);
// Stores the batch-backup flag, writing only when it changes. 1 for a current-layout script.
int SetTaskScriptHeaderValue(const std::string& path, int value);
// The source kind of a current-layout task script, -1 otherwise.
int ReadTaskSourceKind(const std::string& path);
// 1 when the script's schedule was on and has been cleared (the scheduler is not told).
int UpdateTaskScriptRecord(const std::string& scriptPath);
// Rebuilds the remote-site block of the job's script from the job's FTP pages. 1/0.
int UpdateTaskScriptAfterUpload(CTaskJob& job);
// The remote-site block of a current-layout script into the pages; an online account becomes
// an FTP login to the service's host. 1/0.
int LoadTaskFtpSettings(const std::string& scriptPath, CConfigFTP1& ftp, CConfigFTP3* transfer,
                        CConfigFTP4* connection);

}  // namespace harrowg9
