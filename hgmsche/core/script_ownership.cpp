#include "hgmsche/core/script_ownership.h"

#include <vector>

#include <sys/stat.h>

#include "platform/base/path_map.h"
#include "platform/base/path_trust.h"
#include "platform/process/user_info.h"

namespace hgmsche {

namespace {

enum class FileOwnership { kOwned, kGone, kOther };

// The file is the user's, and it and every folder above it are the user's or root's and nobody
// else may change them: otherwise another user could swap the task script between the check and
// the run, or hand the user a script the user never wrote.
FileOwnership OwnershipOfFile(const std::string& path, std::string_view userName) {
  if (path.empty()) return FileOwnership::kGone;
  platform::UserIdentity user;
  if (!platform::LookUpUserIdentity(userName, user)) return FileOwnership::kOther;
  const std::string posixPath = platform::ToPosixPath(path);
  const uid_t owners[] = {0, user.uid};
  std::string why;
  switch (platform::JudgePath(posixPath, owners, why)) {
    case platform::PathTrust::kTrusted: break;
    case platform::PathTrust::kMissing: return FileOwnership::kGone;
    default: return FileOwnership::kOther;
  }
  struct stat info {};
  return stat(posixPath.c_str(), &info) == 0 && info.st_uid == user.uid ? FileOwnership::kOwned : FileOwnership::kOther;
}

}  // namespace

std::string MakeOwnerKey(std::string_view userName) { return std::string(kOwnerKeyWord) + std::string(userName); }

std::string TaskScriptPathOf(std::string_view parameters) {
  if (parameters.size() >= 2 && parameters.front() == '"' && parameters.back() == '"' &&
      parameters.find('"', 1) == parameters.size() - 1)
    return std::string(parameters.substr(1, parameters.size() - 2));
  return std::string(parameters);
}

ScriptOwnership CheckScriptOwnership(const CSvScript& script, std::string_view userName) {
  if (script.creator != MakeOwnerKey(userName)) return ScriptOwnership::kNotOwned;
  std::string description = script.description;
  if (script.type == kBackupReminder && description.ends_with('1')) description.pop_back();
  std::vector<std::string> paths{description};
  for (int m = 0; m < script.TaskCount(); ++m) paths.push_back(TaskScriptPathOf(script.GetTask(m)->parameters));
  bool gone = false;
  for (const std::string& path : paths) {
    switch (OwnershipOfFile(path, userName)) {
      case FileOwnership::kOther: return ScriptOwnership::kNotOwned;
      case FileOwnership::kGone: gone = true; break;
      case FileOwnership::kOwned: break;
    }
  }
  return gone ? ScriptOwnership::kFileGone : ScriptOwnership::kOwned;
}

}  // namespace hgmsche
