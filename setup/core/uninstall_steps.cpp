/*
 * Takes an installed Harrowgleam off the machine, with RunRemoval leading through the steps. It
 * checks the folder, asks the main program and the scheduler to quit, and deletes nothing unless
 * both are gone. Then the service, the shortcuts, the registry entries, the program files and the
 * templates go in turn. A failure in these later steps does not stop the run; those that are
 * noticed are collected as text in the result. The uninstaller cannot finish its own removal while
 * it runs, so a detached shell script deletes it after its process has ended.
 */
#include "setup/core/uninstall_steps.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/app_shortcuts.h"
#include "common/file_types.h"
#include "common/path_helpers.h"
#include "common/registry_helpers.h"
#include "common/resource_strings.h"
#include "platform/base/display_path.h"
#include "platform/base/path_map.h"
#include "platform/kernel/endpoint.h"
#include "platform/com/com_types.h"
#include "platform/process/module_loader.h"
#include "platform/process/os_version.h"
#include "platform/process/process.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/shell_user_dirs.h"
#include "platform/registry/registry.h"

namespace fs = std::filesystem;

namespace setup {
namespace {

// Counts the terminating null, so a path may have at most 259 characters.
constexpr std::size_t kMaxPath = 260;
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindlecot Harrowgleam 9";
constexpr char kAutostartEntry[] = "harrowgleam-scheduler.desktop";
// The program's icon and the scheduler's tray icons that hg-install put in the user's icon theme.
constexpr const char* kThemeIcons[] = {"harrowgleam9.svg", "harrowgleam-scheduler-128.svg",
                                       "harrowgleam-scheduler-707.svg"};
// Where the install keeps them beside the programs, for hg-install to copy.
constexpr char kIconFolder[] = "icons";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Removes one file (never a folder); true when it is gone.
bool RemoveFile(const fs::path& path) {
  std::error_code error;
  // Looks at the link itself and not at its target, so a dangling link is deleted too and a link's
  // target stays untouched. Anything else that exists, such as a folder, returns false; a path
  // that does not exist counts as gone.
  if (!fs::is_regular_file(fs::symlink_status(path, error)) && !fs::is_symlink(fs::symlink_status(path, error)))
    return !fs::exists(fs::symlink_status(path, error));
  fs::remove(path, error);
  return !error;
}

// Calls the library's "DllUnregisterServer" when it has one; nothing is reported.
void UnregisterComServer(const std::string& path) {
  // Loading needs the file on disk, so RunRemoval calls this before it deletes the library.
  platform::HMODULE module = platform::LoadLibrary(path);
  if (!module) return;
  if (auto unregister = reinterpret_cast<platform::DllRegisterServerFunction>(
          platform::GetProcAddress(module, "DllUnregisterServer")))
    unregister();
  platform::FreeLibrary(module);
}

// "HGMService9.exe -u" from the uninstaller's folder; waited for, so the unit is gone before the
// files are.
void RemoveService(const std::string& uninstallerFolder) {
  platform::ProcessStartInfo start;
  start.commandLine = JoinPath(platform::ToWindowsPath(uninstallerFolder), "HGMService9.exe") + " -u";
  start.workingFolder = uninstallerFolder;
  start.hidden = true;
  // The wait has an upper limit, and neither a failed start nor the outcome of the wait is
  // reported, so a service program that hangs or is absent does not stop the removal.
  if (auto process = platform::Process::Start(start)) process->Wait(30000);
}

}  // namespace

// Sorts a Windows version into a small number: 1 and 2 for the 9x line, 3 to 5 for 5.0 to 5.2, 6
// for 6.0 and 7 for later 6.x. Whatever is not recognised, NT 4 and 10.0 included, becomes 0.
int OsClassOf(platform::DWORD platformId, platform::DWORD major, platform::DWORD minor) {
  if (platformId == platform::VER_PLATFORM_WIN32_WINDOWS) return minor == 0 ? 1 : 2;
  if (platformId != platform::VER_PLATFORM_WIN32_NT) return 0;
  if (major == 5) {
    // The classes follow the minor number directly: 5.1 gives 3 + 1 = 4.
    if (minor <= 2) return 3 + static_cast<int>(minor);
    return 0;
  }
  if (major == 6) return minor == 0 ? 6 : 7;
  return 0;
}

int GetOsClass() {
  platform::OSVERSIONINFO info;
  // A failed query looks like an unknown version, and RunRemoval then skips the service.
  if (!platform::GetVersionEx(info)) return 0;
  return OsClassOf(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

// Joins with a backslash, as the paths here are in Windows form. Returns false and leaves the path
// as it was when the result would not fit.
bool AppendPathPart(std::string& path, std::string_view name) {
  const bool separator = !path.empty() && path.back() != '\\' && path.back() != '/';
  // With a one-letter name and a separator, 257 characters grow to 259 and fit, while 258 would
  // reach 260 and are refused.
  if (path.size() + (separator ? 1 : 0) + name.size() >= kMaxPath) return false;
  if (separator) path += '\\';
  path += name;
  return true;
}

// Names are relative to the install folder. The uninstaller is left out on purpose, since
// WriteSelfDeleteBatch deletes it. A program added to the install script's copy loop must be added
// here too, or it stays behind and is taken for a user's file.
const std::vector<std::string>& InstalledFileNames() {
  // The programs and libraries the install copies, then what the programs and earlier releases
  // leave beside them; a name that is not there is skipped.
  static const std::vector<std::string> names = {
      "Harrowg9",        "Harrowg9-gui",    "hgm.chm",         "falkwren.so",     "falkwren_gui.so", "gdiplus.dll",   "ijl15.dll",
      "File_id.diz",     "dunzip32.dll",    "dzip32.dll",      "lanvik32.so",     "pcdlib32.dll",  "readme.txt",
      "harrowg9s.log",   "hgmSche",         "hgmsche9s.log",   "main9s.bsl",      "HGMService9",   "hgmservice9.log",
      "hgmservice9.ini", "hgmvss.so",       "hgmvssxp.dll",    "dosdev.exe",      "vshadow64.exe", "import7to9.exe",
      "hgm.chw",         "hg-install",      "hg-task",         "hgm.html",      "hgwebview.so",
      "hgmovie.so",      "hgvideo.so",      "hgpcd.so",
      std::string(kIconFolder) + "/" + kThemeIcons[0], std::string(kIconFolder) + "/" + kThemeIcons[1],
      std::string(kIconFolder) + "/" + kThemeIcons[2]};
  return names;
}

// Looks at the top level only. A folder that cannot be read yields no entries and so counts as
// having no user files.
bool FolderHasUserFiles(const std::string& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_directory(error)) continue;
    if (!EqualsIgnoringCase(entry.path().filename().string(), kUninstallerName)) return true;
  }
  return false;
}

// Returns the paths that could not be deleted. A folder that does not exist gives an empty list,
// so an install without templates is no failure.
std::vector<std::string> DeleteTemplateFiles(const std::string& folder) {
  std::vector<std::string> failed;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // The length test must come before the cut: for a three-letter name, size() - 4 would wrap
    // round to a huge position and substr would throw.
    if (entry.is_directory(error) || name.size() < 4 || !EqualsIgnoringCase(name.substr(name.size() - 4), ".hgt"))
      continue;
    if (!RemoveFile(entry.path())) failed.push_back(entry.path().string());
  }
  fs::remove(folder, error);  // only when empty
  return failed;
}

