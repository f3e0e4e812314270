/*
 * Ties both extensions to one registry class and gives that class an icon and an open command, so
 * that opening such a file starts the program. The extensions and the class are written by
 * separate functions, and AreFileTypesRegistered looks at the extensions alone. The registry
 * receives the program's path in Windows form, the desktop entry its POSIX form.
 */
#include "common/file_types.h"

#include <string>

#include "common/path_helpers.h"
#include "common/registry_helpers.h"
#include "common/resource_strings.h"
#include "platform/base/path_map.h"
#include "platform/process/desktop_file_types.h"
#include "platform/process/program_map.h"

namespace {

constexpr const char* kExtensions[] = {".hgz", ".hgs"};

// The program the types open with: Harrowg9 beside the running program.
std::string ProgramPosixPath() {
  const std::string resolved = platform::ResolveProgram("Harrowg9.exe");
  // When the name cannot be resolved, the path is built beside the running program without
  // checking that it exists.
  return resolved.empty() ? platform::RunningProgramFolder() + "/Harrowg9" : resolved;
}

std::string ProgramPath() { return platform::ToWindowsPath(ProgramPosixPath()); }

}  // namespace

bool AreFileTypesRegistered() {
  for (const char* extension : kExtensions)
    if (ReadRegistryString(platform::HKEY_CLASSES_ROOT, extension, "") != kFileTypeClass) return false;
  return true;
}

void RegisterFileExtensions() {
  for (const char* extension : kExtensions)
    WriteRegistryString(platform::HKEY_CLASSES_ROOT, extension, "", kFileTypeClass);
  platform::RegisterDesktopFileTypes(
      "harrowgleam",
      {{kTaskScriptMimeType, "Harrowgleam File", {"*.hgs"}}, {kArchiveMimeType, "Harrowgleam File", {"*.hgz"}}},
      {kDesktopEntryId, LoadResString(kApplicationTitle), ProgramPosixPath(), {kDesktopOpenSwitch}});
}

void RegisterFileTypeClass() {
  const std::string program = ProgramPath();
  // The number after the comma is a zero-based index, so this is the program's second icon.
  WriteRegistryString(platform::HKEY_CLASSES_ROOT, JoinPath(kFileTypeClass, "DefaultIcon"), "", program + ",1");
  // The quotes around %1 keep a path with blanks together as one argument.
  WriteRegistryString(platform::HKEY_CLASSES_ROOT, JoinPath(kFileTypeClass, "shell\\open\\command"), "",
                      program + " \"%1\"");
  WriteRegistryString(platform::HKEY_CLASSES_ROOT, kFileTypeClass, "", "Harrowgleam File");
}
