#pragma once
// The transfer report: the failed nodes of an upload or download, one row per failed file (a
// folder row for a node without files), and the user's choice to retry them, drop some or all,
// or give up. The rows and the chain editing are here; the window (ftp/gui) shows them. The
// program registers the window; without one the report answers as an unattended run does: Close.
#include <functional>
#include <string>
#include <vector>

#include "harrowg9/ftp/transfer_plan.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

inline constexpr int kReplyMarkLocalOpenFailed = 902;
inline constexpr int kReplyMarkRenameFailed = 903;

struct TransferReportRow {
  FtpTransferNode* node = nullptr;
  FtpFileItem* item = nullptr;  // null for a folder row
  std::string name;
  std::string type;   // the desktop's type name, "File" when it has none
  std::string error;
  int icon = 0;       // small icon index (shell_open_helpers.h)
};

// The rows of the chain, node by node in chain order.
std::vector<TransferReportRow> BuildTransferReportRows(FtpTransferNode* head);
// The node's last reply code as the report shows it: the marks as texts, anything else as the
// number. 903 is a text only on a file row.
std::string TransferErrorText(int code, bool fileRow);
// Unlinks and frees what the rows stand for: a file row its item (and its node with its last
// item), a folder row its node. Rows whose records are gone already are passed over.
void RemoveTransferReportRows(FtpTransferNode*& head, const std::vector<TransferReportRow>& rows);

// Shows the report over `owner` with the chain, which the window may edit. IDOK: retry what is
// left; IDCANCEL: give up (the caller frees what is left).
using TransferReportWindow = std::function<int(platform::HWND owner, FtpTransferNode*& head)>;
void SetTransferReportWindow(TransferReportWindow window);
int ShowTransferReport(platform::HWND owner, FtpTransferNode*& head);
// The names of the chain's failed files (the folder of a node without files), as the report
// shows them.
std::vector<std::string> TransferReportNames(FtpTransferNode* head);
// Where each failed file was to come from or go to on the server, for the logs: a failed
// upload's local file may be a working copy that is gone by the time anyone reads them.
std::vector<std::string> TransferServerPaths(FtpTransferNode* head);
// Where one file of an upload node goes on the server.
std::string UploadServerPath(const FtpTransferNode& node, const FtpFileItem& item);

}  // namespace harrowg9
