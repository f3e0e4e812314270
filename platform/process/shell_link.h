#pragma once
// Shortcuts as the desktop keeps them: a ".desktop" file that starts a program (Type=Application)
// or opens a file or folder (Type=Link), and symbolic links. Paths are Windows-form.
#include <string>

#include "platform/base/win_types.h"

namespace platform {

// The file that holds the shortcut the caller names: a ".lnk" name becomes ".desktop", since
// the desktop only knows those; other names are kept.
std::string ShellLinkFilePath(const std::string& linkPath);

// What a shortcut to a program shows beyond its name and comment: the icon theme's name of its
// picture, the menu categories it is listed under ("Utility;Archiving;") and the words a search of
// the menu finds it by ("backup;restore;"). Empty: none.
struct ShellLinkLook {
  std::string iconName;
  std::string categories;
  std::string keywords;
};

// Writes the shortcut (at ShellLinkFilePath(linkPath)), named after the link's file title, with
// the description as its comment. Written whole under a temporary name, then renamed, and
// marked executable, which desktops ask of launchers they trust. FALSE with the last error set
// when the target is missing or the file cannot be written.
BOOL CreateShellLink(const std::string& linkPath, const std::string& target, const std::string& description,
                     const ShellLinkLook& look = {});

// The target of a shortcut file; empty with the last error set when it is none.
std::string ReadShellLinkTarget(const std::string& linkPath);

// The path with its symbolic links followed to the end (chains and relative links included); a
// path that is no link comes back as it is. Empty with the last error set when links loop.
std::string ResolveSymbolicLinks(const std::string& path);

}  // namespace platform
