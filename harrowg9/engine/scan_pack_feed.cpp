#include "harrowg9/engine/scan_pack_feed.h"

#include "platform/base/file_attributes.h"
#include "platform/base/file_time.h"

namespace harrowg9 {

void ScanPackFeed::Add(const std::string& path, std::uint64_t size, const platform::WIN32_FIND_DATA& data) {
  const platform::DWORD attributes = data.dwFileAttributes;
  if (packer_ == nullptr || (attributes & platform::FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      (attributes & platform::FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return;
  }
  batch_.push_back({paths_.ToPosixPath(path), size, data.device, data.inode,
                    platform::TimespecFromFileTime(data.ftLastWriteTime)});
  if (batch_.size() == kBatchFiles) HandOff();
}

void ScanPackFeed::EntryWalked() {
  if (++walkedSinceHandOff_ == kHandOffEntries) HandOff();
}

void ScanPackFeed::HandOff() {
  walkedSinceHandOff_ = 0;
  if (packer_ != nullptr && !batch_.empty()) packer_->Add(batch_);
}

}  // namespace harrowg9
