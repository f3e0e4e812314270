/*
 * Serves byte ranges from an open file, from memory, or from a window of bytes laid over another
 * source, and computes a CRC over any of them. A read delivers the whole range or fails. A file
 * source bounds its reads by a remembered size, which Refresh and CheckListed renew from the
 * descriptor. A source opened from a listing carries the listing's size, time and identity until
 * CheckListed compares them with the open file.
 */
#include "zipengine/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/base/regular_file_open.h"

namespace zipengine {

std::unique_ptr<FileSource> FileSource::Open(const std::string& posixPath, int& error) {
  return OpenAt(AT_FDCWD, posixPath, posixPath, error);
}

std::unique_ptr<FileSource> FileSource::OpenAt(int folderFd, const std::string& name, const std::string& posixPath,
                                               int& error, int flags) {
  struct stat info {};
  // The descriptor stays non-blocking, which a regular file's reads ignore: one call per file
  // less than making it blocking again.
  const int fd = platform::OpenRegularFileAt(folderFd, name, posixPath, O_RDONLY | O_NONBLOCK | flags, 0, &info);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  return std::unique_ptr<FileSource>(new FileSource(fd, static_cast<std::uint64_t>(info.st_size), info.st_mtim,
                                                    info.st_dev, info.st_ino, 0100000 | (info.st_mode & 07777)));
}

std::unique_ptr<FileSource> FileSource::OpenListedAt(int folderFd, const std::string& name,
                                                     const std::string& posixPath, const ListedFile& listed,
                                                     int& error, int flags) {
  const int fd = platform::OpenListedFileAt(folderFd, name, posixPath, O_RDONLY | flags);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  // No fstat here: the values are the listing's, and the mode is a placeholder until CheckListed
  // reads the real one.
  return std::unique_ptr<FileSource>(
      new FileSource(fd, listed.size, listed.modified, listed.device, listed.inode, 0100644));
}

// Identity is compared before anything is stored, so kOtherFile leaves size, time and mode as they
// were. Times match to 100 ns: 123456789 and 123456700 ns both give 1234567.
FileSource::Check FileSource::CheckListed(int& error) {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    error = errno;
    return Check::kRefused;
  }
  if ((error = platform::RefusalOf(info)) != 0) return Check::kRefused;
  if (info.st_dev != device_ || info.st_ino != inode_) return Check::kOtherFile;
  unixMode_ = 0100000 | (info.st_mode & 07777);
  // A walk's time may keep tenths of a microsecond only.
  const bool same = static_cast<std::uint64_t>(info.st_size) == size_ && info.st_mtim.tv_sec == modified_.tv_sec &&
                    info.st_mtim.tv_nsec / 100 == modified_.tv_nsec / 100;
  // Stored even when they differ, so later reads are bounded by the real size and a second call
  // compares with this state.
  size_ = static_cast<std::uint64_t>(info.st_size);
  modified_ = info.st_mtim;
  return same ? Check::kAsListed : Check::kChanged;
}

FileSource::~FileSource() { ::close(fd_); }

// Leaves the remembered size alone; 0 means an empty file or a failed fstat.
std::uint64_t FileSource::CurrentSize() const {
  struct stat info {};
  return ::fstat(fd_, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// False means changed or unreadable; after a failed fstat the old size and time stay.
bool FileSource::Refresh() {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return false;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const bool same =
      size == size_ && info.st_mtim.tv_sec == modified_.tv_sec && info.st_mtim.tv_nsec == modified_.tv_nsec;
  size_ = size;
  modified_ = info.st_mtim;
  return same;
}

bool FileSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  // Subtracting keeps offset + count from overflowing: with size 100, 20 bytes at 90 fail because
  // 20 > 10.
  if (offset > size_ || count > size_ - offset) return false;
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file now ends before the remembered size; the buffer may already be partly
    // filled.
    if (got <= 0) return false;
    out += got;
    offset += static_cast<std::uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WindowSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  // Only a range wholly inside the window is copied; one that straddles its edge goes entirely to
  // the source below.
  if (offset < offset_ || offset - offset_ > size_ || count > size_ - (offset - offset_)) {
    return below_.ReadAt(offset, buffer, count);
  }
  if (count > 0) std::memcpy(buffer, bytes_ + (offset - offset_), count);
  return true;
}

bool MemorySource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
  if (count == 0) return true;  // an empty source has no data pointer to copy from
  std::memcpy(buffer, bytes_.data() + offset, count);
  return true;
}

// Each piece continues the CRC of the last: 600 KiB is read as 256, 256 and 88. Size 0 gives CRC
// 0; after a failed read `crc` covers only the earlier pieces.
bool SourceCrc(const ByteSource& source, std::uint64_t size, std::uint32_t& crc) {
  constexpr std::size_t kPiece = 256 * 1024;
  std::vector<std::uint8_t> buffer(kPiece);
  crc = 0;
  for (std::uint64_t at = 0; at < size;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - at));
    if (!source.ReadAt(at, buffer.data(), n)) return false;
    crc = static_cast<std::uint32_t>(libdeflate_crc32(crc, buffer.data(), n));
    at += n;
  }
  return true;
}

}  // namespace zipengine
