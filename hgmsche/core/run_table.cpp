/*
 * Runs the schedule. A pass of RunDueScripts notes ended processes, brings the table in step with
 * the document, applies time limits, starts due scripts and their tasks, then refreshes the list
 * and saves. runs_ holds one entry per script at the document's index, and Init rebuilds it when
 * the two differ. A run is pending from its accepted start until its tasks are dealt with;
 * currentTask is the awaited task's index, or -1 when none is awaited. Tasks that lose their entry
 * move to detached_, so that their ends are still noted.
 */
#include "hgmsche/core/run_table.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/resource_strings.h"
#include "hgmsche/core/ini_file.h"
#include "hgmsche/core/run_status_text.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_messages.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgmsche/core/script_due.h"
#include "hgmsche/core/script_ownership.h"
#include "platform/base/display_path.h"
#include "platform/base/last_error.h"
#include "platform/kernel/window_messages.h"
#include "records/schedule_request.h"

namespace hgmsche {

namespace {

constexpr unsigned kLaunchedString = 140;    // "Launched (0)"
constexpr unsigned kCompletedString = 141;   // "Completed (0)"
constexpr unsigned kTerminatedString = 142;  // "Terminated because maximum run time elapsed"
constexpr unsigned kRunningString = 143;     // "Running"
constexpr unsigned kWaitingString = 145;     // "Waiting"
// The main program's status for a run that made its backup but skipped some files: the script
// did run.
constexpr platform::DWORD kIncompleteRunStatus = 3;

bool IsOwnedBy(const std::string& owner) { return NamesMatch(owner, TheSchedulerState().userName); }

// A script without an owner key was added in this scheduler's window: it is its user's.
std::string OwnerOfScript(const CSvScript& script) {
  return script.creator.empty() ? TheSchedulerState().userName : OwnerNameOf(script.creator);
}

}  // namespace

std::string OwnerNameOf(const std::string& ownerKey) {
  // Only a leading word is cut off; a key without it is taken whole as the name.
  const std::string_view word = kOwnerKeyWord;
  return ownerKey.starts_with(word) ? ownerKey.substr(word.size()) : ownerKey;
}

RunTable::RunTable(CSvDoc& document, platform::HWND promptTarget, TaskLauncher& launcher, Clock clock)
    : document_(document),
      promptTarget_(promptTarget),
      launcher_(launcher),
      clock_(clock ? std::move(clock) : [] { return static_cast<ScheduleTime>(std::time(nullptr)); }) {}

ScriptRun RunTable::FreshRun(const CSvScript& script) const {
  ScriptRun run;
  run.script = &script;
  run.scriptIdentity = script.Identity();
  // Starting from the saved lastRun keeps a rebuilt table from treating a script that has run as
  // one never started.
  run.lastStart = script.lastRun;
  run.tasks.resize(static_cast<std::size_t>(script.TaskCount()));
  return run;
}

bool RunTable::IsRunOf(const ScriptRun& run, int n) const {
  const CSvScript* script = document_.GetScript(n);
  // A pointer alone could match a later script made at the same address; the identity tells them
  // apart.
  return script && run.script == script && run.scriptIdentity == script->Identity();
}

void RunTable::Init() {
  std::unordered_map<std::uint64_t, ScriptRun*> before;
  // The map points into runs_, which must therefore stay as it is until the new table replaces it
  // below.
  for (ScriptRun& run : runs_) before[run.scriptIdentity] = &run;
  std::vector<ScriptRun> runs;
  runs.reserve(static_cast<std::size_t>(document_.ScriptCount()));
  for (int n = 0; n < document_.ScriptCount(); ++n) {
    const CSvScript& script = *document_.GetScript(n);
    const auto kept = before.find(script.Identity());
    // A run under way is kept only while its task count fits, since entries belong to tasks by
    // index.
    if (kept != before.end() && kept->second->pending && !kept->second->finished &&
        kept->second->tasks.size() == static_cast<std::size_t>(script.TaskCount())) {
      runs.push_back(std::move(*kept->second));
      // What stays in the map has its tasks detached below, so a kept run must leave it.
      before.erase(kept);
    } else {
      ScriptRun fresh = FreshRun(script);
      // A failed run gave the script its old LastRun back; it is still not due again here.
      if (kept != before.end()) fresh.lastStart = std::max(fresh.lastStart, kept->second->lastStart);
      runs.push_back(std::move(fresh));
    }
  }
  for (auto& [script, run] : before)
    for (TaskRun& task : run->tasks) Detach(task);
  runs_ = std::move(runs);
  // AcceptStart compares this number before and after a prompt to learn whether the table was
  // rebuilt meanwhile.
  ++generation_;
}

void RunTable::Detach(TaskRun& task) {
  // Keeps a task that has a process or an end still to be noted. The entry is moved from, so the
  // caller has to clear, replace or erase it afterwards.
  if (task.process || (task.started && !task.endNoted)) detached_.push_back(std::move(task));
}

void RunTable::Reap() {
  // Ends are noted before the erase, which drops the data that the log line and the restored
  // lastRun come from.
  for (TaskRun& task : detached_) NoteEnd(task);
  std::erase_if(detached_, [](const TaskRun& task) {
    return !task.process || task.process->ExitCode() != platform::STILL_ACTIVE;
  });
  // Reaches tasks that EvaluateTask no longer watches, such as those launched without waiting;
  // their failures would otherwise go unlogged.
  for (ScriptRun& run : runs_)
    for (TaskRun& task : run.tasks)
      if (task.process && !task.running) NoteEnd(task);
}

std::unordered_map<std::string, int> RunTable::RunningRunsByOwner() {
  std::unordered_map<std::string, int> running;
  // Live processes are counted, detached ones included, so a run that lost its entry still takes
  // up its owner's share.
  const auto count = [&](TaskRun& task) {
    if (task.process && task.process->ExitCode() == platform::STILL_ACTIVE) ++running[task.owner];
  };
  for (TaskRun& task : detached_) count(task);
  for (ScriptRun& run : runs_) std::ranges::for_each(run.tasks, count);
  return running;
}

void RunTable::NoteEnd(TaskRun& task) {
  // Makes repeated calls harmless: an end is logged once, while a process still active returns
  // below without being marked and is looked at again later.
  if (!task.started || task.endNoted) return;
  std::string line;
  bool ran = false;  // the backup was made, if not whole
  if (!task.process) {
    line = !task.refusal.empty() ? task.refusal
                                 : "Backup " + task.owner + " " + task.scriptName + " could not start - " +
                                       FormatSystemError(task.startError) + " (" + std::to_string(task.startError) +
                                       ")";
  } else {
    const platform::DWORD code = task.process->ExitCode();
    if (code == platform::STILL_ACTIVE) return;
    if (code != 0)
      line = "Backup " + task.owner + " " + task.scriptName + " failed: " +
             FailedRunStatus(code, task.process->TerminationSignal());
    // An incomplete backup is logged like a failure, but its script keeps the new lastRun.
    ran = code == kIncompleteRunStatus;
  }
  task.endNoted = true;
  if (line.empty()) return;
  WriteLogLine(line);
  // The owner cannot read the system scheduler's log: the line goes to a log of their own too.
  if (TheSchedulerState().systemMode && !IsOwnedBy(task.owner) && !WriteUserLogLine(task.owner, line))
    WriteLogLine("The log of " + task.owner + " could not be written");
  if (ran) return;
  // A run that failed or never started gives the script its old lastRun back. The script is found
  // by identity, wherever it now stands, and a lastRun set since by something else is left alone.
  // With lastRun 100 and a start at 500, a failure puts 100 back; if the script was started again
  // at 900, then 900 stays.
  for (int n = 0; n < document_.ScriptCount(); ++n) {
    CSvScript& script = *document_.GetScript(n);
    if (script.Identity() != task.scriptIdentity || script.lastRun != task.runStart) continue;
    script.lastRun = task.lastRunBefore;
    document_.SetModifiedFlag();
    // Makes the pass save the schedule at its end even if it starts nothing.
    lastRunRestored_ = true;
  }
}

// An index outside the table throws here, whereas RunOf answers null.
void RunTable::ResetTaskRuns(int n) { ResetRun(runs_.at(static_cast<std::size_t>(n))); }

void RunTable::ResetRun(ScriptRun& run) {
  for (TaskRun& task : run.tasks) Detach(task);
  // Resizing alone would keep the old entries; clearing first gives each task a fresh one.
  run.tasks.clear();
  run.tasks.resize(static_cast<std::size_t>(run.script->TaskCount()));
}

const ScriptRun* RunTable::RunOf(int n) const {
  return n >= 0 && static_cast<std::size_t>(n) < runs_.size() ? &runs_[static_cast<std::size_t>(n)] : nullptr;
}

void RunTable::EnforceRunTimeLimits(ScriptRun& run, ScheduleTime now) {
  for (std::size_t k = 0; k < run.tasks.size(); ++k) {
    const CSvTask* task = run.script->GetTask(static_cast<int>(k));
    TaskRun& entry = run.tasks[k];
    // Launched tasks too: only what the next task waits for is watched, but every one is limited.
    if (!task || !task->endTask || entry.terminated || !entry.process ||
        entry.process->ExitCode() != platform::STILL_ACTIVE)
      continue;
    const long long limit = static_cast<long long>(task->endTaskHrs) * 60 + task->endTaskMins;
    // The age is cut to whole minutes: with a limit of 1 hour 30 minutes, a task aged 5399 seconds
    // counts as 89 minutes and goes on, and at 5400 it is closed. A limit of 0 closes it at the
    // next pass.
    if ((now - entry.startedAt) / 60 < limit) continue;
    entry.process->Close();
    entry.running = false;
    // Keeps later passes from closing the process again and makes EvaluateTasks show the
    // time-limit text.
    entry.terminated = true;
  }
}

void RunTable::EvaluateTask(ScriptRun& run, TaskRun& task) {
  bool failed = false;
  if (!task.process) {
    task.status = FailedStartStatus(task.startError);
    failed = true;
  } else if (const platform::DWORD code = task.process->ExitCode(); code == platform::STILL_ACTIVE) {
    // An awaited task returns with running still set, so the next pass looks at it again.
    if (task.waited) {
      task.status = LoadResString(kRunningString);
      task.statusMark = ' ';
      return;
    }
    // Only awaited tasks are watched; one launched alone is left to run.
    task.status = LoadResString(kLaunchedString);
    task.statusMark = '0';
    // From here on it is Reap that notes the end of this task.
    task.running = false;
    return;
  } else if (code != 0) {
    task.status = FailedRunStatus(code, task.process->TerminationSignal());
    failed = true;
  } else {
    task.status = LoadResString(task.waited ? kCompletedString : kLaunchedString);
  }
  task.running = false;
  task.statusMark = failed ? '1' : '0';
  // A failed task with cancel set ends the whole script, so the tasks after it are not started.
  if (failed && task.cancel) run.finished = true;
  NoteEnd(task);
}

void RunTable::EvaluateTasks(ScriptRun& run) {
  for (std::size_t j = 0; j < run.tasks.size(); ++j) {
    TaskRun& task = run.tasks[j];
    // Tested first, because a terminated task has running cleared and could otherwise be shown as
    // waiting.
    if (task.terminated) {
      task.status = LoadResString(kTerminatedString);
      task.statusMark = ' ';
    } else if (task.running) {
      EvaluateTask(run, task);
    } else if (run.currentTask >= 0 && static_cast<int>(j) > run.currentTask) {
      task.status = LoadResString(kWaitingString);
      task.statusMark = ' ';
    }
  }
}

void RunTable::RefreshTaskStatus() {
  const int current = document_.CurrentScript();
  if (current < 0 || static_cast<std::size_t>(current) >= runs_.size()) return;
  ScriptRun& run = runs_[static_cast<std::size_t>(current)];
  // The document may have changed since the table was built; these tasks would then fill another
  // script's rows.
  if (!IsRunOf(run, current)) return;
  EvaluateTasks(run);
  ScheduleViews& views = document_.Views();
  for (std::size_t j = 0; j < run.tasks.size(); ++j) {
    const int row = static_cast<int>(j);
    if (run.lastStart != NeverTime()) views.SetTaskCell(row, 3, FormatDateTime(run.lastStart));
    views.SetTaskCell(row, 0, std::string(1, run.tasks[j].statusMark));
    views.SetTaskCell(row, 2, run.tasks[j].status);
  }
}

int RunTable::RunDueScripts() {
  // Read once, so all scripts of a pass are measured against the same moment even if a prompt
  // holds the pass up.
  const ScheduleTime now = clock_();
  Reap();
  // The table is in step only with the same count and the same script at each index; a script
  // added, removed or replaced leads to a rebuild.
  bool inStep = static_cast<int>(runs_.size()) == document_.ScriptCount();
  for (std::size_t n = 0; inStep && n < runs_.size(); ++n) inStep = IsRunOf(runs_[n], static_cast<int>(n));
  if (!inStep) Init();

  SchedulerState& state = TheSchedulerState();
  const StartupFlags flags{state.startedAtLogon, state.firstPass};
  std::unordered_map<std::string, int> running;
  if (state.systemMode) running = RunningRunsByOwner();
  bool started = false;
  for (std::size_t n = 0; n < runs_.size(); ++n) {
    ScriptRun& run = runs_[n];
    CSvScript& script = *document_.GetScript(static_cast<int>(n));
    EnforceRunTimeLimits(run, now);
    EvaluateTasks(run);
    // Time limits are applied before this test, so tasks still going on in a finished run are
    // limited too.
    if (run.finished) continue;
    // An awaited last task needs two passes to get here: StartTasks sets currentTask to -1 in the
    // pass that sees its end, and the next pass closes the run.
    if (run.pending && run.currentTask == -1) {
      run.pending = false;
      // One task with deleteAfterRun is enough to mark the script. RemoveFinishedScripts deletes
      // it later, because doing so here would change the document under this loop.
      if (script.type == kOnce) {
        for (int m = 0; m < script.TaskCount(); ++m)
          if (script.GetTask(m)->deleteAfterRun) run.deleteAfterRun = true;
        run.finished = true;
        continue;
      }
      if (script.type == kAtStartup || script.type == kNotOffered) {
        run.finished = true;
        continue;
      }
    }
    // A recurring script whose run was just closed comes straight to the due test in the same
    // pass.
    if (!run.pending) {
      // The run's lastStart is used because script.lastRun is set back after a failure, which
      // would make the script look due again.
      if (!IsScriptDue(script, run.lastStart, now, flags)) continue;
      const std::string owner = OwnerOfScript(script);
      if (state.systemMode && running[owner] >= kRunsPerUserAtOnce) {
        // The exchange logs the wait once, not at every pass; the flag is cleared when the script
        // starts.
        if (!std::exchange(run.waitsForOwner, true))
          WriteLogLine("Backup " + owner + " " + platform::ToDisplayPath(script.description) + " waits: " +
                       std::to_string(kRunsPerUserAtOnce) + " runs of " + owner + " are going on");
        continue;
      }
      bool stale = false;
      if (!AcceptStart(run, script, now, stale)) {
        if (!stale) continue;
        // A request changed the schedule while a prompt waited: the rest waits for the next pass.
        if (started || lastRunRestored_) document_.SaveSchedule();
        lastRunRestored_ = false;
        // firstPass is still set on this way out, so the next pass counts as the first one for the
        // scripts not reached.
        return 1;
      }
      started = true;
      run.waitsForOwner = false;
      // The counts were taken before the loop, so a start is added at once; otherwise several due
      // scripts of one owner could exceed the limit in a single pass.
      ++running[owner];
    }
    StartTasks(run, script, now);
  }
  RefreshTaskStatus();
  state.firstPass = false;
  if (started || lastRunRestored_) document_.SaveSchedule();
  lastRunRestored_ = false;
  // Gives 1 while at least one run is unfinished, and 0 when all are finished or there are no
  // scripts.
  return std::ranges::any_of(runs_, [](const ScriptRun& run) { return !run.finished; }) ? 1 : 0;
}

bool RunTable::AcceptStart(ScriptRun& run, CSvScript& script, ScheduleTime now, bool& stale) {
  const std::string owner = OwnerOfScript(script);
  if (script.runLogon == 1 && !IsOwnedBy(owner)) return false;
  // Init may run while a prompt waits for its answer, and the references run and script may then
  // no longer be valid. The number is therefore compared after each prompt, before either is
  // touched again.
  const std::uint64_t generation = generation_;
  if (!TheSchedulerState().systemMode && script.prompt == 1) {
    const std::string text = owner + platform::ToDisplayPath(script.description);
    script.promptCheck = now;
    document_.SetModifiedFlag();
    const platform::LRESULT answer = platform::SendMessage(
        promptTarget_, WM_SCHED_START_PROMPT, reinterpret_cast<platform::WPARAM>(text.c_str()), 0);
    if (generation != generation_) {
      stale = true;
      return false;
    }
    if (answer == 0) {
      WriteLogLine("Cancel Backup " + text + " by User");
      return false;
    }
  }
  if (script.notify == 1) {
    std::string description = script.description;
    if (description.ends_with('1')) description.pop_back();
    const std::string text = owner + platform::ToDisplayPath(description);
    script.check = now;
    document_.SetModifiedFlag();
    const platform::LRESULT answer =
        platform::SendMessage(promptTarget_, WM_SCHED_REMINDER_PROMPT, reinterpret_cast<platform::WPARAM>(text.c_str()),
                              static_cast<platform::LPARAM>(static_cast<std::uint32_t>(script.lastRun)));
    if (generation != generation_) {
      stale = true;
      return false;
    }
    if (answer == 0) return false;
  }
  run.pending = true;
  run.lastStart = now;
  // Must be saved before lastRun is overwritten below; it is the value NoteEnd puts back after a
  // failure.
  run.lastRunBefore = script.lastRun;
  ResetRun(run);
  script.lastRun = now;
  document_.SetModifiedFlag();
  return true;
}

// Goes on from the awaited task: returns while it runs, otherwise starts the tasks after it up to
// and including the next one to be awaited. With tasks A, B and C where only B is awaited, the
// first call starts A and B and sets currentTask to 1; a call after B's end starts C and sets it
// to -1.
void RunTable::StartTasks(ScriptRun& run, const CSvScript& script, ScheduleTime now) {
  const int awaited = run.currentTask;
  if (awaited >= 0) {
    TaskRun& task = run.tasks[static_cast<std::size_t>(awaited)];
    if (task.process && task.process->ExitCode() == platform::STILL_ACTIVE) return;
    if (task.running) EvaluateTask(run, task);
    // A task whose process never started counts as failed too. Without cancel, the following tasks
    // start in spite of the failure.
    const bool failed = !task.process || task.process->ExitCode() != 0;
    if (failed && task.cancel) {
      run.finished = true;
      return;
    }
  }
  const int count = script.TaskCount();
  for (int k = 0; k < count; ++k) {
    if (k <= awaited) {
      if (k == count - 1) run.currentTask = -1;
      continue;
    }
    if (run.tasks[static_cast<std::size_t>(k)].running) continue;
    const std::string owner = OwnerOfScript(script);
    WriteLogLine("Backup " + owner + " " + platform::ToDisplayPath(script.description));
    // The user scheduler runs only its user's tasks; another owner's counts as started.
    if (!IsOwnedBy(owner) && !TheSchedulerState().systemMode) continue;
    StartTask(run, script, k, now);
    TaskRun& task = run.tasks[static_cast<std::size_t>(k)];
    task.waited = script.GetTask(k)->wait == 1;
    run.currentTask = task.waited ? k : -1;
    if (task.waited) break;
  }
  EvaluateTasks(run);
}

void RunTable::StartTask(ScriptRun& run, const CSvScript& script, int k, ScheduleTime now) {
  const CSvTask& task = *script.GetTask(k);
  TaskRun& entry = run.tasks[static_cast<std::size_t>(k)];
  const std::string owner = OwnerOfScript(script);
  std::string parameters = task.parameters;
  std::string runAs;
  // A task of another owner is told that name in its parameters and is started under that user.
  if (!IsOwnedBy(owner)) {
    parameters += " /S" + owner;
    runAs = owner;
  }
  entry.cancel = task.cancel != 0;
  // Set even if the start fails below, so that EvaluateTask finds an entry without a process,
  // shows the error and has NoteEnd log it.
  entry.running = true;
  entry.startedAt = now;
  entry.started = true;
  // These copies let NoteEnd log the end and find the script after the entry has been detached
  // from its run.
  entry.scriptIdentity = script.Identity();
  entry.owner = owner;
  entry.scriptName = platform::ToDisplayPath(script.description);
  entry.runStart = run.lastStart;
  entry.lastRunBefore = run.lastRunBefore;
  // The system scheduler runs a task only while its files are still its owner's: a file handed
  // to another user since the request must not run with the owner's rights.
  if (TheSchedulerState().systemMode && CheckScriptOwnership(script, owner) != ScriptOwnership::kOwned) {
    // With no process, startError gives the list its status, while refusal takes the place of the
    // usual log line.
    entry.startError = platform::ERROR_ACCESS_DENIED;
    entry.refusal = "Backup " + owner + " " + entry.scriptName + " refused: its task-script files are not " + owner +
                    "'s";
    return;
  }
  entry.process = launcher_.Start(GetMainProgramPath(), parameters, task.folder, runAs, entry.startError);
}

void RunTable::RemoveFinishedScripts() {
  bool removed = false;
  for (ScriptRun& run : runs_) {
    if (!run.deleteAfterRun) continue;
    // Cleared before the attempt, so a script that has to stay is tried and logged only once.
    run.deleteAfterRun = false;
    const CSvScript& script = *run.script;
    ScheduleRequest request;
    request.command = kScheduleDelete;
    request.ownerKey = script.creator;
    request.scriptPath = script.description;
    std::array<std::uint8_t, kScheduleRequestSize> bytes{};
    if (!SerializeScheduleRequest(request, bytes)) {
      WriteLogLine("Script " + platform::ToDisplayPath(script.description) + " stays: its name or owner is longer than 255 characters");
      continue;
    }
    // Removing by key must not take another script that shares it.
    if (document_.FindScript(script.description, script.creator) != &script) {
      WriteLogLine("Script " + platform::ToDisplayPath(script.description) + " stays: another script has the same name and owner");
      continue;
    }
    if (document_.DeleteScheduleRequest(bytes)) removed = true;
  }
  if (!removed) return;
  // The removed scripts' records go; the others keep their runs.
  std::unordered_set<std::uint64_t> remaining;
  // Identities are compared because the pointer to a deleted script must not be followed.
  for (int n = 0; n < document_.ScriptCount(); ++n) remaining.insert(document_.GetScript(n)->Identity());
  std::erase_if(runs_, [&](ScriptRun& run) {
    if (remaining.contains(run.scriptIdentity)) return false;
    for (TaskRun& task : run.tasks) Detach(task);
    return true;
  });
  document_.SaveSchedule();
}

}  // namespace hgmsche