// An empty answer means the folder may be cleared. RunRemoval asks this before any other step,
// because the folder comes from a stored setting and might name something else entirely.
std::string RefusalReason(const std::string& folder) {
  std::error_code error;
  // Resolves links and ".." first, so that another spelling of the root or the home folder is
  // still recognised.
  const fs::path path = fs::weakly_canonical(folder, error);
  if (folder.empty() || path == path.root_path()) return "the folder \"" + folder + "\" is the file system's root";
  if (path == fs::weakly_canonical(platform::HomeFolder(), error)) return "the folder \"" + folder + "\" is the home folder";
  // One of the two programs is enough, so an install that has lost the other can still be removed.
  if (!fs::exists(path / "Harrowg9", error) && !fs::exists(path / "hgmSche", error))
    return "the folder \"" + folder + "\" holds no Harrowgleam program";
  return {};
}

// Returns what stands before "lib/harrowgleam", or nothing for any other layout:
// "/opt/x/lib/harrowgleam" gives "/opt/x". It works on the text only and does not touch the disk.
std::string MachineInstallPrefix(const std::string& folder) {
  fs::path path = fs::path(folder).lexically_normal();
  // After a trailing slash the last component is empty, so step up once to reach the real folder
  // name.
  if (!path.has_filename()) path = path.parent_path();
  if (path.filename() != "harrowgleam" || path.parent_path().filename() != "lib") return {};
  return path.parent_path().parent_path().string();
}

