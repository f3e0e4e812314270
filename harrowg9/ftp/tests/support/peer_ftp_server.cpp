/*
 * Starts a real FTP server as a child process in a temporary folder and reads back the commands it
 * logged. Start picks one of two set-ups, and both fill in the public folder, the port and the
 * process id that the other methods rely on. The pyftpdlib peer reports its port through a file,
 * whereas vsftpd is told a port in its configuration and then probed until it accepts. Start must
 * therefore succeed before the port, MakeFolder or Commands are of use.
 */
#include "peer_ftp_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include "hgtest/peer_process.h"
#include "hgtest/test_root.h"

namespace hgtest {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSystemPython = "/usr/bin/python3";
constexpr const char* kVsftpdProgram = "/usr/sbin/vsftpd";

// A port nobody listens on now; the server takes it a moment later.
unsigned short FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  unsigned short port = 0;
  // Binding to port 0 makes the kernel choose a free one, and getsockname reads the choice back.
  // The result stays 0 when either call fails.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

bool Accepts(unsigned short port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // The probe is a full connection, closed at once, so the server sees a client that comes and
  // goes without a command.
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// The last double-quoted text of the line.
std::string LastQuoted(const std::string& line) {
  const std::size_t close = line.rfind('"');
  // For the line a "b", "PWD" the closing quote is at 11 and the opening one at 7, which gives the
  // three characters from 8: PWD. The test for 0 keeps close - 1 from wrapping round; a line
  // without a pair of quotes gives an empty string.
  const std::size_t open = close == std::string::npos || close == 0 ? std::string::npos : line.rfind('"', close - 1);
  return open == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

}  // namespace

PeerFtpServer::PeerFtpServer(Kind kind, PeerFaults faults) : kind_(kind), faults_(faults) {}

PeerFtpServer::~PeerFtpServer() {
  // pid_ is -1 until a start succeeds. Going on with that value would signal an unrelated process
  // and let waitpid collect any child.
  if (pid_ <= 0) return;
  // vsftpd runs a process per session: the whole group started here goes.
  kill(-pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool PeerFtpServer::Start() {
  folder_ = MakeTempDir(kind_ == kPyftpdlib ? "pyftpdlib" : "vsftpd");
  log_ = folder_ + "/commands.log";
  return kind_ == kPyftpdlib ? StartPyftpdlib() : StartVsftpd();
}

// The server's own output goes to a file beside its log.
bool PeerFtpServer::Spawn(const std::vector<std::string>& arguments) {
  pid_ = SpawnPeer(arguments, folder_ + "/output.txt");
  return pid_ > 0;
}

bool PeerFtpServer::StartPyftpdlib() {
  // Importing the module in a separate interpreter tells a missing package apart from a server
  // that fails to start.
  if (RunShell(std::string(kSystemPython) + " -c 'import pyftpdlib' 2>/dev/null") != 0) {
    PeerMissing("python3-pyftpdlib");
    return false;
  }
  const std::string root = folder_ + "/root";
  pub_ = root + "/pub";
  fs::create_directories(pub_);
  const std::string portFile = folder_ + "/port";
  std::vector<std::string> arguments = {kSystemPython, HG_PYFTPDLIB_PEER, root, portFile, log_};
  // For the byte counts -1 means off, since 0 is a usable limit; breakReply uses 0 for off
  // instead. A fault left at its default adds no argument.
  if (faults_.breakAfter >= 0) arguments.insert(arguments.end(), {"--break-after", std::to_string(faults_.breakAfter)});
  if (faults_.breakReply != 0) arguments.insert(arguments.end(), {"--break-reply", std::to_string(faults_.breakReply)});
  if (faults_.stallAfter >= 0) arguments.insert(arguments.end(), {"--stall-after", std::to_string(faults_.stallAfter)});
  if (faults_.dropAfter >= 0) arguments.insert(arguments.end(), {"--drop-after", std::to_string(faults_.dropAfter)});
  if (faults_.dropNextLogin) arguments.emplace_back("--drop-next-login");
  if (!faults_.renameOver) arguments.emplace_back("--no-rename-over");
  if (faults_.refuseDelete) arguments.emplace_back("--refuse-delete");
  if (!Spawn(arguments)) return false;
  // The peer is given the path of this file, and the port is learned from it rather than chosen
  // here.
  if (!WaitUntil([&] { return fs::exists(portFile); })) return false;
  port_ = static_cast<unsigned short>(std::stoi(ReadFile(portFile)));
  return true;
}

// Anonymous users with every write right, chrooted to a folder of their own whose "pub" they own.
bool PeerFtpServer::StartVsftpd() {
  const passwd* ftpUser = getpwnam("ftp");
  // All three are needed: the program, the "ftp" account that will own the files, and root rights
  // for the chown below and for the chroot.
  if (!fs::exists(kVsftpdProgram) || ftpUser == nullptr || geteuid() != 0) {
    PeerMissing("vsftpd (run as root)");
    return false;
  }
  const std::string root = folder_ + "/root";
  const std::string empty = folder_ + "/empty";
  pub_ = root + "/pub";
  fs::create_directories(pub_);
  fs::create_directories(empty);
  // Nobody gets write permission on the root, because vsftpd refuses a session whose chroot folder
  // is writable by its user. Uploads go into "pub", which is handed to the ftp user below.
  fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  ownerUid_ = ftpUser->pw_uid;
  ownerGid_ = ftpUser->pw_gid;
  if (chown(pub_.c_str(), ownerUid_, ownerGid_) != 0) return false;
  port_ = FreePort();
  const std::string config = folder_ + "/vsftpd.conf";
  // background=NO keeps the server in the process that was started, so pid_ stays the right one to
  // end. log_ftp_protocol=YES produces the "FTP command" lines that Commands looks for.
  WriteFile(config,
            "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" + std::to_string(port_) +
                "\nbackground=NO\nanonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\n"
                "anon_root=" + root + "\nwrite_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                "anon_other_write_enable=YES\nanon_umask=022\nsecure_chroot_dir=" + empty +
                "\nseccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\nxferlog_enable=YES\nlog_ftp_protocol=YES\n"
                "vsftpd_log_file=" + log_ + "\n");
  if (!Spawn({kVsftpdProgram, config})) return false;
  // There is no port file in this set-up, so readiness shows only in a connection being accepted.
  return WaitUntil([&] { return Accepts(port_); });
}

std::string PeerFtpServer::MakeFolder(const std::string& relative) const {
  const fs::path folder = fs::path(pub_) / relative;
  fs::create_directories(folder);
  if (kind_ == kVsftpd) {
    // Every level made below "pub" changes owner: for "a/b" first b, then a, and the loop stops at
    // "pub" itself. The relative path must therefore stay below "pub".
    for (fs::path part = folder; part != fs::path(pub_); part = part.parent_path())
      if (chown(part.c_str(), ownerUid_, ownerGid_) != 0) ADD_FAILURE() << "cannot give " << part << " to the ftp user";
  }
  return folder.string();
}

std::vector<std::string> PeerFtpServer::Commands() const {
  std::vector<std::string> commands;
  if (!fs::exists(log_)) return commands;
  const std::string text = ReadFile(log_);
  std::size_t start = 0;
  // Text after the last newline is left out, as the server may still be writing that line.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    // The pyftpdlib log holds one command per line. The vsftpd log mixes in other entries, so just
    // its command lines are kept, cut down to their quoted text.
    if (kind_ == kPyftpdlib) {
      commands.push_back(line);
    } else if (line.find("FTP command: ") != std::string::npos) {
      commands.push_back(LastQuoted(line));
    }
  }
  return commands;
}

}  // namespace hgtest
