/*
 * Turns a chain of failed transfer nodes into report rows and removes chosen rows from the chain
 * again. Rows hold plain pointers into the chain and own nothing, so they go stale when records
 * are freed; removal checks each pointer against the chain before using it. The functions that
 * remove or show take the head by reference, because the first node may go. The window itself is
 * registered from outside and called through here.
 */
#include "harrowg9/ftp/transfer_report.h"

#include <algorithm>
#include <mutex>

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/shell_open_helpers.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kTextFileType = 48347;
constexpr platform::UINT kTextUserCancelled = 48348;
constexpr platform::UINT kTextLocalOpenFailed = 48350;
constexpr platform::UINT kTextRenameFailed = 48426;
constexpr platform::UINT kTextFolderType = 65041;

// Guards the registered window, which is set and read in different functions.
std::mutex windowMutex;
TransferReportWindow& RegisteredWindow() {
  static TransferReportWindow window;
  return window;
}

// A leading "/" marks a remote absolute path, so it is ruled out before the local path check is
// asked.
bool IsRelativeName(const std::string& name) { return !name.empty() && name[0] != '/' && IsRelativePath(name); }

std::string RowName(const FtpTransferNode& node, const FtpFileItem& item) {
  if (!IsRelativeName(item.name)) return item.name;
  // A root folder ("/", "C:\") ends in its separator already: one separator, not two.
  return JoinRemotePath(node.sourceFolder, item.name, node.isDownload ? '/' : '\\');
}

void FreeNode(FtpTransferNode* node) {
  // The free function follows next, so without this cut the rest of the chain would be freed as
  // well.
  node->next = nullptr;
  FreeFtpTransferNodes(node);
}

// Unlinks the node from the chain; false when it is no longer in it.
bool UnlinkNode(FtpTransferNode*& head, FtpTransferNode* node) {
  // Walks the links rather than the nodes, so that removing the first node updates the caller's
  // head in the same way as any other.
  for (FtpTransferNode** link = &head; *link; link = &(*link)->next) {
    if (*link != node) continue;
    *link = node->next;
    return true;
  }
  return false;
}

// Compares addresses only and never reads through node, which may already be freed.
bool ChainHolds(FtpTransferNode* head, const FtpTransferNode* node) {
  for (; head; head = head->next) {
    if (head == node) return true;
  }
  return false;
}

// Deletes one file of a node, and the node too when that was its last. The node must be in the
// chain, which the caller has checked.
void RemoveFileRow(FtpTransferNode*& head, FtpTransferNode* node, FtpFileItem* item) {
  FtpFileItem* previous = nullptr;
  FtpFileItem* found = node->firstFile;
  while (found && found != item) {
    previous = found;
    found = found->next;
  }
  // The item was looked up by address and not read so far, so a row for a file already deleted
  // ends here.
  if (!found) return;
  if (previous) {
    previous->next = item->next;
  } else {
    node->firstFile = node->currentFile = item->next;
  }
  // The cursor must not point at the item about to be deleted; it goes back to the first file.
  if (node->currentFile == item) node->currentFile = node->firstFile;
  delete item;
  // Last: a node left without files goes with its chain link, and nothing reads it afterwards.
  if (!node->firstFile && UnlinkNode(head, node)) FreeNode(node);
}

}  // namespace

std::string TransferErrorText(int code, bool fileRow) {
  switch (code) {
    case kReplyMarkFolderCollision:
      return LoadText(kTextFolderCollision);
    case kReplyMarkCancelled:
      return LoadText(kTextUserCancelled);
    case kReplyMarkLocalOpenFailed:
      return LoadText(kTextLocalOpenFailed);
    case kReplyMarkRenameFailed:
      // Only a file can fail to be renamed, so a folder row with this code falls through and shows
      // "903".
      if (fileRow) return LoadText(kTextRenameFailed);
      break;
    default:
      break;
  }
  return FormatText("%u", static_cast<unsigned>(code));
}

std::vector<TransferReportRow> BuildTransferReportRows(FtpTransferNode* head) {
  std::vector<TransferReportRow> rows;
  for (FtpTransferNode* node = head; node; node = node->next) {
    // A node without files still needs a row, or its failure would not show. Its null item is what
    // later makes removal take the whole node.
    if (!node->firstFile) {
      // A folder missing here (a remote one) takes the folder icon all the same.
      rows.push_back({node, nullptr, node->sourceFolder, LoadText(kTextFolderType),
                      TransferErrorText(node->lastReplyCode, false), GetSmallIconIndex(node->sourceFolder)});
      continue;
    }
    for (FtpFileItem* item = node->firstFile; item; item = item->next) {
      const std::string name = RowName(*node, *item);
      std::string type = GetFileTypeName(name);
      // Some names have no type text of their own, and the column should not be empty.
      if (type.empty()) type = LoadText(kTextFileType);
      rows.push_back({node, item, name, std::move(type), TransferErrorText(node->lastReplyCode, true),
                      GetSmallIconIndexByName(name)});
    }
  }
  return rows;
}

// Rows may come in any order and may repeat. For a node with two files, the first row deletes one
// file, the second deletes the other and the node with it.
void RemoveTransferReportRows(FtpTransferNode*& head, const std::vector<TransferReportRow>& rows) {
  for (const TransferReportRow& row : rows) {
    // A row's node may have gone with an earlier row (its last file).
    if (!ChainHolds(head, row.node)) continue;
    if (row.item) {
      RemoveFileRow(head, row.node, row.item);
    } else if (UnlinkNode(head, row.node)) {
      FreeNode(row.node);
    }
  }
}

std::vector<std::string> TransferReportNames(FtpTransferNode* head) {
  std::vector<std::string> names;
  for (const TransferReportRow& row : BuildTransferReportRows(head)) names.push_back(row.name);
  return names;
}

// Gives one path per report row, in row order: the source for downloads, the place on the server
// for uploads, and the target folder for an upload without files.
std::vector<std::string> TransferServerPaths(FtpTransferNode* head) {
  std::vector<std::string> paths;
  for (const TransferReportRow& row : BuildTransferReportRows(head)) {
    const FtpTransferNode& node = *row.node;
    if (node.isDownload) {
      paths.push_back(row.name);
    } else if (row.item == nullptr) {
      paths.push_back(node.targetFolder);
    } else {
      paths.push_back(UploadServerPath(node, *row.item));
    }
  }
  return paths;
}

std::string UploadServerPath(const FtpTransferNode& node, const FtpFileItem& item) {
  // An absolute local name keeps only its last part, a relative one keeps its folders. Below
  // "/up", "D:\abs\c.txt" becomes "/up/c.txt" and "sub\a.txt" becomes "/up/sub/a.txt".
  const std::string remoteName =
      IsAbsoluteLocalPath(item.name) ? GetFileNamePart(item.name) : ConvertedPathSlashes(item.name, 1);
  return JoinRemotePath(node.targetFolder.empty() ? "/" : node.targetFolder, remoteName, '/');
}

void SetTransferReportWindow(TransferReportWindow window) {
  std::lock_guard lock(windowMutex);
  RegisteredWindow() = std::move(window);
}

int ShowTransferReport(platform::HWND owner, FtpTransferNode*& head) {
  TransferReportWindow window;
  {
    // The window is copied under the lock and called after it is released, so a long-open report
    // does not block registration, and the window may register another without a deadlock.
    std::lock_guard lock(windowMutex);
    window = RegisteredWindow();
  }
  // With no window the answer is the same as closing it, and the chain stays with the caller
  // unchanged.
  if (!window) return platform::IDCANCEL;
  return window(owner, head);
}

}  // namespace harrowg9
