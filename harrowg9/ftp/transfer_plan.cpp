/*
 * Creates, copies, searches and frees the linked records of a transfer plan. Nodes own their items
 * through firstFile, while currentFile is just a cursor into the same chain. Copies therefore
 * share no record with their source, and each chain is freed on its own.
 */
#include "harrowg9/ftp/transfer_plan.h"

namespace harrowg9 {

FtpFileItem* FtpFileItem::Clear(FtpFileItem* item) {
  item->size = 0;
  item->isFolder = 0;
  item->time = 0;
  item->next = nullptr;
  item->ascii = 0;
  item->localCreated = 0;
  return item;
}

FtpTransferNode* FtpTransferNode::Clear(FtpTransferNode* node) {
  node->isDownload = node->needsListing = node->keepTree = node->resume = 0;
  node->currentFile = node->firstFile = nullptr;
  node->next = nullptr;
  node->skip = node->fileResult = 0;
  node->resumeOffset = 0;
  node->lastReplyCode = node->lastSubStep = node->lastOperation = 0;
  node->renameOnly = 0;
  return node;
}

FtpFileItem* CopyFileItems(const FtpFileItem* first, int allItems) {
  FtpFileItem* head = nullptr;
  FtpFileItem** link = &head;
  for (const FtpFileItem* item = first; item; item = allItems ? item->next : nullptr) {
    auto* copy = new FtpFileItem(*item);
    // The record copy also took over the link to the source's next item; left in place, it would
    // tie the two chains together.
    copy->next = nullptr;
    *link = copy;
    link = &copy->next;
  }
  return head;
}

FtpTransferNode* CopyTransferNodes(const FtpTransferNode* first, int allNodes, int allItems) {
  FtpTransferNode* head = nullptr;
  FtpTransferNode** link = &head;
  for (const FtpTransferNode* node = first; node; node = allNodes ? node->next : nullptr) {
    auto* copy = new FtpTransferNode(*node);
    copy->next = nullptr;
    // Both pointers still refer to the source's items here and must be replaced, or freeing both
    // chains would delete them twice. With items a, b, c and b current, the copy holds b and c.
    copy->currentFile = copy->firstFile = CopyFileItems(node->currentFile, allItems);
    *link = copy;
    link = &copy->next;
  }
  return head;
}

std::int64_t FindFileItemTime(const std::string& name, const FtpFileItem* first) {
  for (const FtpFileItem* item = first; item; item = item->next)
    if (item->name == name) return item->time;
  // The same 0 also stands for an item whose time is unknown.
  return 0;
}

void MarkNodesReplyCode(FtpTransferNode* node, int code) {
  for (; node; node = node->next) node->lastReplyCode = code;
}

unsigned CountFileItems(const FtpFileItem* first) {
  unsigned count = 0;
  for (const FtpFileItem* item = first; item; item = item->next) ++count;
  return count;
}

// Iterative, so a long chain cannot exhaust the stack.
void FreeFtpTransferNodes(FtpTransferNode* node) {
  while (node) {
    FtpTransferNode* next = node->next;
    // Starts at the first file, not the current one, so items already passed are freed too.
    FreeFtpFileItems(node->firstFile);
    delete node;
    node = next;
  }
}

void FreeFtpFileItems(FtpFileItem* item) {
  while (item) {
    FtpFileItem* next = item->next;
    delete item;
    item = next;
  }
}

void FreeFtpUploadFolders(FtpUploadFolder* folder) {
  while (folder) {
    FtpUploadFolder* next = folder->next;
    delete folder;
    folder = next;
  }
}

}  // namespace harrowg9
