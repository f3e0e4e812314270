// The schedule document's side of the main program's requests: add, edit, delete, check and
// clear. Every date of a record is checked before anything changes.
#include <optional>

#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/sv_doc.h"
#include "platform/base/display_path.h"
#include "records/schedule_request.h"

namespace hgmsche {

namespace {

// The times a record sets; none when a date or time it needs is not in the calendar.
struct RequestTimes {
  ScheduleTime startTime = 0;
  ScheduleTime startDate = 0;
  ScheduleTime endDate = 0;
  ScheduleTime lastRun = 0;
};

// An edit of a reminder takes only its last backup; an end date comes with its time in an edit.
enum class RequestKind { kAdd, kEdit };

// Gives none as soon as one conversion fails. Fields that the kind or type does not need keep
// their defaults, so callers must read them under the same conditions: an edit of a reminder may
// take only lastRun, and endDate counts only when hasEndDate is not 0.
std::optional<RequestTimes> TimesOf(const ScheduleRequest& request, RequestKind kind) {
  RequestTimes times;
  bool valid = true;
  if (kind == RequestKind::kAdd || request.scheduleType != kBackupReminder) {
    // The start date is converted twice, with its time for startTime and with time 0 for
    // startDate, so a start on 5 March at 14:30 yields that moment and 5 March 00:00.
    valid = DosDateTimeToTime(request.startDate, request.startTime, times.startTime) &&
            DosDateTimeToTime(request.startDate, 0, times.startDate);
    if (request.hasEndDate != 0) {
      const std::uint16_t endTime = kind == RequestKind::kEdit ? request.endTime : 0;
      valid = valid && DosDateTimeToTime(request.endDate, endTime, times.endDate);
    }
  }
  times.lastRun = NeverTime();
  if (request.scheduleType == kBackupReminder)
    valid = valid && DosDateTimeToTime(request.lastBackupDate, 0, times.lastRun);
  if (!valid) {
    WriteLogLine("Schedule request for " + platform::ToDisplayPath(request.scriptPath) +
                 " refused: a date or time is not valid");
    return std::nullopt;
  }
  return times;
}

// The fields an add and an edit both take from the record.
void TakeScheduleFields(CSvScript& script, const ScheduleRequest& request) {
  script.type = request.scheduleType;
  // Description and Creator form the key. In an edit they receive the same values the script was
  // found by, so its key does not change.
  script.description = request.scriptPath;
  script.prompt = request.prompt;
  script.notify = request.notify;
  script.runLogon = request.runAtLogon;
  script.creator = request.ownerKey;
  script.SetScheduleData(request.scheduleData.data(), request.scheduleData.size());
}

// The low 16 bits, sign-extended.
std::int32_t EndFlagOf(const ScheduleRequest& request) {
  return static_cast<std::int16_t>(request.hasEndDate & 0xFFFF);
}

std::unique_ptr<CSvTask> TaskOf(const ScheduleRequest& request) {
  auto task = std::make_unique<CSvTask>();
  task->description = request.taskDescription;
  task->command = request.program;
  task->parameters = request.parameters;
  task->folder = request.workingFolder;
  task->windowStyle = request.windowStyle;
  task->wait = request.wait;
  task->endTask = request.endTask;
  task->endTaskHrs = request.endHours;
  task->endTaskMins = request.endMinutes;
  task->cancel = request.cancel;
  task->deleteAfterRun = request.deleteAfterRun;
  return task;
}

std::optional<ScheduleRequest> Read(std::span<const std::uint8_t> bytes) {
  ScheduleRequest request;
  if (!ParseScheduleRequest(bytes, request)) return std::nullopt;
  return request;
}

}  // namespace

// Nothing is touched until the record has been read, its key found free and its dates accepted, so
// a refusal leaves the document as it was.
int CSvDoc::AddScheduleRequest(std::span<const std::uint8_t> bytes, ScheduleTime now) {
  const std::optional<ScheduleRequest> request = Read(bytes);
  if (!request || FindScript(request->scriptPath, request->ownerKey)) return 0;
  const std::optional<RequestTimes> times = TimesOf(*request, RequestKind::kAdd);
  if (!times) return 0;

  auto script = std::make_unique<CSvScript>();
  script->lastRun = times->lastRun;
  TakeScheduleFields(*script, *request);
  script->startTime = times->startTime;
  script->startDate = times->startDate;
  if (request->hasEndDate != 0) script->endDate = times->endDate;
  script->end = EndFlagOf(*request);
  script->setTime = now;
  const std::string itemText = script->creator + script->description;
  InsertScript(std::move(script), -1);
  // InsertTask works on the current script, so the new one must be selected first; having been
  // appended, it stands at the last position.
  SelectScript(ScriptCount() - 1);
  views_->InsertScriptItem(itemText, 1, false);
  InsertTask(TaskOf(*request), -1);
  modified_ = true;
  return 1;
}

int CSvDoc::EditScheduleRequest(std::span<const std::uint8_t> bytes, ScheduleTime now) {
  const std::optional<ScheduleRequest> request = Read(bytes);
  if (!request) return 0;
  CSvScript* script = FindScript(request->scriptPath, request->ownerKey);
  if (!script) return 0;
  const std::optional<RequestTimes> times = TimesOf(*request, RequestKind::kEdit);
  if (!times) return 0;

  // A reminder changes only lastRun among the times and leaves start, end and setTime alone. The
  // other types leave lastRun alone, so changing a schedule does not forget when it last ran.
  if (request->scheduleType == kBackupReminder) {
    script->lastRun = times->lastRun;
  } else {
    script->startTime = times->startTime;
    script->startDate = times->startDate;
    if (request->hasEndDate != 0) script->endDate = times->endDate;
    script->end = EndFlagOf(*request);
    script->setTime = now;
  }
  TakeScheduleFields(*script, *request);
  modified_ = true;
  // Makes the edited script current, which the InsertTask below relies on to reach the right
  // script.
  SelectScriptObject(script);
  const int position = FindScriptIndex(script->description, script->creator);
  if (position < 0) return 0;
  views_->SelectScriptItem(position);
  views_->SetScriptItemText(position, script->creator + script->description);
  if (script->TaskCount() == 0) InsertTask(TaskOf(*request), -1);
  return 1;
}

int CSvDoc::DeleteScheduleRequest(std::span<const std::uint8_t> bytes) {
  const std::optional<ScheduleRequest> request = Read(bytes);
  if (!request) return 0;
  const int position = FindScriptIndex(request->scriptPath, request->ownerKey);
  if (position < 0) return 0;
  // Tree items follow the order of scripts_, so the position found before the removal also names
  // the item to delete.
  RemoveScript(position);
  views_->DeleteScriptItem(position);
  modified_ = true;
  return 1;
}

int CSvDoc::CheckScheduleRequest(std::span<const std::uint8_t> bytes) const {
  const std::optional<ScheduleRequest> request = Read(bytes);
  return request && FindScript(request->scriptPath, request->ownerKey) ? 1 : 0;
}

// Unlike OnNewDocument this sets the modified flag, because the emptied schedule is a change that
// has to be saved.
void CSvDoc::ClearAllSchedules() {
  scripts_.clear();
  currentScript_ = -1;
  ShowEmptyTree();
  modified_ = true;
}

void CSvDoc::ClearSchedulesOf(std::string_view ownerKey) {
  // Runs from the end, so an erase shifts only scripts already visited; from the front, removing 0
  // would bring the next script to 0 and the loop would pass it by. The ownerKey must not refer to
  // a Creator held in this list, since the removal frees that text.
  for (int n = ScriptCount() - 1; n >= 0; --n) {
    if (scripts_[static_cast<std::size_t>(n)]->creator != ownerKey) continue;
    RemoveScript(n);
    views_->DeleteScriptItem(n);
  }
  modified_ = true;
}

}  // namespace hgmsche
