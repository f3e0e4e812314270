/*
 * Runs the modal choice of a folder and judges a typed path before it is accepted. ChooseFolderEx
 * hands the request to the registered window, or to the current prompter's folder picker when none
 * is registered. AcceptTypedFolder sorts the typed path by its kind and, for a missing folder in
 * create mode, goes on through CreateTypedFolder; Tell shows the questions and refusals as message
 * boxes. The registered window is shared state, read and replaced under a lock.
 */
#include "controls/choose_folder.h"

#include <mutex>

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "controls/browse_for_folder.h"
#include "platform/base/display_path.h"
#include "platform/base/string_table.h"
#include "platform/ui/host_log.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kCouldNotCreate = 62851;
constexpr UINT kExistsAsFile = 65324;
constexpr UINT kAskCreate = 65325;
constexpr UINT kDoesNotExist = 65326;
constexpr UINT kApplicationTitle = 57344;

std::mutex windowLock;
ChooseFolderWindow registeredWindow;

// Returns a copy, so the lock is free again before the modal window runs and an open picker does
// not block SetChooseFolderWindow.
ChooseFolderWindow RegisteredWindow() {
  std::lock_guard lock(windowLock);
  return registeredWindow;
}

int Tell(HWND owner, UINT textId, const std::string& path, UINT type) {
  std::string text = LoadResString(textId);
  // Replaces one "%s" only, so the same two characters inside the path are left as they are.
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, ToDisplayPath(path));
  return MessageBox(owner, text, LoadResString(kApplicationTitle), type);
}

}  // namespace

void SetChooseFolderWindow(ChooseFolderWindow window) {
  std::lock_guard lock(windowLock);
  registeredWindow = std::move(window);
}

std::string ChooseFolderEx(const std::string& title, const std::string& okText, const std::string& startFolder,
                           bool createMode, HWND owner) {
  const ChooseFolderRequest request{owner, title, okText, startFolder, createMode};
  // okText and createMode reach only a registered window; the prompter's request below is filled
  // without them.
  if (const ChooseFolderWindow window = RegisteredWindow()) return window(request);

  FolderPickRequest pick;
  pick.owner = owner;
  pick.title = title;
  pick.startFolder = startFolder;
  pick.canChoose = BrowsedFolderCanBeChosen;
  std::string folder;
  if (!CurrentPrompter()->PickFolder(pick, folder) || folder.empty()) {
    platform::WriteHostLog("Folder choice \"" + title + "\": no folder picker window; nothing chosen.");
    return {};
  }
  return folder;
}

std::string ChooseFolder(HWND owner, const std::string& title, const std::string& startFolder, bool createMode) {
  return ChooseFolderEx(title, {}, startFolder, createMode, owner);
}

bool CanCreateTypedFolder(const std::string& path) {
  return IsValidTargetPath(path) && GetPathKind(path) == PATH_MISSING;
}

// The kind is read after the attempt whatever came of it, so a folder that existed already is
// reported as PATH_FOLDER too.
int CreateTypedFolder(HWND owner, const std::string& path) {
  if (IsValidTargetPath(path)) CreateDirectoryTree(path);
  const int kind = GetPathKind(path);
  if (kind == PATH_MISSING) Tell(owner, kCouldNotCreate, path, MB_OK | MB_ICONEXCLAMATION);
  if (kind == PATH_FILE) Tell(owner, kExistsAsFile, path, MB_OK | MB_ICONEXCLAMATION);
  return kind;
}

bool AcceptTypedFolder(HWND owner, const std::string& path, bool createMode) {
  // An empty text counts as missing without a look at the file system.
  const int kind = path.empty() ? PATH_MISSING : GetPathKind(path);
  if (kind == PATH_FOLDER) return BrowsedFolderCanBeChosen(path);
  if (!createMode) {
    Tell(owner, kDoesNotExist, path, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // A file of that name is refused before the question is asked, since a yes could not make a
  // folder in its place.
  if (kind == PATH_FILE) {
    Tell(owner, kExistsAsFile, path, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (Tell(owner, kAskCreate, path, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  return CreateTypedFolder(owner, path) == PATH_FOLDER;
}

}  // namespace harrowg9
