#pragma once
// Where a program that the system starts by its Windows name runs from here.
//
// | Windows program             | runs                                                        |
// |-----------------------------|-------------------------------------------------------------|
// | Harrowg9.exe                | Harrowg9 beside the running program                         |
// | hgmsche9.exe, hgmSche.exe   | hgmSche beside the running program                          |
// | Uninstall.exe, setup.exe    | setup beside the running program                            |
// | HGMService9.exe             | HGMService9 beside the running program                      |
// | notepad.exe                 | xdg-open from PATH: the user's own viewer or editor opens   |
// |                             | the file given as argument                                  |
//
// Names compare without regard to letter case or folder: "C:\Programs\HG9\HARROWG9.EXE" is
// Harrowg9.exe. Any other program runs as named: a path (Windows form through
// the drive table, or POSIX) as it stands, a bare name from the running program's folder or
// PATH; a name ending in ".exe" is also tried without it. The Windows tools some features start
// (ntbackup.exe, rstrui.exe, vshadow64.exe, ...) do not exist here and fail to start with
// ERROR_FILE_NOT_FOUND, which those features already report.
#include <string>
#include <string_view>

namespace platform {

// The POSIX path of the executable file to run; empty with ERROR_FILE_NOT_FOUND when there is
// none.
std::string ResolveProgram(std::string_view windowsProgram);

// The folder of the running program (POSIX form), where the other deliverables lie.
std::string RunningProgramFolder();

}  // namespace platform
