#include "hgmsche/core/script_ownership.h"

#include <vector>

#include "platform/base/last_error.h"
#include "platform/process/user_info.h"

namespace hgmsche {

namespace {

enum class FileOwnership { kOwned, kGone, kOther };

FileOwnership OwnershipOfFile(const std::string& path, std::string_view userName) {
  platform::FileOwner owner;
  if (path.empty()) return FileOwnership::kGone;
  if (!platform::GetFileOwner(path, owner)) {
    // A file that is there but cannot be looked at is nobody's we could vouch for.
    const platform::DWORD error = platform::GetLastError();
    return error == platform::ERROR_FILE_NOT_FOUND || error == platform::ERROR_PATH_NOT_FOUND ? FileOwnership::kGone
                                                                                            : FileOwnership::kOther;
  }
  return owner.superuser || owner.name == userName ? FileOwnership::kOwned : FileOwnership::kOther;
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
