#pragma once
// Whose a script is. A script belongs to the user its Creator names (the owner key word followed
// by the user's name), and a request on a user's behalf may act on it only when the task-script
// files it names (its Description, a reminder's without the trailing "1", and each task's quoted
// Parameters) are that user's own, in that user's folders: each file owned by that user, every
// folder above it owned by that user or by root, and none writable by anybody else
// (platform/base/path_trust.h).
#include <string>
#include <string_view>

#include "hgmsche/core/sv_script.h"

namespace hgmsche {

enum class ScriptOwnership {
  kOwned,     // the owner key names the user and every file is the user's own
  kFileGone,  // the owner key names the user and no file is another's, but one is missing
  kNotOwned,  // another user's owner key, or a file of another user
};

std::string MakeOwnerKey(std::string_view userName);

// The path a task's Parameters name: the text inside one pair of surrounding quotes, or the
// text as it stands.
std::string TaskScriptPathOf(std::string_view parameters);

ScriptOwnership CheckScriptOwnership(const CSvScript& script, std::string_view userName);

}  // namespace hgmsche
