/*
 * Serves bytes of an open file through a cache of one page. CopyBytes cuts a request to the file's
 * length and splits it at page boundaries, and LoadPage reads a page only when the cached one
 * starts elsewhere. Reading moves the shared file position and changes the cache even though both
 * methods are const.
 */
#include "harrowg9/preview/hex_document.h"

#include <algorithm>
#include <cstring>

namespace harrowg9 {

CHarrowgleamDoc::~CHarrowgleamDoc() { DeleteContents(); }

void CHarrowgleamDoc::Serialize(platform::FileHandle file, std::uint64_t length) {
  DeleteContents();
  file_ = file;
  length_ = length;
}

void CHarrowgleamDoc::DeleteContents() {
  if (file_ != platform::INVALID_FILE_HANDLE) platform::CloseHandle(file_);
  file_ = platform::INVALID_FILE_HANDLE;
  length_ = 0;
  page_.clear();
  // Without this, a page of the old file would answer for the same offset in the next one.
  pageValid_ = false;
}

std::string CHarrowgleamDoc::GetTitle() const {
  const std::size_t slash = path_.find_last_of("/\\");
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

bool CHarrowgleamDoc::LoadPage(std::uint64_t pageStart) const {
  if (pageValid_ && pageStart_ == pageStart) return true;
  pageValid_ = false;
  // The caller must pass a start below length_, or the unsigned subtraction wraps.
  page_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kPageSize, length_ - pageStart)));
  platform::DWORD read = 0;
  if (!platform::SetFilePointerEx(file_, static_cast<platform::LONGLONG>(pageStart), nullptr, platform::FILE_BEGIN) ||
      !platform::ReadFile(file_, page_.data(), static_cast<platform::DWORD>(page_.size()), &read))
    read = 0;
  // A file cut short meanwhile keeps only what it still gave.
  page_.resize(read);
  pageStart_ = pageStart;
  pageValid_ = true;
  return read > 0;
}

std::size_t CHarrowgleamDoc::CopyBytes(std::uint64_t offset, std::size_t count, unsigned char* out) const {
  if (offset >= length_ || file_ == platform::INVALID_FILE_HANDLE) return 0;
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, length_ - offset));
  std::size_t copied = 0;
  while (copied < wanted) {
    const std::uint64_t at = offset + copied;
    // 16 bytes from offset 65530 take 6 from page 0 and 10 from page 65536.
    const std::uint64_t pageStart = at - at % kPageSize;
    if (!LoadPage(pageStart)) break;
    const std::size_t inPage = static_cast<std::size_t>(at - pageStart);
    // After a failed read the page stays cached as empty and LoadPage then returns true, so this
    // check is what ends the loop.
    if (inPage >= page_.size()) break;
    const std::size_t step = std::min(wanted - copied, page_.size() - inPage);
    std::memcpy(out + copied, page_.data() + inPage, step);
    copied += step;
  }
  return copied;
}

}  // namespace harrowg9
