/*
 * Packs the run's file paths and shadow names into two byte lists, grouped by drive, and hands
 * them to a copy function found in a library loaded for that one call. The run's filePaths and
 * shadowNames are read as parallel lists, so both must be filled, index for index, before
 * TakeShadowCopy is called. A library that does not load, a path that does not fit and a copy that
 * returns 0 all end in Fail, which reports and gives 0. Otherwise the library's own nonzero result
 * is passed on.
 */
#include "harrowg9/engine/shadow_copy.h"

#include <cstdint>
#include <cstring>

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "hgmvss/hgmvss.h"
#include "platform/process/module_loader.h"
#include "platform/process/program_map.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kShadowCopyFailedText = 48318;
constexpr platform::UINT kCreatingShadowCopyStatus = 48319;
constexpr char kLibraryName[] = "hgmvss.so";
constexpr char kEntryName[] = "VSSCopy";

// Copied bytewise because a slot after the first follows texts of arbitrary length and may not be
// aligned for a 32-bit number.
void WriteCount(std::string& items, std::size_t slot, std::uint32_t count) {
  std::memcpy(items.data() + slot, &count, sizeof count);
}

int Fail(CTaskJob& job) {
  const std::string text = LoadResString(kShadowCopyFailedText);
  if (!job.m_bNoMessages) {
    AskRunQuestion(RunMessageWindow(job), text, platform::MB_OK | platform::MB_ICONHAND);
  }
  ReportRunFailure(text, &job);
  return 0;
}

// The library's handle, freed on every way out.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::string& path) : module_(platform::LoadLibrary(path)) {}
  ~LoadedLibrary() {
    if (module_ != nullptr) platform::FreeLibrary(module_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  // The pointer is good only while this object lives, since the destructor unloads the code it
  // points into.
  VSSCopyFunction Entry() const {
    return module_ == nullptr ? nullptr : reinterpret_cast<VSSCopyFunction>(platform::GetProcAddress(module_, kEntryName));
  }

 private:
  platform::HMODULE module_;
};

}  // namespace

// For C:\a, C:\b and D:\c, volumes becomes "C:" NUL "D:" NUL NUL, and items holds the count 2, two
// quoted pairs, the count 1 and one pair. After false, lists may hold a partly built result.
bool BuildShadowCopyLists(const std::vector<std::string>& paths, const std::vector<std::string>& shadowNames,
                          ShadowCopyLists& lists) {
  lists = {};
  char drive = '\0';
  std::size_t countSlot = 0;
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    const std::size_t backslash = path.find('\\');
    if (path.size() < 2 || path[1] != ':' || backslash == std::string::npos || i >= shadowNames.size()) return false;
    // Only adjacent paths share a group: drives C, D, C give three groups, and 'c' after 'C' opens
    // a new one. The group before is closed first by filling in its count.
    if (drive == '\0' || path[0] != drive) {
      if (drive != '\0') WriteCount(lists.items, countSlot, count);
      drive = path[0];
      count = 0;
      // Kept as an offset, not a pointer, because items may reallocate as it grows. The zero bytes
      // appended next hold the place until the group's count is known.
      countSlot = lists.items.size();
      lists.items.append(sizeof count, '\0');
      lists.volumes.append(path, 0, backslash);
      lists.volumes.push_back('\0');
    }
    // The drive is dropped but the leading backslash stays: C:\a\x with shadow name S gives
    // "\a\x""S", quotes included.
    lists.items += '"' + path.substr(backslash) + "\"\"" + shadowNames[i] + '"';
    ++count;
  }
  // No drive change follows the last group, so its count is written here. Without paths there is
  // no group, and items stays empty.
  if (drive != '\0') WriteCount(lists.items, countSlot, count);
  // The empty text that ends the volume list; the string's own terminator follows it.
  lists.volumes.push_back('\0');
  return true;
}

int TakeShadowCopy(CTaskJob& job) {
  return TakeShadowCopyWithLibrary(job, platform::RunningProgramFolder() + "/" + kLibraryName);
}

int TakeShadowCopyWithLibrary(CTaskJob& job, const std::string& libraryPath) {
  const LoadedLibrary library(libraryPath);
  const VSSCopyFunction copy = library.Entry();
  // Checked before the folder is made, so a run without the library leaves no "Vss" folder behind.
  if (copy == nullptr) return Fail(job);
  TaskRunState& run = job.m_run;
  ShadowCopyLists lists;
  CreatePrivateDirectoryTree(JoinPath(run.workingFolder, "Vss"));
  if (!BuildShadowCopyLists(run.filePaths, run.shadowNames, lists)) return Fail(job);

  CDoubleProgress* progress = JobProgress(job);
  if (progress != nullptr) {
    progress->ShowBusyIndicator();
    progress->DisableCancel();
    progress->SetStatusText(LoadResString(kCreatingShadowCopyStatus));
  }
  const std::string logPath = JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), job.m_strLogFileName);
  // No lengths are passed: the empty text ends the volumes, and each group's count tells how many
  // pairs follow it.
  const int copied = copy(lists.volumes.c_str(), lists.items.data(), job.m_pLog->m_nLogLevel, logPath.c_str());
  // The window is restored before the result is judged, so it is usable again when Fail shows its
  // box.
  if (progress != nullptr) {
    progress->HideBusyIndicator();
    progress->EnableCancel();
  }
  return copied != 0 ? copied : Fail(job);
}

}  // namespace harrowg9
