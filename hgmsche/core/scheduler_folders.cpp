/*
 * Works out the folders and file names of the schedule and the log, and splits paths into their
 * parts. The mode in the shared scheduler state decides each place, so it must be set before the
 * log folder or schedule path is asked for. In system mode both lead to the machine state folder;
 * in user mode they start from GetDataFolder. Paths are built in Windows form, and asking for one
 * may also create its folder.
 */
#include "hgmsche/core/scheduler_folders.h"

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "hgmsche/core/scheduler_state.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_special_folders.h"
#include "platform/registry/app_profile.h"

namespace hgmsche {

namespace {

constexpr unsigned kLogFolderString = 174;  // "Log"

// The folder is made under its native path and converted to Windows form afterwards, for joining
// with file names.
std::string MachineStateFolder() {
  const std::string folder = platform::MachineStateDir();
  platform::EnsureFolder(folder);
  return platform::ToWindowsPath(folder);
}

}  // namespace

std::string GetModuleFolder() {
  return WithTrailingBackslash(platform::ToWindowsPath(platform::RunningProgramFolder()));
}

std::string GetDataFolder() {
  const std::string documents = platform::SpecialFolderLocation(platform::CSIDL_PERSONAL);
  if (documents.empty()) return platform::ToWindowsPath(platform::UserDataDir());
  return JoinPath(platform::ToWindowsPath(documents), "Harrowgleam 9");
}

std::string GetLogFolder() {
  // Returning here keeps the system scheduler off the profile setting, which applies to the user
  // scheduler alone.
  if (TheSchedulerState().systemMode) return MachineStateFolder();
  const std::string byDefault = JoinPath(GetDataFolder(), LoadResString(kLogFolderString));
  const std::string folder = platform::GetProfileString("Configuration", "Log Folder Path", byDefault.c_str());
  CreatePrivateDirectoryTree(folder);
  return folder;
}

// "hgmsche9.exe" gives "hgmsche9.log", or "hgmsche9s.log" in system mode. Only a dot followed by
// three characters counts as an extension; other names are kept whole before the suffix.
std::string LogFileNameOf(std::string_view programFile, bool systemMode) {
  std::string name(programFile);
  if (name.size() > 4 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
  if (systemMode) name += 's';
  name += ".log";
  return GetFileNamePart(name);
}

std::string GetPathParts(std::string_view path, int flags) {
  std::string_view drive;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  const std::size_t slash = path.find_last_of("\\/");
  // The folder keeps its last separator, so flags 15 put the path together again unchanged.
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
  const std::string_view file = path.substr(folder.size());
  // The dot is sought in the file part, so one in a folder name does not count. The last one
  // splits: "C:\a.b\log.old.txt" gives "C:", "\a.b\", "log.old" and ".txt".
  const std::size_t dot = file.rfind('.');
  const std::string_view name = dot == std::string_view::npos ? file : file.substr(0, dot);
  const std::string_view extension = file.substr(name.size());
  std::string parts;
  if (flags & 1) parts += drive;
  if (flags & 2) parts += folder;
  if (flags & 4) parts += name;
  if (flags & 8) parts += extension;
  return parts;
}

std::string GetScheduleFilePath() {
  if (TheSchedulerState().systemMode) return JoinPath(MachineStateFolder(), "main9s.bsl");
  const std::string folder = GetDataFolder();
  CreatePrivateDirectoryTree(folder);
  return JoinPath(folder, "main9.bsl");
}

std::string FindScheduleFile() {
  // In user mode this creates the data folder even when no schedule is found in it.
  const std::string path = GetScheduleFilePath();
  if (TheSchedulerState().systemMode || GetPathKind(path) == PATH_FILE) return path;
  return {};
}

}  // namespace hgmsche
