#pragma once
// The program's own folder picker as callers reach it, and the decisions of its OK and
// create-folder buttons. The window comes from the GUI front end (SetChooseFolderWindow);
// without one the prompter's folder picker answers, which headless is a cancel.
#include <functional>
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

struct ChooseFolderRequest {
  platform::HWND owner = 0;
  std::string title;        // empty: the window's own
  std::string okText;       // empty: "OK"
  std::string startFolder;  // empty: the computer place is selected
  bool createMode = false;  // a missing folder may be made
};

// Runs the picker modally; the chosen path, or "" on cancel.
using ChooseFolderWindow = std::function<std::string(const ChooseFolderRequest& request)>;
void SetChooseFolderWindow(ChooseFolderWindow window);

// The chosen folder, or "" when cancelled. The text is the caller's own copy.
std::string ChooseFolderEx(const std::string& title, const std::string& okText, const std::string& startFolder,
                           bool createMode, platform::HWND owner);
std::string ChooseFolder(platform::HWND owner, const std::string& title, const std::string& startFolder,
                         bool createMode);

// OK with the typed path: true when the picker may close with it. Asks, makes the folder in
// create mode and shows the refusals; an over-long or malformed path is refused, never cut.
bool AcceptTypedFolder(platform::HWND owner, const std::string& path, bool createMode);
// The create-folder button: makes the typed path and returns its kind afterwards (PathKind),
// having shown why when it is no folder.
int CreateTypedFolder(platform::HWND owner, const std::string& path);
// Whether the create-folder button applies to the typed text.
bool CanCreateTypedFolder(const std::string& path);

}  // namespace harrowg9
