#pragma once
// The runner: on every heartbeat pass it closes tasks that ran too long, finds the due scripts,
// asks first when a script says so, starts the scripts' tasks one after the other as runs of the
// main program, watches the ones the next task waits for, and keeps every task's status for the
// task list. The run state has one record per script of the document, whatever its size.
//
// Every task's end is looked at, awaited or not: a task that failed (could not start, was
// refused, or ended with a status other than 0) leaves a line in the scheduler's log, and in the
// system scheduler also in the owner's own log (UserLogPath); unless it was only incomplete, the
// script is not marked as run: it gets back the LastRun it had before, while the table keeps it
// from starting again before its next due time in this process.
//
// The system scheduler starts at most kRunsPerUserAtOnce runs of one user at a time: the rest of
// that user's due scripts stay due and start at later passes, as the earlier runs end, so that a
// user whose many schedules fall on one minute does not have the machine start them all at once.
//
// The prompts are sent to the frame (WM_SCHED_START_PROMPT, WM_SCHED_REMINDER_PROMPT). A frame
// that runs a prompt window lets requests in while it waits: a request that changes the schedule
// then re-initialises the table, and the pass that asked stops there, so it never works on a
// script the request removed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hgmsche/core/schedule_time.h"
#include "hgmsche/core/sv_doc.h"
#include "hgmsche/core/task_process.h"

namespace hgmsche {

inline constexpr int kRunsPerUserAtOnce = 4;

struct TaskRun {
  std::unique_ptr<TaskProcess> process;  // none before the start, or when it could not start
  platform::DWORD startError = 0;        // why the process could not start
  std::string refusal;                   // the log line of a start the scheduler refused
  ScheduleTime startedAt = 0;
  bool running = false;     // the runner still watches the process (or its failure to start)
  bool terminated = false;  // closed by the run-time limit
  bool cancel = false;      // the task's Cancel, taken at the start
  bool waited = false;      // the task's Wait, taken at the start
  std::string status;
  char statusMark = ' ';    // '0' ended well, '1' failed
  // Whose run it was, so that its end is told and judged also after the table forgot the run.
  std::uint64_t scriptIdentity = 0;
  std::string owner;
  std::string scriptName;
  ScheduleTime runStart = 0;       // the LastRun the start gave the script
  ScheduleTime lastRunBefore = 0;  // the LastRun it had before
  bool started = false;
  bool endNoted = false;
};

struct ScriptRun {
  const CSvScript* script = nullptr;
  std::uint64_t scriptIdentity = 0;
  int currentTask = -1;  // the task whose end the run waits for
  bool pending = false;  // a run is in progress
  bool finished = false; // left alone until the table is initialised again
  bool deleteAfterRun = false;
  bool waitsForOwner = false;  // due, but its owner's runs are many: told once in the log
  ScheduleTime lastStart = 0;
  ScheduleTime lastRunBefore = 0;  // the script's LastRun before the run in progress
  std::vector<TaskRun> tasks;
};

class RunTable {
 public:
  using Clock = std::function<ScheduleTime()>;

  // promptTarget receives the prompts; the clock gives "now" (the system's when empty).
  RunTable(CSvDoc& document, platform::HWND promptTarget, TaskLauncher& launcher, Clock clock = {});

  // A record per script. A script's run in progress goes on (its tasks stay watched), as long
  // as the script keeps its tasks; every other record starts afresh from the script's LastRun
  // (or its last start here, when that is later), which also brings finished scripts back.
  void Init();
  void ResetTaskRuns(int n);

  // One pass. 1 while some script can still run, 0 when all are finished (or there are none).
  int RunDueScripts();
  // Shows the statuses of the document's current script in the task list.
  void RefreshTaskStatus();
  // Removes the scripts that asked for it after their run ("Once" with Delete) and saves the
  // schedule; the other scripts' runs go on.
  void RemoveFinishedScripts();

  const ScriptRun* RunOf(int n) const;
  // "Now" by the table's clock.
  ScheduleTime Now() const { return clock_(); }
  // Changes with every Init.
  std::uint64_t Generation() const { return generation_; }

 private:
  ScriptRun FreshRun(const CSvScript& script) const;
  // Whether the record still stands for the document's script at its position.
  bool IsRunOf(const ScriptRun& run, int n) const;
  void ResetRun(ScriptRun& run);
  void EnforceRunTimeLimits(ScriptRun& run, ScheduleTime now);
  // Takes the ended tasks' statuses; marks the tasks after the awaited one as waiting.
  void EvaluateTasks(ScriptRun& run);
  void EvaluateTask(ScriptRun& run, TaskRun& task);
  // The start sequence of a due script: false when it does not start now. `stale` is set when
  // a request re-initialised the table while a prompt waited.
  bool AcceptStart(ScriptRun& run, CSvScript& script, ScheduleTime now, bool& stale);
  void StartTasks(ScriptRun& run, const CSvScript& script, ScheduleTime now);
  void StartTask(ScriptRun& run, const CSvScript& script, int k, ScheduleTime now);
  // Looks at the processes nobody waits for (launched tasks, forgotten runs) so that each one
  // that has ended is reaped and its end noted; forgotten ones are then let go.
  void Reap();
  void Detach(TaskRun& task);
  // The runs of each owner whose processes still run.
  std::unordered_map<std::string, int> RunningRunsByOwner();
  // Once per started task, when it has ended or failed to start: logs a failure and gives the
  // script back its LastRun.
  void NoteEnd(TaskRun& task);

  CSvDoc& document_;
  platform::HWND promptTarget_;
  TaskLauncher& launcher_;
  Clock clock_;
  std::vector<ScriptRun> runs_;
  std::vector<TaskRun> detached_;
  std::uint64_t generation_ = 0;
  bool lastRunRestored_ = false;  // the schedule must be saved after this pass
};

// The user part of an owner key (the key word removed).
std::string OwnerNameOf(const std::string& ownerKey);

}  // namespace hgmsche
