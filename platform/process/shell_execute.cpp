/*
 * Turns a shell verb and a Windows-form name into a started program or a document opened by the
 * desktop. ShellExecute sends "openas" and web addresses off first, then looks for the file on
 * disk, falling back to a mapped program, and chooses by verb from what that look found. Program
 * starts go through the current shell launcher, documents and addresses through OpenWithDesktop.
 */
#include "platform/process/shell_execute.h"

#include <cstring>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/process/desktop_opener.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_launcher.h"
#include "platform/ui/prompter.h"

namespace platform {

namespace {

// The view need not end in a NUL, so the lengths are compared first; this also keeps "open" from
// matching "openas".
bool IsVerb(std::string_view verb, const char* name) {
  return verb.size() == std::strlen(name) && strncasecmp(verb.data(), name, verb.size()) == 0;
}

// "/a/b.txt" gives "/a" and "/b.txt" gives "/"; a name without a slash gives an empty folder.
std::string FolderOf(const std::string& posixPath) {
  const std::size_t slash = posixPath.rfind('/');
  return slash == std::string::npos ? std::string() : slash == 0 ? "/" : posixPath.substr(0, slash);
}

bool IsWindowsProgramName(const std::string& file) {
  return file.size() > 4 && strcasecmp(file.c_str() + file.size() - 4, ".exe") == 0;
}

BOOL Launch(std::vector<std::string> argv, const std::string& workingFolder) {
  return CurrentShellLauncher()->Launch(argv, workingFolder) ? TRUE : FALSE;
}

// An address the browser opens: a web page, or a local page with a fragment ("file://...#x").
bool IsWebAddress(const std::string& file) {
  for (const char* scheme : {"http://", "https://", "file://"})
    if (strncasecmp(file.c_str(), scheme, std::strlen(scheme)) == 0) return true;
  return false;
}

}  // namespace

BOOL ShellExecute(HWND owner, std::string_view verb, const std::string& file,
                  const std::vector<std::string>& parameters, const std::string& directory) {
  if (IsVerb(verb, "openas")) return ShellOpenWith(owner, file);
  // Addresses go before the path lookup, since stat would find no such file.
  if ((verb.empty() || IsVerb(verb, "open")) && IsWebAddress(file)) return OpenWithDesktop(owner, file, {});
  std::string posix = ToPosixPath(file);
  struct stat info{};
  if (posix.empty() || stat(posix.c_str(), &info) != 0) {
    // Saved now, because the program lookup and the second stat may overwrite errno before it is
    // reported.
    const int missing = errno;
    // A program the system names by its Windows file name runs as the program map says.
    std::string mapped = IsWindowsProgramName(file) ? ResolveProgram(file) : std::string();
    if (posix.empty() || mapped.empty() || stat(mapped.c_str(), &info) != 0) {
      if (!posix.empty()) SetLastErrorFromErrno(missing);
      return FALSE;
    }
    // The second stat has refilled info, so it describes the mapped program from here on.
    posix = std::move(mapped);
  }
  const std::string folder = directory.empty() ? FolderOf(posix) : ToPosixPath(directory);
  // Folders can carry the execute bit too, hence the regular-file test.
  const bool isProgram = S_ISREG(info.st_mode) && access(posix.c_str(), X_OK) == 0;

  if (verb.empty() || IsVerb(verb, "open")) {
    if (isProgram) {
      std::vector<std::string> argv{posix};
      argv.insert(argv.end(), parameters.begin(), parameters.end());
      return Launch(argv, folder);
    }
    return OpenWithDesktop(owner, posix, folder);
  }
  if (IsVerb(verb, "runas")) {
    // Administrator rights come through PolicyKit, which asks for the password; without pkexec
    // on PATH nothing starts (ERROR_FILE_NOT_FOUND).
    if (!isProgram) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    std::vector<std::string> argv{"pkexec", posix};
    argv.insert(argv.end(), parameters.begin(), parameters.end());
    return Launch(argv, folder);
  }
  if (IsVerb(verb, "print")) {
    // A program asked to print is handed what it is to print.
    if (isProgram && !parameters.empty()) {
      std::vector<std::string> argv{posix};
      argv.insert(argv.end(), parameters.begin(), parameters.end());
      return Launch(argv, folder);
    }
    if (!S_ISREG(info.st_mode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // The "--" ends lp's options. A program without parameters also gets here and is printed as a
    // file.
    return Launch({"lp", "--", posix}, folder);
  }
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL ShellOpenWith(HWND owner, const std::string& file) {
  const std::string posix = ToPosixPath(file);
  struct stat info{};
  if (posix.empty() || stat(posix.c_str(), &info) != 0) {
    if (!posix.empty()) SetLastErrorFromErrno(errno);
    return FALSE;
  }
  FileDialogRequest request;
  request.owner = owner;
  request.title = "Open With";
  request.filter = "All files (*.*)|*.*||";
  // The dialog works in Windows-form paths, so the start folder is converted here and the choice
  // back below.
  request.initialFolder = ToWindowsPath("/usr/bin");
  request.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  FileDialogResult chosen;
  if (!CurrentPrompter()->FileDialog(request, chosen) || chosen.paths.empty()) {
    SetLastError(ERROR_CANCELLED);
    return FALSE;
  }
  const std::string program = ToPosixPath(chosen.paths.front());
  if (program.empty()) return FALSE;
  // The program gets the file as its one argument and starts in the file's folder.
  return Launch({program, posix}, FolderOf(posix));
}

}  // namespace platform
