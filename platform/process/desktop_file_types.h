#pragma once
// Teaching the desktop a file type of ours: a MIME type by file-name patterns (a shared-mime-info
// package under $XDG_DATA_HOME/mime/packages, then update-mime-database), a ".desktop" entry
// under $XDG_DATA_HOME/applications that opens such files with our program, and that entry made
// the type's default application (xdg-mime default). All of it is the user's, below the test
// root's home under a test root.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

struct DesktopFileType {
  std::string mimeType;            // "application/x-example"
  std::string comment;             // the type's description
  std::vector<std::string> globs;  // "*.ext"
};

struct DesktopApplication {
  std::string desktopId;    // "example.desktop"
  std::string name;         // shown by the desktop
  std::string programPath;  // POSIX path of the program; files are passed as its argument
  // Written before the file, so the program can tell a file the desktop opens from one a
  // command line names.
  std::vector<std::string> argumentsBeforeFile;
};

// Writes the package "<packageName>.xml" with the types and the application's entry, and makes
// the application the default of each type. FALSE with the last error set when a file cannot
// be written; the desktop's tools are run when present and their absence is no failure.
BOOL RegisterDesktopFileTypes(const std::string& packageName, const std::vector<DesktopFileType>& types,
                              const DesktopApplication& application);

}  // namespace platform
