/*
 * Turns scan entries into packer jobs and engine items and collects them in two batches that are
 * handed off together. An item names its packer job by index, so the count of jobs already handed
 * off and the current batch must stay in step. Without a packer nothing is collected, and without
 * an item feed only the packer jobs are.
 */
#include "harrowg9/engine/scan_pack_feed.h"

#include "platform/base/file_attributes.h"
#include "platform/base/file_time.h"

namespace harrowg9 {

zipengine::ScannedItem ScannedItemOf(platform::DWORD attributes, const platform::FILETIME& written,
                                     std::uint64_t size, const TaskRunState::FileId& ids) {
  zipengine::ScannedItem item;
  item.link = (attributes & platform::FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // A directory that is also a reparse point counts as a link only, so link and folder are never
  // both set.
  item.folder = !item.link && (attributes & platform::FILE_ATTRIBUTE_DIRECTORY) != 0;
  item.archiveBit = (attributes & platform::FILE_ATTRIBUTE_ARCHIVE) != 0;
  item.size = size;
  item.modified = platform::TimespecFromFileTime(written);
  item.device = ids.device;
  item.inode = ids.inode;
  item.folderDevice = ids.folderDevice;
  item.folderInode = ids.folderInode;
  return item;
}

void ScanPackFeed::Add(const std::string& path, std::uint64_t size, const platform::WIN32_FIND_DATA& data,
                       std::string_view storedName) {
  if (packer_ == nullptr) return;
  const platform::DWORD attributes = data.dwFileAttributes;
  const bool packed = (attributes & (platform::FILE_ATTRIBUTE_REPARSE_POINT | platform::FILE_ATTRIBUTE_DIRECTORY)) == 0;
  if (packed) {
    batch_.push_back({paths_.ToPosixPath(path), size, data.device, data.inode,
                      platform::TimespecFromFileTime(data.ftLastWriteTime), data.folderDevice, data.folderInode});
  }
  if (items_ != nullptr) {
    const TaskRunState::FileId ids{data.device, data.inode, data.folderDevice, data.folderInode};
    // The index runs over all batches: with 512 jobs handed off, the first file of the next batch
    // gets 512 + 1 - 1 = 512. SIZE_MAX marks a folder or link, which has no job.
    itemBatch_.push_back({path, ScannedItemOf(attributes, data.ftLastWriteTime, size, ids),
                          std::string(storedName), packed ? jobsAdded_ + batch_.size() - 1 : SIZE_MAX});
  }
  // Folders and links fill only the item batch, so either batch may reach the limit first.
  if (batch_.size() == kBatchFiles || itemBatch_.size() == kBatchFiles) HandOff();
}

void ScanPackFeed::EntryWalked() {
  if (++walkedSinceHandOff_ == kHandOffEntries) HandOff();
}

// The packer's jobs go first: an item the engine takes has its job listed already.
void ScanPackFeed::HandOff() {
  walkedSinceHandOff_ = 0;
  if (packer_ == nullptr) return;
  // Counted while the batch still holds its jobs, since later indexes start from this sum.
  jobsAdded_ += batch_.size();
  if (!batch_.empty()) packer_->Add(batch_);
  if (items_ != nullptr && !itemBatch_.empty()) items_->Add(itemBatch_);
}

}  // namespace harrowg9
