// Entering a remote folder (operations 13 and 17), listing a download folder (operation 14) and
// turning the listing into files and further nodes, and scanning a local folder for an upload.
#include <utility>

#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/text_compare.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "harrowg9/ftp/transfer_sub_steps.h"
#include "harrowg9/ftp/upload_item_time.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/display_path.h"
#include "platform/base/file_attributes.h"

namespace harrowg9 {

namespace {

constexpr int kListingFailed = 4;

// A new node after `after` (and after the nodes inserted behind it before), copying the tree's
// bases from `parent`.
FtpTransferNode* InsertChildNode(FtpTransferNode*& after, const FtpTransferNode& parent) {
  auto* child = FtpTransferNode::Clear(new FtpTransferNode);
  child->isDownload = parent.isDownload;
  child->keepTree = 1;
  child->needsListing = 1;
  child->baseSourceFolder = parent.baseSourceFolder;
  child->baseTargetFolder = parent.baseTargetFolder;
  child->next = after->next;
  after->next = child;
  // `after` moves on to the new node, so children keep the order they are found in: folders a and
  // b give node, a, b, then the old next node.
  after = child;
  return child;
}

// `last` is the caller's tail pointer, so adding takes no walk along the list. While it is null
// the list counts as empty, and the item becomes both the first and the current file.
void AppendItem(FtpTransferNode& node, FtpFileItem*& last, FtpFileItem* item) {
  item->next = nullptr;
  if (last) {
    last->next = item;
  } else {
    node.firstFile = node.currentFile = item;
  }
  last = item;
}

}  // namespace

// Two answers in turn: 250 to the folder change, then 257 to "PWD". A 550 to the first ends the
// step with 6, which sets it apart from the other refusals (1).
void CControlSocket::OnFolderChangeReply(const std::string& text, int code) {
  if (m_currentNode == nullptr) return;
  if (m_subStep == kFolderCwdAnswer) {
    if (code != 250) return EndStep(code == 550 ? 6 : 1);
    m_subStep = kFolderPwdAnswer;
    SendCommand("PWD");
    return;
  }
  if (code != 257) return EndStep(1);
  m_currentRemoteFolder = QuotedPath(text);
  EndStep(0);
}

// Code 0 is not a final answer: the first two sub-steps ignore it, and the data sub-step uses it
// to look whether the listing has ended. The data and the closing 226 or 250 may come in either
// order.
void CControlSocket::OnListingReply(const std::string& text, int code) {
  FtpTransferNode* node = m_currentNode;
  if (node == nullptr) return;
  switch (m_subStep) {
    case kListingTypeAnswer:
      if (code == 0) return;
      if (code != 200) return EndStep(kListingFailed);
      m_subStep = kListingDataConnection;
      if (!OpenDataConnection()) EndStep(kListingFailed);
      return;
    case kListingDataConnection:
      if (code == 0) return;
      if (!IsDataConnectionReply(code) || (m_passive && !ReadPassiveAddress(text))) return EndStep(kListingFailed);
      m_subStep = kListingData;
      if (!StartListing({})) EndStep(kListingFailed);
      return;
    default:
      break;
  }
  if (code == 0) {
    if (m_listSocket && m_listSocket->HasFinished()) {
      TakeListing();
      CloseListingSockets();
    }
    return;
  }
  if (code == 125 || code == 150) return;
  if (code != 226 && code != 250) return EndStep(kListingFailed);
  if (m_listSocket && !m_listSocket->HasFinished()) {
    // The answer can overtake the last data: it waits until the listing has ended.
    if (!ReplyTimedOut()) {
      InjectReply(text, code);
      return;
    }
    return EndStep(kListingFailed);
  }
  TakeListing();
  CloseListingSockets();
  // Emptying m_listedEntries passes the entries to this step: they are either freed once their
  // times are copied or become the node's own list.
  FtpFileItem* entries = std::exchange(m_listedEntries, nullptr);
  if (node->firstFile) {
    // A restore node names its files: the listing only gives them their times.
    for (FtpFileItem* item = node->currentFile; item; item = item->next)
      if (const std::int64_t time = FindFileItemTime(item->name, entries)) item->time = time;
    FreeFtpFileItems(entries);
  } else {
    node->firstFile = node->currentFile = entries;
  }
  EndStep(0);
}

// Sorts the entries into the node's file list and, when the tree is kept, child nodes placed
// behind the node. Each child has needsListing set, so deeper levels wait for their own turn and
// are not opened by recursion here.
void CControlSocket::ExpandListedFolder() {
  FtpTransferNode* node = m_currentNode;
  if (node->fileResult == kListingFailed) {
    node->skip = 1;
    TaskLogLine(LoadText(kTextSkipList) + platform::ToDisplayPath(node->sourceFolder));
    return;
  }
  node->needsListing = 0;
  // Items ahead of currentFile are deleted and the rest is sorted; with currentFile null the whole
  // list goes.
  FtpFileItem* entries = node->currentFile;
  while (node->firstFile != entries) delete std::exchange(node->firstFile, node->firstFile->next);
  // AppendItem sets these two only with the first file, so a folder without files must leave them
  // null.
  node->firstFile = node->currentFile = nullptr;
  m_fileCounter = 0;
  if (m_context) m_context->currentFileNumber = m_context->fileCount = 0;
  FtpTransferNode* insertAfter = node;
  FtpFileItem* last = nullptr;
  while (entries) {
    // The chain moves on first, because AppendItem clears entry->next and a folder entry is
    // deleted below.
    FtpFileItem* entry = std::exchange(entries, entries->next);
    if (!entry->isFolder) {
      AppendItem(*node, last, entry);
      ++m_fileCounter;
      continue;
    }
    // A flat download takes the folder's own files only.
    if (node->keepTree) {
      FtpTransferNode* child = InsertChildNode(insertAfter, *node);
      child->sourceFolder = JoinRemotePath(m_currentRemoteFolder, entry->name, '/');
      child->targetFolder = node->targetFolder;
    }
    delete entry;
  }
  AnnounceFolderFiles(FormatResourceString(kTextFolderListed, node->sourceFolder.c_str()));
}

// Does for an upload what the listing and ExpandListedFolder do for a download. It reads one
// level: files join this node, subfolders become nodes that still need their own scan.
void CControlSocket::ScanLocalFolder() {
  FtpTransferNode* node = m_currentNode;
  node->needsListing = 0;
  m_fileCounter = 0;
  if (m_context) m_context->currentFileNumber = m_context->fileCount = 0;
  FtpTransferNode* insertAfter = node;
  FtpFileItem* last = nullptr;
  for (FtpFileItem* item = node->firstFile; item; item = item->next) last = item;
  platform::WIN32_FIND_DATA found;
  // When the search cannot start, the loop does not run and there is no handle to close: the node
  // gains nothing.
  const platform::FindHandle search = FindFirstFileLongPath(JoinRemotePath(node->sourceFolder, "*.*", '\\'), &found);
  for (bool more = search != platform::INVALID_FIND_HANDLE; more; more = platform::FindNextFile(search, &found)) {
    if (found.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) {
      // A linked folder is not walked: a link to a folder above it would send the tree again and
      // again, as deep as the system follows links.
      if (IsDotEntry(found.cFileName) ||
          (found.dwFileAttributes & platform::FILE_ATTRIBUTE_REPARSE_POINT))
        continue;
      FtpTransferNode* child = InsertChildNode(insertAfter, *node);
      child->sourceFolder = JoinRemotePath(node->sourceFolder, found.cFileName, '\\');
      // The path below the source base is repeated below the target base: with base C:\site and
      // folder C:\site\img, the part after the common prefix, \img, gets its slashes converted and
      // is joined to baseTargetFolder.
      const std::string relative = ConvertedPathSlashes(
          child->sourceFolder.substr(CommonPrefixLength(child->baseSourceFolder, child->sourceFolder)), 1);
      child->targetFolder = JoinRemotePath(child->baseTargetFolder, relative, '/');
      continue;
    }
    auto* item = FtpFileItem::Clear(new FtpFileItem);
    item->name = found.cFileName;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 bits is
    // undefined. High 1 and low 5 give 4294967296 + 5 = 4294967301.
    item->size = static_cast<std::int64_t>((static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
    item->time = UploadItemTime(found.ftLastWriteTime);
    AppendItem(*node, last, item);
    ++m_fileCounter;
  }
  if (search != platform::INVALID_FIND_HANDLE) platform::FindClose(search);
  AnnounceFolderFiles(FormatResourceString(kTextUploadingFolder, node->sourceFolder.c_str()));
}

// The context learns the count even when it is 0, but the progress window then keeps what it
// showed before.
void CControlSocket::AnnounceFolderFiles(const std::string& statusText) {
  if (m_context) m_context->fileCount = m_fileCounter;
  CDoubleProgress* progress = Progress();
  if (progress == nullptr || m_fileCounter == 0) return;
  progress->SetOverallBarDisabled(0);
  progress->ResetProgress();
  progress->SetTotalFiles(m_fileCounter);
  progress->SetStatusText(statusText, 0);
}

}  // namespace harrowg9
