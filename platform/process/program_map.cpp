/*
 * Turns the program name of a Windows command line into the path of an executable here. The name
 * without its folder is first looked up in a fixed table, and a match there is final. Other names
 * are tried as given, then without ".exe": as a path if they hold a folder or drive, else beside
 * the running program and then along PATH. Failure gives an empty string and ERROR_FILE_NOT_FOUND.
 */
#include "platform/process/program_map.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace platform {

namespace {

enum class Place { BesideUs, OnPath };

struct MappedProgram {
  std::string_view windowsName;  // lower case
  std::string_view ourName;
  Place place;
};

constexpr std::array kProgramMap{
    MappedProgram{"harrowg9.exe", "Harrowg9", Place::BesideUs},
    MappedProgram{"hgmsche9.exe", "hgmSche", Place::BesideUs},
    MappedProgram{"hgmsche.exe", "hgmSche", Place::BesideUs},
    MappedProgram{"uninstall.exe", "setup", Place::BesideUs},
    MappedProgram{"setup.exe", "setup", Place::BesideUs},
    MappedProgram{"hgmservice9.exe", "HGMService9", Place::BesideUs},
    MappedProgram{"notepad.exe", "xdg-open", Place::OnPath},
};

std::string Lowered(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsRunnable(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error) &&
         access(path.c_str(), X_OK) == 0;
}

// An empty entry means the current folder: "/a::/b" tries /a, "." and /b. An unset PATH gets the
// default folders, an empty one finds nothing.
std::string FromPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string folder(folders.substr(0, colon));
    folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (IsRunnable(candidate)) return candidate;
  }
  return {};
}

std::string Found(const std::string& path) {
  if (path.empty()) SetLastError(ERROR_FILE_NOT_FOUND);
  return path;
}

}  // namespace

std::string RunningProgramFolder() {
  std::error_code error;
  // Empty when the link cannot be read.
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
}

// "C:\Tools\SETUP.EXE" is looked up as "setup.exe" and gives "setup" beside the running program;
// the folder named is ignored.
std::string ResolveProgram(std::string_view windowsProgram) {
  const std::size_t separator = windowsProgram.find_last_of("\\/");
  const std::string_view baseName =
      separator == std::string_view::npos ? windowsProgram : windowsProgram.substr(separator + 1);
  if (baseName.empty()) return Found({});

  const std::string lowered = Lowered(baseName);
  for (const MappedProgram& mapped : kProgramMap) {
    if (mapped.windowsName != lowered) continue;
    const std::string ourName(mapped.ourName);
    if (mapped.place == Place::OnPath) return Found(FromPath(ourName));
    const std::string beside = RunningProgramFolder() + "/" + ourName;
    return Found(IsRunnable(beside) ? beside : std::string());
  }

  std::vector<std::string> names{std::string(windowsProgram)};
  // The suffix is matched in lower case but cut from the original, so "Tool.EXE" also tries
  // "Tool". A bare ".exe" is left alone, as cutting it would leave no name.
  if (lowered.size() > 4 && lowered.ends_with(".exe"))
    names.push_back(names[0].substr(0, names[0].size() - 4));
  for (const std::string& name : names) {
    // "C:tool" has no separator but still counts as a path, so it is not searched for along PATH.
    if (separator != std::string_view::npos || (name.size() >= 2 && name[1] == ':')) {
      const std::string posix = ToPosixPath(name);
      if (IsRunnable(posix)) return posix;
      continue;
    }
    const std::string beside = RunningProgramFolder() + "/" + name;
    if (IsRunnable(beside)) return beside;
    if (std::string onPath = FromPath(name); !onPath.empty()) return onPath;
  }
  return Found({});
}

}  // namespace platform