// Handles what a machine-wide install puts outside its programs folder and returns what is still
// there. For a per-user layout the prefix is empty and nothing happens.
std::vector<std::string> RemoveMachineEntries(const std::string& folder) {
  std::vector<std::string> stayed;
  const std::string prefix = MachineInstallPrefix(folder);
  if (prefix.empty()) return stayed;
  std::error_code error;
  const fs::path programs = fs::weakly_canonical(folder, error);
  const fs::path bin = fs::path(prefix) / "bin";
  // Only links into this install's folder: a command of the same name from elsewhere stays.
  for (const fs::directory_entry& entry : fs::directory_iterator(bin, error)) {
    std::error_code linkError;
    if (!entry.is_symlink(linkError)) continue;
    const fs::path target = fs::read_symlink(entry.path(), linkError);
    // A relative target is resolved from the bin folder, while an absolute one replaces it when
    // the paths are joined. The program a link points to need not exist any more, so a dangling
    // link into this folder is still recognised.
    if (linkError || fs::weakly_canonical(bin / target, linkError).parent_path() != programs) continue;
    if (!RemoveFile(entry.path())) stayed.push_back(entry.path().string());
  }
  const std::string applications = prefix + "/share/applications";
  DeleteAppShortcutIn(platform::ToWindowsPath(applications));
  // The deletion's own outcome is not used; whether the entry still exists decides what is
  // reported.
  if (AppShortcutExistsIn(platform::ToWindowsPath(applications))) stayed.push_back("the menu entry in " + applications);
  for (const char* icon : kThemeIcons) {
    const fs::path path = fs::path(prefix) / "share/icons/hicolor/scalable/apps" / icon;
    if (!RemoveFile(path)) stayed.push_back(path.string());
  }
  return stayed;
}

// Nothing here is reported: entries that are absent or cannot be deleted are passed over. Shared
// keys lose only this program's values, while its own keys go with their subkeys.
void RemoveRegistryEntries() {
  DeleteRegistryValue(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path");
  DeleteRegistryValue(platform::HKEY_CURRENT_USER, kRunKey, "Harrowgleam");
  DeleteRegistryValue(platform::HKEY_CURRENT_USER, kRunKey, "Harrowgleam9");
  platform::RegDeleteTree(platform::HKEY_LOCAL_MACHINE, kUninstallKey);
  platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kProductKey);
  platform::RegDeleteTree(platform::HKEY_LOCAL_MACHINE, kProductKey);
  // The file types would open a program that is gone.
  for (const char* extension : {".hgs", ".hgz"})
    if (ReadRegistryString(platform::HKEY_CLASSES_ROOT, extension, "") == kFileTypeClass)
      platform::RegDeleteTree(platform::HKEY_CLASSES_ROOT, extension);
  // The class goes last, after the extensions that refer to it.
  platform::RegDeleteTree(platform::HKEY_CLASSES_ROOT, kFileTypeClass);
  std::error_code error;
  const std::string data = platform::XdgDataHome();
  fs::remove(fs::path(data) / "mime" / "packages" / "harrowgleam.xml", error);
  fs::remove(fs::path(data) / "applications" / kDesktopEntryId, error);
  const std::string startup = platform::SpecialFolderLocation(platform::CSIDL_STARTUP);
  // With an empty startup folder the path would be a bare file name, looked up in the current
  // working folder.
  if (!startup.empty()) fs::remove(fs::path(startup) / kAutostartEntry, error);
  for (const char* icon : kThemeIcons) fs::remove(fs::path(data) / "icons/hicolor/scalable/apps" / icon, error);
}

