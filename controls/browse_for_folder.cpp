/*
 * Turns a caller's C-style arguments into a FolderPickRequest, lets the current prompter show it,
 * and copies the chosen path back only if it fits whole.
 */
#include "controls/browse_for_folder.h"

#include <cstring>

#include "platform/base/current_directory.h"
#include "platform/base/file_attributes.h"
#include "platform/process/shell_special_folders.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr int kMinimumBuffer = 260;
// The start path the picker is given, at most.
constexpr std::size_t kStartPathLimit = 518;

}  // namespace

bool BrowsedFolderCanBeChosen(const std::string& folder) {
  if (folder.empty()) return false;
  const DWORD attributes = GetFileAttributes(folder);
  // INVALID_FILE_ATTRIBUTES has every bit set, so it must be tested first, or a folder whose
  // attributes cannot be read would count as a link.
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

BOOL BrowseForFolder(HWND owner, const char* startFolder, int rootCsidl, const char* title, char* buffer,
                     int bufferSize) {
  if (!buffer || bufferSize < kMinimumBuffer) return FALSE;
  buffer[0] = '\0';

  FolderPickRequest request;
  request.owner = owner;
  request.title = title ? title : "";
  bool hasRoot = false;
  // Both leave rootFolder empty but still count as a root, so without a start folder the current
  // directory is not filled in.
  if (rootCsidl == CSIDL_DRIVES || rootCsidl == CSIDL_DESKTOP) {
    hasRoot = true;
  } else if (rootCsidl != -1) {
    hasRoot = SHGetSpecialFolderPath(owner, request.rootFolder, rootCsidl, FALSE) == TRUE;
    if (!hasRoot) request.rootFolder.clear();
  }
  if (startFolder && *startFolder)
    request.startFolder = std::string(startFolder).substr(0, kStartPathLimit);
  else if (!hasRoot)
    request.startFolder = GetCurrentDirectory();
  request.canChoose = BrowsedFolderCanBeChosen;

  std::string chosen;
  if (!CurrentPrompter()->PickFolder(request, chosen) || chosen.empty()) return FALSE;
  // A path cut to the buffer would name another folder: refuse it instead.
  if (chosen.size() >= static_cast<std::size_t>(bufferSize)) return FALSE;
  // The extra byte is the terminator: a 260-byte buffer takes at most 259 characters.
  std::memcpy(buffer, chosen.c_str(), chosen.size() + 1);
  return TRUE;
}

}  // namespace harrowg9
