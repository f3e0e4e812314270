#pragma once
// Deleting and recycling through the shell's file operations, and removing folder trees.
#include <string_view>

#include "platform/base/win_types.h"

// The shell's operation (FO_*) on one source and, when not empty, one target; never asks for
// confirmation or about new folders. silent: no progress; undo: deletions go to the trash.
// The shell's result (0 = done).
int RunShellFileOperation(platform::UINT function, std::string_view source, std::string_view target, platform::HWND owner,
                          bool silent, bool undo, platform::WORD extraFlags);

// Deletes for good, without questions or error boxes; the shell's result.
int DeletePathSilently(std::string_view path);
// Deletes what a pattern names, silently, to the trash when recycle is set; 1 done, 0 failed.
int ShellDeletePath(std::string_view pattern, bool recycle, platform::HWND owner);
// Everything inside a folder, to the trash.
int RecycleFolderContents(std::string_view folder, platform::HWND owner);
// Clears the file's attributes, then deletes it: to the trash through the shell when recycle
// is set, else for good. 1 done.
int DeleteFileOrRecycle(std::string_view path, bool recycle);
// Removes a folder with everything in it, in name order; 0 when part of it stays. A sub-folder
// that cannot be removed stops it: what comes after that sub-folder is kept.
int DeleteFolderTree(std::string_view folder);