// Returns true once no window of that class is left. It asks politely and waits; it does not end
// the process by force.
bool CloseProgram(std::string_view className, int rounds, platform::DWORD roundMilliseconds) {
  static const char kQuit[] = "/Quit";
  bool asked = false;
  for (int round = 0; round < rounds; ++round) {
    const platform::HWND window = platform::FindWindow(className);
    if (!window) return true;
    // The request goes out once and later rounds only wait, so a program that is showing a
    // question because of it is not asked again.
    if (!asked) {
      platform::COPYDATASTRUCT data{};
      // The size includes the terminating null, so six bytes are sent for the five characters.
      data.cbData = sizeof kQuit;
      data.lpData = kQuit;
      platform::SendCopyData(window, 0, data, roundMilliseconds);
      asked = true;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(roundMilliseconds);
    // Checks about every 100 ms, which lets a round end early but also makes a shorter round last
    // that long.
    while (std::chrono::steady_clock::now() < end && platform::FindWindow(className))
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Looks once more, because the program may have quit during the last round's wait.
  return !platform::FindWindow(className);
}

// Starts a shell that waits for the process to end, then deletes the program before it tries the
// folder, which could not be empty otherwise. The result tells only whether the first fork worked,
// not whether the deletion succeeded later.
bool WriteSelfDeleteBatch(const std::string& program, const std::string& folder, int pid) {
  // Given only these two names: the script deletes the program, and the folder only when empty.
  const std::string script = "while kill -0 " + std::to_string(pid) + " 2>/dev/null; do sleep 0.2; done\n"
                             "rm -f -- \"$1\"\n"
                             "rmdir -- \"$2\" 2>/dev/null\n";
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // A second fork lets the process in between exit at once, so the script is no longer the
    // uninstaller's child and can outlive it.
    if (fork() == 0) {
      // A session of its own keeps the script from being hung up when the uninstaller's terminal
      // closes.
      setsid();
      // Holds none of the uninstaller's files or pipes open once it has ended.
      const int nothing = open("/dev/null", O_RDWR);
      for (int fd = 0; fd <= 2; ++fd) dup2(nothing, fd);
      // Closes everything above standard error. A pipe end left open here would keep its reader
      // waiting for as long as the script runs.
      close_range(3, ~0U, 0);
      // The two paths are passed as arguments, not pasted into the script, so spaces and quotes in
      // them are not read as shell syntax. The second "sh" fills $0, which makes the program $1
      // and the folder $2.
      execl("/bin/sh", "sh", "-c", script.c_str(), "sh", program.c_str(), folder.c_str(), static_cast<char*>(nullptr));
    }
    // Reached by the process in between, and by the inner one if the shell cannot be started;
    // neither may return into the uninstaller's code.
    _exit(0);
  }
  int status = 0;
  // The process in between ends at once, so this wait is short and leaves no zombie.
  waitpid(child, &status, 0);
  return true;
}

// Must be called from the uninstaller's own process, because the script at the end waits for this
// process id. When the result says refused, nothing has been deleted.
RemovalResult RunRemoval(const RemovalOptions& options, const std::function<void(const std::string&)>& status) {
  RemovalResult result;
  // The stored folder may be in Windows form, while the file operations below need a POSIX path.
  const std::string folder = platform::ToPosixPath(options.installFolder);
  if (std::string reason = RefusalReason(folder); !reason.empty()) {
    result.refused = true;
    result.message = "Nothing was removed: " + reason + ".";
    return result;
  }
  const std::string uninstallerFolder = fs::path(options.uninstallerPath).parent_path().string();

  status(LoadResString(IDS_EXITING_MAIN_PROGRAM));
  std::vector<std::string> running;
  if (!CloseProgram(kMainProgramClass, options.closeRounds, options.roundMilliseconds)) running.push_back("Harrowg9");
  status(LoadResString(IDS_EXITING_SCHEDULER));
  // The scheduler is asked even when the main program stayed, so one message can name both:
  // "Harrowg9 and hgmSche did not quit".
  if (!CloseProgram(kSchedulerClass, options.closeRounds, options.roundMilliseconds)) running.push_back("hgmSche");
  if (!running.empty()) {
    result.refused = true;
    result.message = "Nothing was removed: " + running.front() + (running.size() > 1 ? " and " + running.back() : "") +
                     " did not quit. Close it and start the uninstall again.";
    result.failed = running;
    return result;
  }
  // Only once both programs are gone: a refused removal leaves the system scheduler's unit too.
  if (GetOsClass() >= 3) RemoveService(uninstallerFolder);

  status(LoadResString(IDS_REMOVING_START_MENU));
  DeleteStartMenuShortcut();
  for (std::string& stayed : RemoveMachineEntries(folder)) result.failed.push_back(std::move(stayed));
  std::string programsFolder;
  // Without its name the path would be the whole applications folder.
  const std::string menuFolderName = LoadResString(IDS_PROGRAMS_MENU_FOLDER);
  if (!menuFolderName.empty() &&
      platform::SHGetSpecialFolderPath(0, programsFolder, platform::CSIDL_PROGRAMS, platform::FALSE) &&
      AppendPathPart(programsFolder, menuFolderName)) {
    std::error_code error;
    // Deletes with all its content, unlike the other folders here, which go only when empty.
    fs::remove_all(platform::ToPosixPath(programsFolder), error);
  }
  status(LoadResString(IDS_REMOVING_DESKTOP));
  DeleteDesktopShortcut();
  // Checked after the deletions, so an entry that was not there to begin with is no failure.
  if (StartMenuShortcutExists()) result.failed.push_back("the Start menu entry");
  if (DesktopShortcutExists()) result.failed.push_back("the desktop entry");

  status(LoadResString(IDS_REMOVING_REGISTRY));
  RemoveRegistryEntries();

  status(LoadResString(IDS_REMOVING_FILES));
  for (const std::string& name : InstalledFileNames()) {
    const fs::path path = fs::path(folder) / name;
    std::error_code error;
    // A dangling link counts as present and is still deleted; names that are not there are skipped
    // without a message.
    if (!fs::exists(fs::symlink_status(path, error))) continue;
    if (name == "falkwren.so") UnregisterComServer(path.string());
    if (!RemoveFile(path)) {
      result.failed.push_back(path.string());
      status(LoadResString(IDS_REMOVING_FILES) + ": " + path.string() + " stays");
    }
  }
  // The icons' folder goes once it is empty: a file of the user's in it keeps it.
  {
    std::error_code error;
    fs::remove(fs::path(folder) / kIconFolder, error);
  }
  for (std::string& stayed : DeleteTemplateFiles((fs::path(folder) / "templates").string()))
    result.failed.push_back(std::move(stayed));

  // Has to come after the deletions, or the install's own files would count as the user's. An
  // installed file that could not be deleted also keeps the folder.
  if (FolderHasUserFiles(folder)) {
    result.folderKept = true;
    result.message = FormatResourceString(IDS_USER_FILES_LEFT, platform::ToDisplayPath(options.installFolder).c_str());
  }
  // The script removes the folder only when empty, so it goes also when user files keep the folder.
  if (!WriteSelfDeleteBatch(options.uninstallerPath, folder, static_cast<int>(getpid())))
    result.failed.push_back(options.uninstallerPath);
  if (!result.failed.empty()) {
    std::string list;
    for (const std::string& item : result.failed) list += "\n" + item;
    result.message += "These could not be removed:" + list;
  }
  return result;
}

}  // namespace setup
