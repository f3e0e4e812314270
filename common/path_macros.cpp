/*
 * Replaces a leading macro such as "<Desktop>" with a folder from the shell's special folders, the
 * registry, the system's temp path or the program's own setting. ExpandPathMacro isolates the
 * first component and MacroFolder looks it up; an empty answer leaves the path untouched. The temp
 * setting is shared state behind a mutex, and "<Temp>" expands to nothing until SetTempPathSetting
 * has stored a folder. The result is not searched for further macros.
 */
#include "common/path_macros.h"

#include <mutex>
#include <strings.h>

#include "common/path_helpers.h"
#include "common/registry_helpers.h"
#include "common/shell_folders.h"
#include "platform/base/temp_names.h"
#include "platform/process/shell_special_folders.h"

namespace {

// Guards tempPathSetting. It is not recursive, so code that holds it must not call TempPathSetting
// or expand "<Temp>".
std::mutex tempPathMutex;
std::string tempPathSetting;

constexpr const char* kWindowsVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

std::string WithoutTrailingBackslash(std::string folder) {
  // The length test lets a root such as "C:\" keep its separator.
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::string ProfileFolder() {
  std::string documents = GetSpecialFolderPathString(platform::CSIDL_PERSONAL);
  if (documents.empty()) return {};
  // The profile folder is taken to be the parent of the documents folder: "C:\Users\me\Documents"
  // gives "C:\Users\me".
  StripFileName(documents);
  return documents;
}

// The folder a macro stands for; empty when the macro is unknown or its folder missing.
std::string MacroFolder(std::string_view macro) {
  const auto is = [macro](const char* name) {
    // The view need not end in a null, so the lengths are compared first; strncasecmp then stays
    // within both texts.
    return macro.size() == std::char_traits<char>::length(name) &&
           strncasecmp(macro.data(), name, macro.size()) == 0;
  };
  if (is("<AppData>")) return GetSpecialFolderPathString(platform::CSIDL_APPDATA);
  if (is("<CommonAppData>")) return GetSpecialFolderPathString(platform::CSIDL_COMMON_APPDATA);
  if (is("<LocalAppData>")) return GetSpecialFolderPathString(platform::CSIDL_LOCAL_APPDATA);
  if (is("<MyDocuments>") || is("<Documents>")) return GetSpecialFolderPathString(platform::CSIDL_PERSONAL);
  if (is("<USER NAME>")) return ProfileFolder();
  if (is("<CommonDocuments>")) return GetSpecialFolderPathString(platform::CSIDL_COMMON_DOCUMENTS);
  if (is("<Desktop>")) return GetSpecialFolderPathString(platform::CSIDL_DESKTOPDIRECTORY);
  if (is("<CommonDesktop>")) {
    const std::string common = GetSpecialFolderPathString(platform::CSIDL_COMMON_DESKTOPDIRECTORY);
    return common.empty() ? GetSpecialFolderPathString(platform::CSIDL_DESKTOPDIRECTORY) : common;
  }
  if (is("<ProgramFiles>")) return ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kWindowsVersionKey, "ProgramFilesDir");
  if (is("<CommonFiles>")) return ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kWindowsVersionKey, "CommonFilesDir");
  if (is("<WinTemp>")) return WithoutTrailingBackslash(platform::GetTempPath());
  if (is("<Temp>")) return TempPathSetting();
  if (is("<Recycle Bin>")) return GetRecycleBinDisplayName();
  if (is("<Internet Cache>")) return GetSpecialFolderPathString(platform::CSIDL_INTERNET_CACHE);
  // "<Win>", "<Sys>", "<Sys32>", "<AutoSys>": no such folders on this system.
  return {};
}

}  // namespace

std::string ExpandPathMacro(std::string_view path) {
  const std::size_t separator = path.find('\\');
  const std::string_view first = path.substr(0, separator);
  if (first.size() < 3 || first.front() != '<' || first.back() != '>') return std::string(path);
  std::string expanded = MacroFolder(first);
  if (expanded.empty()) return std::string(path);
  // After a bare macro or "<Desktop>\" nothing is left to append, so the folder comes back without
  // an added separator.
  if (separator != std::string_view::npos && separator + 1 < path.size())
    AppendPathComponent(expanded, path.substr(separator + 1));
  return expanded;
}

void SetTempPathSetting(std::string_view folder) {
  std::lock_guard lock(tempPathMutex);
  tempPathSetting = folder;
}

std::string TempPathSetting() {
  std::lock_guard lock(tempPathMutex);
  // The copy is made under the lock, so the caller can use it while another thread changes the
  // setting.
  return tempPathSetting;
}
