/*
 * Decides whether a schedule request from a given uid may act on the document, and returns the
 * reason when it may not. The uid is tied to a user and that user to the owner key before the
 * rules for the command apply. An add or edit is judged on a throwaway script built from the
 * request as well as on a stored one, a delete or check on the stored one alone.
 */
#include "hgmsche/core/system_request_check.h"

#include "hgmsche/core/ini_file.h"
#include "hgmsche/core/run_table.h"
#include "hgmsche/core/script_ownership.h"
#include "platform/process/user_info.h"

namespace hgmsche {

namespace {

// The script an add or an edit would leave: the record's key and schedule with its task.
CSvScript ScriptOf(const ScheduleRequest& request) {
  CSvScript script;
  script.description = request.scriptPath;
  script.creator = request.ownerKey;
  script.type = request.scheduleType;
  auto task = std::make_unique<CSvTask>();
  task->parameters = request.parameters;
  script.InsertTask(std::move(task), -1);
  return script;
}

int SchedulesOf(const CSvDoc& document, const std::string& ownerKey) {
  int count = 0;
  for (int n = 0; n < document.ScriptCount(); ++n) count += document.GetScript(n)->creator == ownerKey ? 1 : 0;
  return count;
}

}  // namespace

// The shortest match has seven characters, a.hgs with its quotes, so a bare extension fails. The
// first quote after the opening one must be the last character, which rules out a second argument.
bool IsOneQuotedTaskScript(const std::string& parameters) {
  constexpr std::string_view extension = ".hgs\"";
  return parameters.size() > extension.size() + 1 && parameters.front() == '"' &&
         parameters.find('"', 1) == parameters.size() - 1 &&
         NamesMatch(std::string_view(parameters).substr(parameters.size() - extension.size()), extension);
}

std::string RefusalOfSystemRequest(const CSvDoc& document, const ScheduleRequest& request, uid_t asker) {
  platform::UserIdentity who;
  if (!platform::LookUpUserIdentity(asker, who)) return "the asking uid has no user name";
  const std::string user = OwnerNameOf(request.ownerKey);
  // Rebuilding the key from the extracted name must give the same text, so a key in another
  // spelling is refused, even for root.
  if (user.empty() || MakeOwnerKey(user) != request.ownerKey) return "the owner key names no user";
  if (asker != 0 && user != who.name) return "the owner key names " + user + ", not the asking user " + who.name;
  const int position = document.FindScriptIndex(request.scriptPath, request.ownerKey);
  switch (request.command) {
    case kScheduleAdd:
    case kScheduleEdit:
      if (!IsOneQuotedTaskScript(request.parameters)) return "the parameters are not one quoted task-script path";
      if (CheckScriptOwnership(ScriptOf(request), user) != ScriptOwnership::kOwned)
        return "the task-script file is missing or not " + user + "'s";
      // Only kNotOwned refuses here, while the check above demands kOwned: a stored script whose
      // file has gone can still be replaced.
      if (position >= 0 && document.OwnershipOf(position, user) == ScriptOwnership::kNotOwned)
        return "the script names files that are not " + user + "'s";
      // An add over an existing script takes no new place and skips the count; with 100 kept, a
      // new one is refused.
      if (request.command == kScheduleAdd && position < 0 && SchedulesOf(document, request.ownerKey) >= kSchedulesPerUser)
        return user + " has " + std::to_string(kSchedulesPerUser) + " schedules, the most one user may keep";
      return {};
    case kScheduleDelete:
    case kScheduleCheck:
      if (position >= 0 && document.OwnershipOf(position, user) == ScriptOwnership::kNotOwned)
        return "the script names files that are not " + user + "'s";
      return {};
    default: return {};
  }
}

}  // namespace hgmsche
