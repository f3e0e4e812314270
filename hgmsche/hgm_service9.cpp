// HGMService9: installs ("-i") or removes ("-u") the system scheduler's service, the systemd
// unit "hgmservice9.service" that runs "hgmSche -v" (lying beside this program) as root and
// restarts it when it fails. Under a state root the unit goes to the root's machine folder and
// nothing is enabled; otherwise only root may write the machine's unit and enable it, and any
// other user is told why nothing was done (exit status 1). Bad arguments: status 2.
//
// Root runs what the unit names, and the programs and libraries beside it: a unit is written only
// when the program folder, every folder above it and every file in it belong to root (under a
// state root: or to the root's owner) and nobody else may write them, else it says which one is
// not (exit status 1).
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/process_privileges.h"
#include "common/stored_file_writer.h"
#include "platform/base/path_trust.h"
#include "platform/base/state_root.h"
#include "platform/process/process.h"
#include "platform/process/program_map.h"

namespace {

constexpr char kUnitName[] = "hgmservice9.service";
constexpr char kMachineUnitFolder[] = "/etc/systemd/system";
constexpr char kSystemdRunning[] = "/run/systemd/system";

// A text in a unit file: systemd expands % and $ there.
std::string UnitText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '%' || c == '$') escaped += c;
    escaped += c;
  }
  return escaped;
}

std::string UnitFileText() {
  std::string text = "[Unit]\nDescription=Harrowgleam 9 System Scheduler\n\n[Service]\n";
  if (platform::IsUnderTestRoot()) text += "Environment=\"HARROWGLEAM_ROOT=" + UnitText(platform::StateRoot()) + "\"\n";
  text += "ExecStart=\"" + UnitText(platform::RunningProgramFolder() + "/hgmSche") + "\" -v\n";
  text += "User=root\nRestart=on-failure\n\n[Install]\nWantedBy=multi-user.target\n";
  return text;
}

bool RunningAsRoot() {
  platform::DWORD level = 0;
  return GetProcessIntegrityLevel(platform::GetCurrentProcessId(), level) == 0 && level == kHighIntegrityLevel;
}

bool SystemdRuns() {
  std::error_code error;
  return std::filesystem::is_directory(kSystemdRunning, error);
}

// systemctl with the arguments; its output goes where ours goes.
bool Systemctl(const std::string& arguments) {
  platform::ProcessStartInfo info;
  info.commandLine = "systemctl " + arguments;
  const std::unique_ptr<platform::Process> process = platform::Process::Start(info);
  return process && process->Wait(platform::INFINITE) == platform::WAIT_OBJECT_0 && process->ExitCode() == 0;
}

// Empty when root may run the programs of the folder; else which path another user could change.
std::string UnsafeProgramPath(const std::string& programFolder) {
  const uid_t owners[] = {0, platform::MachineOwner()};
  std::string why;
  if (platform::JudgePath(programFolder, owners, why) != platform::PathTrust::kTrusted) return why;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(programFolder, error)) {
    if (platform::JudgePath(entry.path().string(), owners, why) != platform::PathTrust::kTrusted) return why;
  }
  return error ? programFolder + " cannot be read" : std::string();
}

int Install(const std::string& unitPath, bool enable) {
  const std::string programFolder = platform::RunningProgramFolder();
  if (const std::string unsafe = UnsafeProgramPath(programFolder); !unsafe.empty()) {
    std::fprintf(stderr,
                 "HGMService9: %s would run the programs in %s as root, but %s; install them into a folder only "
                 "root may write (scripts/install.sh as root puts them in /usr/local/lib/harrowgleam); nothing was "
                 "done\n",
                 kUnitName, programFolder.c_str(), unsafe.c_str());
    return 1;
  }
  if (!WriteStoredFile(unitPath, UnitFileText())) {
    std::fprintf(stderr, "HGMService9: cannot write %s\n", unitPath.c_str());
    return 1;
  }
  if (!enable) return 0;
  if (!SystemdRuns()) {
    std::fprintf(stderr, "HGMService9: systemd is not running; %s starts with the machine once it does\n", kUnitName);
    return 0;
  }
  return Systemctl("daemon-reload") && Systemctl(std::string("enable ") + kUnitName) ? 0 : 1;
}

int Remove(const std::string& unitPath, bool disable) {
  if (disable && SystemdRuns()) Systemctl(std::string("disable ") + kUnitName);
  std::error_code error;
  std::filesystem::remove(unitPath, error);
  if (error) {
    std::fprintf(stderr, "HGMService9: cannot remove %s: %s\n", unitPath.c_str(), error.message().c_str());
    return 1;
  }
  if (disable && SystemdRuns()) Systemctl("daemon-reload");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view action = argc == 2 ? std::string_view(argv[1]) : std::string_view();
  if (action != "-i" && action != "-u") {
    std::fputs("usage: HGMService9 -i (install the system scheduler's service) | -u (remove it)\n", stderr);
    return 2;
  }
  const bool install = action == "-i";
  if (platform::IsUnderTestRoot()) {
    const std::string folder = platform::MachineStateDir();
    platform::EnsureFolder(folder);
    const std::string unitPath = folder + "/" + kUnitName;
    return install ? Install(unitPath, false) : Remove(unitPath, false);
  }
  if (!RunningAsRoot()) {
    std::fprintf(stderr,
                 "HGMService9: the system scheduler (%s, hgmSche -v for every user) needs root to be %s; "
                 "nothing was done\n",
                 kUnitName, install ? "installed" : "removed");
    return 1;
  }
  const std::string unitPath = std::string(kMachineUnitFolder) + "/" + kUnitName;
  return install ? Install(unitPath, true) : Remove(unitPath, true);
}
