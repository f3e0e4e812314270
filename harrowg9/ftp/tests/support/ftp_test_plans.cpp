/*
 * Builds heap-allocated transfer nodes for tests to feed to a connection. Each node is cleared
 * first and then given just the fields its kind of plan needs. Remote folders are stored as
 * passed, while local paths go through ToWindowsPath. Where a folder is set, its base twin gets
 * the same value, and where a file item is made, currentFile and firstFile both point at it.
 */
#include "ftp_test_plans.h"

#include "platform/base/path_map.h"

namespace hgtest {

using namespace harrowg9;

FtpTransferNode* EmptyDownloadNode(const std::string& folder) {
  auto* node = FtpTransferNode::Clear(new FtpTransferNode);
  node->isDownload = 1;
  node->sourceFolder = node->baseSourceFolder = folder;
  return node;
}

FtpTransferNode* DownloadNode(const std::string& remoteFolder, const std::string& name, const std::string& localFolder) {
  FtpTransferNode* node = EmptyDownloadNode(remoteFolder);
  node->targetFolder = node->baseTargetFolder = platform::ToWindowsPath(localFolder);
  auto* item = FtpFileItem::Clear(new FtpFileItem);
  item->name = name;
  node->currentFile = node->firstFile = item;
  return node;
}

FtpTransferNode* UploadNode(const std::string& localPath, const std::string& remoteFolder) {
  auto* node = FtpTransferNode::Clear(new FtpTransferNode);
  node->targetFolder = node->baseTargetFolder = remoteFolder;
  auto* item = FtpFileItem::Clear(new FtpFileItem);
  // The item's name holds the whole converted path, because this node is given no source folder to
  // join it to.
  item->name = platform::ToWindowsPath(localPath);
  node->currentFile = node->firstFile = item;
  return node;
}

FtpTransferNode* UploadFolderNode(const std::string& localFolder, const std::string& remoteFolder) {
  auto* node = FtpTransferNode::Clear(new FtpTransferNode);
  node->needsListing = 1;
  node->keepTree = 1;
  node->sourceFolder = node->baseSourceFolder = platform::ToWindowsPath(localFolder);
  node->targetFolder = node->baseTargetFolder = remoteFolder;
  return node;
}

}  // namespace hgtest
