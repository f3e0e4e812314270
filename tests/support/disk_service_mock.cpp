/*
 * Starts a private message bus and then a mock service on it as two child processes, and drives
 * the mock by running gdbus commands through the shell. The order matters: the bus prints its
 * address, the address goes into the environment, and the service and the gdbus commands inherit
 * it from there. Requests come back through a record file whose path the service is given at its
 * start.
 */
#include "hgtest/disk_service_mock.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "hgtest/peer_process.h"
#include "hgtest/test_root.h"

namespace hgtest {

namespace {

// The system's own python: the mock library is a Debian package, not one of a user's pythons.
constexpr const char* kPython = "/usr/bin/python3";

// The negative pid signals the whole group SpawnPeer made, and waitpid then reaps the peer. A
// failed start is stored as -1, which without the check would become a signal to process 1.
void EndPeer(int pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// A text as a GVariant string literal in one shell word.
std::string VariantText(const std::string& text) { return ShellQuote("\"" + text + "\""); }

}  // namespace

DiskServiceMock::DiskServiceMock() : folder_(MakeTempDir("disk-service")), record_(folder_ + "/record") {
  if (!HaveProgram("dbus-daemon") || !HaveProgram("gdbus")) return;
  if (RunShell(std::string(kPython) + " -c 'import dbusmock' 2>/dev/null") != 0) {
    PeerMissing("python3-dbusmock");
    return;
  }
  const std::string busOutput = folder_ + "/bus.txt";
  // ReadFile throws on a missing file, so the file must exist before the wait polls it.
  WriteFile(busOutput, "");
  busPid_ = SpawnPeer({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}, busOutput);
  std::string address;
  WaitUntil([&] {
    address = ReadFile(busOutput);
    // The newline shows that the address was written completely; a failed start ends the wait at
    // once.
    return busPid_ <= 0 || address.find('\n') != std::string::npos;
  });
  address = address.substr(0, address.find('\n'));
  if (busPid_ <= 0 || address.empty()) {
    ADD_FAILURE() << "the private bus did not start: " << address;
    return;
  }
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
  servicePid_ = SpawnPeer({kPython, "-m", "dbusmock", "--template", HG_SUPPORT_DATA "/disk_service_mock.py", "-p",
                           "{\"record\": \"" + record_ + "\"}"},
                          folder_ + "/service.txt");
  // A live process may not be serving yet, so readiness means that it answers on the bus.
  ready_ = servicePid_ > 0 && WaitUntil([] {
             return RunShell("gdbus introspect --system --dest org.freedesktop.UDisks2 "
                             "--object-path /org/freedesktop/UDisks2 >/dev/null 2>&1") == 0;
           });
  if (!ready_) ADD_FAILURE() << "the emulated disk service did not start: " << ReadFile(folder_ + "/service.txt");
}

DiskServiceMock::~DiskServiceMock() {
  EndPeer(servicePid_);
  EndPeer(busPid_);
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

bool DiskServiceMock::CallMock(const std::string& method, const std::string& arguments) {
  return RunShell("gdbus call --system --dest org.freedesktop.UDisks2 --object-path /org/freedesktop/UDisks2 "
                  "--method org.freedesktop.DBus.Mock." +
                  method + " " + arguments + " >/dev/null") == 0;
}

void DiskServiceMock::AddMedium(const std::string& name, const std::string& mountPoint) {
  CallMock("AddMedium", VariantText(name) + " " + VariantText(mountPoint));
}

void DiskServiceMock::SetRefusing(bool refusing) { CallMock("SetRefusing", refusing ? "true" : "false"); }

std::vector<std::string> DiskServiceMock::TakeCalls() {
  std::vector<std::string> calls;
  // No record file means no requests, and gives an empty list.
  if (!std::filesystem::exists(record_)) return calls;
  std::istringstream lines(ReadFile(record_));
  for (std::string line; std::getline(lines, line);) calls.push_back(line);
  std::filesystem::remove(record_);
  return calls;
}

}  // namespace hgtest
