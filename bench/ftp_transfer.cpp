// Runs one FTP upload or download through the engine, headless, on the tests' stand-in run
// thread, the way a backup or restore run drives its connection:
//   hg_ftp_transfer upload   HOST PORT USER PASSWORD LOCAL_FILE REMOTE_FOLDER [options]
//   hg_ftp_transfer download HOST PORT USER PASSWORD REMOTE_FILE LOCAL_FOLDER [options]
// Options: --passive, --temporary (partial files under temporary names), --retries N (per file,
// default 0). Exit status 0 when the file was transferred, 1 when not, 2 for bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "ftp_test_plans.h"
#include "ftp_test_run_thread.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/dialogs/config_ftp3.h"
#include "harrowg9/dialogs/config_ftp4.h"
#include "harrowg9/ftp/control_socket.h"

namespace {

using namespace harrowg9;

// Work is handed over at the first tick after the login: a run thread's timer, kept short here so
// the figures show the transfer rather than the wait for a tick.
constexpr platform::UINT kTickMilliseconds = 10;

int Usage() {
  std::fprintf(stderr,
               "usage: hg_ftp_transfer upload|download HOST PORT USER PASSWORD FROM TO"
               " [--passive] [--temporary] [--retries N]\n");
  return 2;
}

// The remote file as its folder and name.
FtpTransferNode* DownloadPlan(const std::string& remoteFile, const std::string& localFolder) {
  const std::size_t slash = remoteFile.rfind('/');
  if (slash == std::string::npos) return hgtest::DownloadNode("/", remoteFile, localFolder);
  return hgtest::DownloadNode(remoteFile.substr(0, slash + 1), remoteFile.substr(slash + 1), localFolder);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8) return Usage();
  const std::string_view direction = argv[1];
  if (direction != "upload" && direction != "download") return Usage();
  CConfigFTP3 transfer(0, 0);
  transfer.m_nTransferWait = 0;
  transfer.m_nTransferRetry = 0;
  CConfigFTP4 connection(0, 0);
  hgtest::FtpLogin login;
  login.sitePath = argv[2];
  login.port = std::atoi(argv[3]);
  login.user = argv[4];
  login.password = argv[5];
  for (int i = 8; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--passive") {
      login.passive = 1;
    } else if (option == "--temporary") {
      transfer.m_bUploadTemp = transfer.m_bDownloadTemp = 1;
    } else if (option == "--retries" && i + 1 < argc) {
      transfer.m_nTransferRetry = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  FtpTransferNode* plan = direction == "upload" ? hgtest::UploadNode(argv[6], argv[7]) : DownloadPlan(argv[6], argv[7]);

  FtpRunContext context;
  context.transferPage = &transfer;
  context.connectionPage = &connection;
  hgtest::FtpTestRunThread thread(context, login);
  thread.TickEvery(kTickMilliseconds);
  thread.WhenReady([&plan](CControlSocket& control) { control.StartTransferList(std::exchange(plan, nullptr)); });
  if (!thread.CreateThread()) return 1;
  while (!thread.WaitForEnd()) {
  }
  FreeFtpTransferNodes(plan);  // the connection never became ready
  const auto messages = thread.Messages();
  const bool done = messages.size() == 1 && messages[0].message == UM_TRANSFER_FINISHED && messages[0].wParam == 1;
  if (!done) std::fprintf(stderr, "hg_ftp_transfer: the %s failed\n", argv[1]);
  return done ? 0 : 1;
}
