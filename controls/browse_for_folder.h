#pragma once
// Picking a drive or a folder through the prompter's folder picker, which shows the drive table
// as the top of its tree.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

// Fills buffer with the chosen folder's path and returns TRUE. FALSE, with the buffer empty, when
// the user cancels, when the choice has no path, when the path does not fit the buffer, and at
// once, showing nothing, for a missing buffer or one below 260 bytes. startFolder: the folder
// first selected (null or empty: none; with no root either, the current folder). rootCsidl: the
// top of the tree as a special-folder number (the drive list for CSIDL_DRIVES or CSIDL_DESKTOP),
// or -1. title: the window's caption.
platform::BOOL BrowseForFolder(platform::HWND owner, const char* startFolder, int rootCsidl, const char* title,
                               char* buffer, int bufferSize);

// Whether the picker's OK may take a folder: it must have a path, and a link to a folder is
// refused (the link's target is what the caller would have to be given).
bool BrowsedFolderCanBeChosen(const std::string& folder);

}  // namespace harrowg9
