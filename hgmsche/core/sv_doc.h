#pragma once
// The schedule document: the ordered, owned scripts, the script whose tasks the task list shows,
// and the schedule file's load and save. Everything runs on the UI thread. Changes the views
// should show are announced to ScheduleViews.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hgmsche/core/schedule_views.h"
#include "hgmsche/core/script_ownership.h"
#include "hgmsche/core/sv_script.h"
#include "platform/base/win_types.h"

namespace hgmsche {

class CSvDoc {
 public:
  // The version a save writes; a load takes this one and "2000".
  static constexpr const char* kFileVersion = "3500";

  CSvDoc();
  // Null: nobody listens.
  void SetViews(ScheduleViews* views);

  // Deletes every script and shows the empty tree and list.
  platform::BOOL OnNewDocument();
  // Loads the file. A file that is there but cannot be loaded (unreadable, another version,
  // damaged) is first moved aside under a new name and logged, so that no later save can
  // overwrite it; the document then stays empty.
  platform::BOOL OnOpenDocument(const std::string& path);
  // FALSE, with the document unchanged, for a missing or unreadable file, another version, or
  // counts that no file of that size could hold. Counts above the sections the file holds load
  // the scripts and tasks that are there (logged).
  platform::BOOL LoadSchedule(const std::string& path);
  platform::BOOL OnSaveDocument(const std::string& path);
  // One replacement of the file. 1 when written; 0 (logged, the document still modified) when
  // not. Sections of removed scripts stay in the file; the counts keep them from being read.
  int WriteSchedule(const std::string& path);
  // Writes to the running mode's schedule file.
  platform::BOOL SaveSchedule();

  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }
  // 1 while the scheduler runs; editing is disabled then.
  bool IsRunning() const { return running_; }
  void SetRunning(bool running) { running_ = running; }

  int ScriptCount() const { return static_cast<int>(scripts_.size()); }
  // Null for a position outside the list (-1 included).
  CSvScript* GetScript(int position) const;
  // A position outside 0 .. count-1 appends; else the script goes before it.
  void InsertScript(std::unique_ptr<CSvScript> script, int position);
  void RemoveScript(int position);
  // Description and Creator compared whole and with case; the first match.
  CSvScript* FindScript(std::string_view description, std::string_view creator) const;
  int FindScriptIndex(std::string_view description, std::string_view creator) const;

  int CurrentScript() const { return currentScript_; }
  // Shows the script's tasks; a position outside the list leaves none current.
  void SelectScript(int position);
  void SelectScriptObject(const CSvScript* script);

  // A script position below 0 means the current script. Null when there is no such task.
  CSvTask* GetTask(int taskPosition, int scriptPosition = -1) const;
  // On the current script; nothing without one.
  void InsertTask(std::unique_ptr<CSvTask> task, int position);
  void RemoveTask(int position);
  // The task list moved a row by dragging: the task follows, the views are not told again. A
  // drop at the task count or beyond is the end; the task lands above a lower drop position and
  // at a higher one. False when there is no such task.
  bool MoveTask(int source, int drop);
  void AddTaskRow(const std::string& text0, const std::string& text1, const std::string& text2, int position);

  // Whether the script at the position is the user's (see CheckScriptOwnership); kNotOwned for
  // a position outside the list.
  ScriptOwnership OwnershipOf(int position, std::string_view userName) const;

  // The main program's schedule requests, each on the record's bytes. A script is found by its
  // key: the record's task-script path as Description and its owner key as Creator. A record that
  // cannot be read (short, a text without its NUL) or that holds a date or time the calendar does
  // not have answers 0 and changes nothing. An add or edit notes `now` as the time the schedule
  // was set.
  // 1 added; 0 when a script with the key exists.
  int AddScheduleRequest(std::span<const std::uint8_t> request, ScheduleTime now);
  // 1 changed (the tasks of a script that has some stay as they are); 0 when none has the key.
  int EditScheduleRequest(std::span<const std::uint8_t> request, ScheduleTime now);
  // 1 removed; 0 when none has the key.
  int DeleteScheduleRequest(std::span<const std::uint8_t> request);
  // 1 when a script has the key.
  int CheckScheduleRequest(std::span<const std::uint8_t> request) const;
  // Every script goes.
  void ClearAllSchedules();
  // Only the scripts whose Creator is this owner key go.
  void ClearSchedulesOf(std::string_view ownerKey);

  ScheduleViews& Views() const { return *views_; }

 private:
  void ShowEmptyTree();

  std::vector<std::unique_ptr<CSvScript>> scripts_;
  int currentScript_ = -1;
  bool running_ = false;
  bool modified_ = false;
  ScheduleViews quietViews_;
  ScheduleViews* views_ = &quietViews_;
};

// Moves a schedule file that could not be loaded to "<path>.bad" ("<path>.bad2", ... when taken).
// Returns the new path, or empty when it could not be moved.
std::string MoveScheduleFileAside(const std::string& path);

}  // namespace hgmsche
