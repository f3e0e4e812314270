/*
 * Stores the process's folder settings and its list of temporary folders, each under its own
 * mutex. Getters return copies, so callers use the result without holding a lock.
 */
#include "harrowg9/core/process_state.h"

#include <algorithm>

#include "common/path_macros.h"
#include "common/registry_helpers.h"

#include <array>
#include <mutex>

namespace harrowg9 {
namespace {

std::mutex folderMutex;
// Indexed by the ProcessFolder value, so the size must cover every enumerator; a folder not yet
// set reads as empty.
std::array<std::string, 5> folders;

std::mutex temporaryFolderMutex;
std::vector<std::string> temporaryFolders;

}  // namespace

std::string GetProcessFolder(ProcessFolder folder) {
  std::lock_guard guard(folderMutex);
  return folders[static_cast<std::size_t>(folder)];
}

void SetProcessFolder(ProcessFolder folder, std::string_view path) {
  {
    // This inner scope releases the mutex before SetTempPathSetting is called below.
    std::lock_guard guard(folderMutex);
    folders[static_cast<std::size_t>(folder)] = path;
  }
  // The "<Temp>" path macro expands to the same folder.
  if (folder == ProcessFolder::TempPath) SetTempPathSetting(path);
}

void AssignUserName(std::string_view userName) {
  UserName = userName;
  SetMirrorUserName(userName);
}

bool IsInteractiveProcess() { return UnattendedFlag == 0 && ServiceChildFlag == 0; }

void AddTemporaryFolder(std::string_view folder) {
  std::lock_guard guard(temporaryFolderMutex);
  if (std::find(temporaryFolders.begin(), temporaryFolders.end(), folder) == temporaryFolders.end())
    temporaryFolders.emplace_back(folder);
}

void KeepTemporaryFolder(std::string_view folder) {
  std::lock_guard guard(temporaryFolderMutex);
  // Compares exact text, so "C:\Run" does not remove "C:\Run\"; an unlisted folder changes
  // nothing.
  std::erase(temporaryFolders, folder);
}

std::vector<std::string> TemporaryFolders() {
  std::lock_guard guard(temporaryFolderMutex);
  return temporaryFolders;
}

}  // namespace harrowg9
