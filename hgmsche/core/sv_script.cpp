/*
 * Holds one script's schedule values and owned tasks, and carries them in and out of two forms:
 * named values in the sections of a CIniFile, and a fixed sequence in a binary archive. The forms
 * carry different fields, so a new field must be added to each form that needs it, and to
 * operator=, which copies field by field. Load and save must agree, in the file form by key name
 * and in the binary form by order and width. Loading in either form first drops the tasks the
 * script had.
 */
#include "hgmsche/core/sv_script.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace hgmsche {

// The binary form copies the schedule block as it lies in memory: little-endian values.
static_assert(std::endian::native == std::endian::little);

namespace {

std::string TaskSectionName(const std::string& scriptSection, std::size_t position) {
  return scriptSection + "-Task" + std::to_string(position);
}

// The first number handed out is 1, and the atomic increment keeps two threads from getting the
// same one.
std::uint64_t NewScriptIdentity() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

// The other times copy startTime, which works because members are initialised in the order of
// their declaration and startTime is declared before them.
CSvScript::CSvScript()
    : startTime(NeverTime()),
      startDate(startTime),
      endDate(startTime),
      lastRun(startTime),
      check(startTime),
      promptCheck(startTime),
      setTime(startTime),
      identity_(NewScriptIdentity()) {}

// The identity is drawn anew and the assignment leaves it alone, so state kept by Identity is not
// shared between the two scripts.
CSvScript::CSvScript(const CSvScript& other) : identity_(NewScriptIdentity()) { *this = other; }

CSvScript& CSvScript::operator=(const CSvScript& other) {
  if (this == &other) return *this;
  description = other.description;
  prompt = other.prompt;
  notify = other.notify;
  runLogon = other.runLogon;
  creator = other.creator;
  startTime = other.startTime;
  startDate = other.startDate;
  end = other.end;
  endDate = other.endDate;
  lastRun = other.lastRun;
  check = other.check;
  promptCheck = other.promptCheck;
  setTime = other.setTime;
  type = other.type;
  data = other.data;
  tasks_.clear();
  // Each task is copied into a new object, so the scripts share none, and a change to one script's
  // task does not reach the other.
  for (const auto& task : other.tasks_) tasks_.push_back(std::make_unique<CSvTask>(*task));
  return *this;
}

void CSvScript::SetScheduleData(const void* bytes, std::size_t length) {
  // Zeroing first clears what a short input does not cover: 8 bytes set Data1 and Data2, and the
  // other ten values become 0.
  data.fill(0);
  std::memcpy(data.data(), bytes, std::min(length, kDataBytes));
}

CSvTask* CSvScript::GetTask(int position) const {
  if (position < 0 || position >= TaskCount()) return nullptr;
  return tasks_[static_cast<std::size_t>(position)].get();
}

void CSvScript::InsertTask(std::unique_ptr<CSvTask> task, int position) {
  if (position < 0 || position >= TaskCount()) {
    tasks_.push_back(std::move(task));
  } else {
    tasks_.insert(tasks_.begin() + position, std::move(task));
  }
}

void CSvScript::RemoveTask(int position) {
  if (position >= 0 && position < TaskCount()) tasks_.erase(tasks_.begin() + position);
}

int CSvScript::LoadFromIni(const std::string& section, const CIniFile& file) {
  tasks_.clear();
  const auto number = [&](const char* key) { return ParseFileNumber(file.GetValue(section, key)); };
  const auto time = [&](const char* key) { return ParseFileTime(file.GetValue(section, key)); };
  // An empty Check, PromptCheck or SetTime keeps what the script had: never on a load.
  const auto keptTime = [&](const char* key, ScheduleTime& field) {
    const std::string text = file.GetValue(section, key);
    if (!text.empty()) field = ParseFileTime(text);
  };
  description = file.GetValue(section, "Description");
  creator = file.GetValue(section, "Creator");
  startTime = time("StartTime");
  startDate = time("StartDate");
  keptTime("Check", check);
  keptTime("PromptCheck", promptCheck);
  keptTime("SetTime", setTime);
  end = number("End");
  endDate = time("EndDate");
  lastRun = time("LastRun");
  prompt = number("Prompt");
  runLogon = number("Run Logon");
  notify = number("Notify");
  type = number("Type");
  // The file form has only five of the twelve values; the other seven keep what the object held,
  // which is zero in a new script.
  for (int n = 1; n <= 5; ++n) SetData(n, number(("Data" + std::to_string(n)).c_str()));
  const std::int32_t count = number("TaskCount");
  for (std::int32_t m = 0; m < count; ++m) {
    // A task section the count names but the file lacks is not a task.
    const std::string taskSection = TaskSectionName(section, static_cast<std::size_t>(m));
    // Tasks after a gap move up: with TaskCount 3 and section 1 absent, sections 0 and 2 become
    // tasks 0 and 1, and the next save numbers them so.
    if (file.FindSection(taskSection) < 0) continue;
    auto task = std::make_unique<CSvTask>();
    task->LoadFromIni(taskSection, file);
    tasks_.push_back(std::move(task));
  }
  return 1;
}

int CSvScript::SaveToIni(const std::string& section, CIniFile& file) const {
  file.AddValue(section, "Description", description);
  file.AddValue(section, "Creator", creator);
  file.AddValue(section, "StartTime", FormatFileTime(startTime));
  file.AddValue(section, "StartDate", FormatFileTime(startDate));
  file.AddValue(section, "End", FormatFileNumber(end));
  file.AddValue(section, "EndDate", FormatFileTime(endDate));
  file.AddValue(section, "LastRun", FormatFileTime(lastRun));
  file.AddValue(section, "Check", FormatFileTime(check));
  file.AddValue(section, "PromptCheck", FormatFileTime(promptCheck));
  file.AddValue(section, "Type", FormatFileNumber(type));
  for (int n = 1; n <= 5; ++n) file.AddValue(section, "Data" + std::to_string(n), FormatFileNumber(Data(n)));
  file.AddValue(section, "TaskCount", FormatFileNumber(TaskCount()));
  file.AddValue(section, "Prompt", FormatFileNumber(prompt));
  file.AddValue(section, "Run Logon", FormatFileNumber(runLogon));
  file.AddValue(section, "Notify", FormatFileNumber(notify));
  // Only a schedule set by a request carries the time it was set; others keep the file's form.
  if (!IsNeverOrEarlier(setTime)) file.AddValue(section, "SetTime", FormatFileTime(setTime));
  for (std::size_t m = 0; m < tasks_.size(); ++m) tasks_[m]->SaveToIni(TaskSectionName(section, m), file);
  return 1;
}

// The order and widths of these calls are the format, so the reading Serialize has to repeat them
// exactly.
void CSvScript::Serialize(ArchiveWriter& archive) const {
  archive.WriteString(description);
  archive.WriteInt64(startTime);
  archive.WriteInt64(startDate);
  archive.WriteInt32(end);
  archive.WriteInt64(endDate);
  archive.WriteInt64(lastRun);
  archive.WriteInt32(type);
  archive.WriteBytes(data.data(), kDataBytes);
  archive.WriteInt32(TaskCount());
  for (const auto& task : tasks_) task->Serialize(archive);
}

bool CSvScript::Serialize(ArchiveReader& archive) {
  tasks_.clear();
  std::int32_t count = 0;
  archive.ReadString(description);
  archive.ReadInt64(startTime);
  archive.ReadInt64(startDate);
  archive.ReadInt32(end);
  archive.ReadInt64(endDate);
  archive.ReadInt64(lastRun);
  archive.ReadInt32(type);
  archive.ReadBytes(data.data(), kDataBytes);
  archive.ReadInt32(count);
  // A damaged count does not run to its end: the loop stops once the archive has failed, and a
  // task that could not be read is dropped.
  for (std::int32_t m = 0; m < count && !archive.Failed(); ++m) {
    auto task = std::make_unique<CSvTask>();
    if (task->Serialize(archive)) tasks_.push_back(std::move(task));
  }
  // After false the script may be only partly read and its earlier tasks are gone, so the caller
  // should not go on using it.
  return !archive.Failed();
}

}  // namespace hgmsche
