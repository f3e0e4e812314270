/*
 * Keeps the ordered scripts in memory, loads and saves them as one schedule file, and tells the
 * views what to show. Opening goes through OnOpenDocument to LoadSchedule, which checks the counts
 * before it replaces anything; saving goes through WriteSchedule, where each script writes its own
 * section. Scripts are addressed by position, and currentScript_ is the position the task methods
 * work on, so code that reorders scripts_ must correct it too. InsertScript and RemoveScript leave
 * the tree to their caller, whereas InsertTask and RemoveTask update the task rows themselves.
 */
#include "hgmsche/core/sv_doc.h"

#include <algorithm>

#include "platform/base/damaged_file.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "hgmsche/core/ini_file.h"
#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_log.h"
#include "platform/base/file_operations.h"
#include "platform/base/last_error.h"

namespace hgmsche {

namespace {

constexpr unsigned kScriptsRootString = 135;  // "Scripts"
constexpr const char* kInfoSection = "Scheduler Info";
// More scripts, or more tasks in all, than any schedule holds.
constexpr std::int64_t kMostScheduleEntries = 100000;

std::string ScriptSectionName(int n) { return "Script" + std::to_string(n); }

}  // namespace

CSvDoc::CSvDoc() = default;

// Null is replaced by quietViews_, so views_ is never null and its users need no test. The
// document does not own the object, which must stay alive until another is set.
void CSvDoc::SetViews(ScheduleViews* views) { views_ = views ? views : &quietViews_; }

void CSvDoc::ShowEmptyTree() {
  views_->ClearScriptTree();
  views_->InsertScriptItem(LoadResString(kScriptsRootString), 0, true);
  views_->ClearTaskList();
}

platform::BOOL CSvDoc::OnNewDocument() {
  scripts_.clear();
  currentScript_ = -1;
  ShowEmptyTree();
  modified_ = false;
  return platform::TRUE;
}

platform::BOOL CSvDoc::OnOpenDocument(const std::string& path) {
  views_->ClearScriptTree();
  views_->ClearTaskList();
  if (!LoadSchedule(path)) {
    if (GetPathKind(path) == PATH_FILE) {
      const std::string aside = MoveScheduleFileAside(path);
      WriteLogLine(aside.empty() ? "Schedule file " + path + " cannot be loaded and could not be moved aside"
                                 : "Schedule file " + path + " cannot be loaded, kept as " + aside);
    }
    return platform::FALSE;
  }
  views_->SelectFirstTaskRow();
  return platform::TRUE;
}

// Works in two passes: the first only reads the version and the counts, the second replaces the
// scripts. Every refusal lies in the first pass, so FALSE leaves scripts_ and the current script
// as they were.
platform::BOOL CSvDoc::LoadSchedule(const std::string& path) {
  CIniFile file;
  file.Load(path);
  if (file.LoadError() != 0) return platform::FALSE;
  const std::string version = file.GetValue(kInfoSection, "Version");
  if (!NamesMatch(version, "2000") && !NamesMatch(version, kFileVersion)) return platform::FALSE;
  const std::int32_t count = ParseFileNumber(file.GetValue(kInfoSection, "Count"));
  // A missing section loads as an empty script or task; only counts no schedule reaches are
  // damage, refused before they are made.
  const auto plausible = [](std::int64_t n) { return n <= kMostScheduleEntries; };
  if (!plausible(count)) return platform::FALSE;
  // The sum is 64-bit and tested after each script, so large counts cannot overflow it: two
  // scripts of 60000 tasks each give 120000 and are refused at the second. A negative TaskCount
  // counts as 0.
  std::int64_t tasks = 0;
  for (std::int32_t n = 0; n < count; ++n) {
    tasks += std::max(0, ParseFileNumber(file.GetValue(ScriptSectionName(n), "TaskCount")));
    if (!plausible(tasks)) return platform::FALSE;
  }

  ShowEmptyTree();
  scripts_.clear();
  currentScript_ = -1;
  // Counts above the sections the file holds (a file cut short or edited by hand) load what is
  // there, so the user keeps the scripts and tasks the file still has.
  std::int64_t missingScripts = 0;
  std::int64_t missingTasks = 0;
  for (std::int32_t n = 0; n < count; ++n) {
    const std::string section = ScriptSectionName(n);
    // Skipping closes the gap: with Count 3 and Script1 absent, Script0 and Script2 become
    // positions 0 and 1, and the next save writes them as Script0 and Script1.
    if (file.FindSection(section) < 0) {
      ++missingScripts;
      continue;
    }
    auto script = std::make_unique<CSvScript>();
    script->LoadFromIni(section, file);
    missingTasks += std::max(0, ParseFileNumber(file.GetValue(section, "TaskCount"))) - script->TaskCount();
    views_->InsertScriptItem(script->creator + script->description, 1, false);
    scripts_.push_back(std::move(script));
  }
  if (missingScripts > 0 || missingTasks > 0) {
    WriteLogLine("Schedule file " + path + " lacks " + std::to_string(missingScripts) + " script and " +
                 std::to_string(missingTasks) + " task sections its counts name; loaded the ones it holds");
  }
  views_->ExpandScriptRoot();
  if (!scripts_.empty()) {
    SelectScript(0);
    views_->SelectFirstScriptItem();
  }
  modified_ = false;
  return platform::TRUE;
}

platform::BOOL CSvDoc::OnSaveDocument(const std::string& path) { return WriteSchedule(path) != 0; }

int CSvDoc::WriteSchedule(const std::string& path) {
  CIniFile file;
  file.SetPath(path);
  file.AddValue(kInfoSection, "Version", kFileVersion);
  file.AddValue(kInfoSection, "Count", FormatFileNumber(ScriptCount()));
  for (int n = 0; n < ScriptCount(); ++n) scripts_[static_cast<std::size_t>(n)]->SaveToIni(ScriptSectionName(n), file);
  if (!file.Save()) {
    WriteLogLine("Failed to save schedule file " + path + " - error " + std::to_string(platform::GetLastError()));
    return 0;
  }
  // Cleared only after a successful save, so a failed one still leaves something to write.
  modified_ = false;
  return 1;
}

platform::BOOL CSvDoc::SaveSchedule() { return OnSaveDocument(GetScheduleFilePath()); }

CSvScript* CSvDoc::GetScript(int position) const {
  if (position < 0 || position >= ScriptCount()) return nullptr;
  return scripts_[static_cast<std::size_t>(position)].get();
}

void CSvDoc::InsertScript(std::unique_ptr<CSvScript> script, int position) {
  if (position < 0 || position >= ScriptCount()) {
    scripts_.push_back(std::move(script));
    return;
  }
  scripts_.insert(scripts_.begin() + position, std::move(script));
  // A script put at or before the current one pushes it down, so the index follows: with 2
  // current, an insert at 1 makes it 3.
  if (currentScript_ >= position) ++currentScript_;
}

void CSvDoc::RemoveScript(int position) {
  if (position < 0 || position >= ScriptCount()) return;
  scripts_.erase(scripts_.begin() + position);
  // The erase comes first, so SelectScript(0) sees the shortened list: the script now at the top
  // becomes current, or none when the list is empty. If a later script was current, its index
  // drops by one to stay on it.
  if (currentScript_ == position) {
    SelectScript(0);
  } else if (currentScript_ > position) {
    --currentScript_;
  }
}

CSvScript* CSvDoc::FindScript(std::string_view description, std::string_view creator) const {
  return GetScript(FindScriptIndex(description, creator));
}

int CSvDoc::FindScriptIndex(std::string_view description, std::string_view creator) const {
  for (int n = 0; n < ScriptCount(); ++n) {
    const CSvScript& script = *scripts_[static_cast<std::size_t>(n)];
    if (script.description == description && script.creator == creator) return n;
  }
  return -1;
}

void CSvDoc::SelectScript(int position) {
  views_->ClearTaskList();
  const CSvScript* script = GetScript(position);
  if (!script) {
    currentScript_ = -1;
    return;
  }
  for (int m = 0; m < script->TaskCount(); ++m) AddTaskRow(" ", script->GetTask(m)->description, "", m);
  // Set before the refresh, so a view that asks for the current script during RefreshTaskStatus
  // gets the new one.
  currentScript_ = position;
  views_->RefreshTaskStatus();
}

void CSvDoc::SelectScriptObject(const CSvScript* script) {
  views_->ClearTaskList();
  for (int n = 0; n < ScriptCount(); ++n)
    if (scripts_[static_cast<std::size_t>(n)].get() == script) {
      SelectScript(n);
      return;
    }
}

CSvTask* CSvDoc::GetTask(int taskPosition, int scriptPosition) const {
  const CSvScript* script = GetScript(scriptPosition < 0 ? currentScript_ : scriptPosition);
  return script ? script->GetTask(taskPosition) : nullptr;
}

void CSvDoc::InsertTask(std::unique_ptr<CSvTask> task, int position) {
  CSvScript* script = GetScript(currentScript_);
  if (!script) return;
  const std::string description = task->description;
  // Judged before the insert, because the count grows with it: with three tasks, position 3 is an
  // append here but would look like an existing position afterwards.
  const bool appended = position < 0 || position >= script->TaskCount();
  script->InsertTask(std::move(task), position);
  AddTaskRow(" ", description, "", appended ? -1 : position);
}

void CSvDoc::RemoveTask(int position) {
  CSvScript* script = GetScript(currentScript_);
  if (!script || !script->GetTask(position)) return;
  script->RemoveTask(position);
  views_->DeleteTaskRow(position);
}

bool CSvDoc::MoveTask(int source, int drop) {
  CSvScript* script = GetScript(currentScript_);
  if (!script || !script->GetTask(source) || drop < 0 || drop == source) return false;
  const int at = std::min(drop, script->TaskCount());
  script->InsertTask(std::make_unique<CSvTask>(*script->GetTask(source)), at);
  // The list briefly holds both copy and original, and the original has slid down by one if the
  // copy went in at or above it. Moving 0 to 2 in A B C D gives A B A C D, then B A C D; moving 3
  // to 1 gives A D B C D, and the original is removed at 4. Pointers to the old task object are
  // dead after this.
  script->RemoveTask(at <= source ? source + 1 : source);
  return true;
}

void CSvDoc::AddTaskRow(const std::string& text0, const std::string& text1, const std::string& text2,
                        int position) {
  views_->AddTaskRow(text0, text1, text2, position);
}

ScriptOwnership CSvDoc::OwnershipOf(int position, std::string_view userName) const {
  const CSvScript* script = GetScript(position);
  return script ? CheckScriptOwnership(*script, userName) : ScriptOwnership::kNotOwned;
}

std::string MoveScheduleFileAside(const std::string& path) { return platform::MoveDamagedFileAside(path); }

}  // namespace hgmsche
