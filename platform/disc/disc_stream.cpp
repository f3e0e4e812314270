/*
 * Serves the bytes of a regular file as a DiscStream. OpenFileStream opens the file and takes its
 * size once; from then on FileStream measures reads against that size, not against the file's
 * present length. Rewind sets the descriptor's offset and position_ back to zero together.
 */
#include "platform/disc/disc_stream.h"

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/regular_file_open.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class FileStream final : public DiscStream {
 public:
  FileStream(int fd, ULONGLONG size) : fd_(fd), size_(size) {}
  ~FileStream() override { ::close(fd_); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  ULONGLONG Size() const override { return size_; }

  LONGLONG Read(void* buffer, std::size_t size) override {
    // The size was promised when the stream was opened; a file that grew since gives no more.
    const ULONGLONG left = size_ - position_;
    // With 5000 bytes promised and 4096 given, a request for 2048 is cut to 904; at the end it
    // becomes 0 and the loop is not entered.
    if (size > left) size = static_cast<std::size_t>(left);
    std::size_t done = 0;
    // One read may give less than asked, so the loop goes on until the request is met; an
    // interrupted call is made again.
    while (done < size) {
      const ssize_t got = ::read(fd_, static_cast<char*>(buffer) + done, size - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return SetLastErrorFromErrno(errno), -1;
      if (got == 0) {
        // A file that shrank since it was opened cannot give what was promised.
        SetLastError(ERROR_HANDLE_EOF);
        return -1;
      }
      done += static_cast<std::size_t>(got);
    }
    position_ += done;
    return static_cast<LONGLONG>(done);
  }

  bool Rewind() override {
    if (::lseek(fd_, 0, SEEK_SET) != 0) return SetLastErrorFromErrno(errno), false;
    position_ = 0;
    return true;
  }

 private:
  int fd_;
  ULONGLONG size_;
  ULONGLONG position_ = 0;
};

}  // namespace

std::unique_ptr<DiscStream> OpenFileStream(std::string_view path) {
  const std::string posix = ToPosixPath(path);
  if (posix.empty()) return nullptr;
  struct stat info {};
  const int fd = OpenRegularFile(posix, O_RDONLY, 0, &info);
  if (fd < 0) {
    if (errno == EISDIR) SetLastError(ERROR_DIRECTORY);
    return nullptr;
  }
  // The stream owns the descriptor from here and closes it when destroyed.
  return std::make_unique<FileStream>(fd, static_cast<ULONGLONG>(info.st_size));
}

}  // namespace platform
