#pragma once
// What the shell knows of a file (its type name and small icon) and opening or printing it
// with the program the desktop associates with it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

// The type's name by the path's extension; "" when it has none.
std::string GetFileTypeName(const std::string& path);

// Small icons are numbered in the order they are first asked for, from 1; 0 is none.
int GetSmallIconIndexByName(const std::string& path);
// The icon of the item itself; that of "." (a folder) when it is missing.
int GetSmallIconIndex(const std::string& path);
// The desktop's icon name behind an index; "" for 0 or an unknown index.
std::string SmallIconName(int index);

platform::BOOL ShellOpenFile(platform::HWND window, const std::string& file, int show, const std::vector<std::string>& parameters);
// Opens the file with its program, or lets the user choose one when it has none. 0 for an empty
// name.
int OpenWithAssociatedProgram(const std::string& file);
platform::BOOL ShowOpenWithDialog(const std::string& file);
// Prints with the file's program; failing that, with a program the user picks; failing that
// tells the user. 1 when printing started.
int PrintFileWithShell(const std::string& file);
