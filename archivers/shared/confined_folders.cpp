/*
 * Builds a folder path part by part, holding a descriptor on the deepest folder reached and making
 * and opening the next part relative to it. Because each step starts from that descriptor and not
 * from the path text, a parent replaced by a link in the meantime does not redirect it.
 */
#include "archivers/shared/confined_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

// Owns one descriptor, so that every early return closes it; copying is disabled because two
// owners would close it twice.
class FolderHandle {
 public:
  explicit FolderHandle(int fd) : fd_(fd) {}
  ~FolderHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  int fd() const { return fd_; }
  void Replace(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

std::nullopt_t Fail(int error) {
  // A link or a file where a folder should be: the member is refused, not redirected.
  if (error == ELOOP || error == ENOTDIR || error == EEXIST)
    platform::SetLastError(platform::ERROR_ACCESS_DENIED);
  else
    platform::SetLastErrorFromErrno(error);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> MakeFoldersBelow(const std::string& targetPosixPath, std::string_view relativeFolders) {
  std::error_code error;
  std::filesystem::create_directories(targetPosixPath, error);
  if (error) return Fail(error.value());
  FolderHandle folder(::open(targetPosixPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd() < 0) return Fail(errno);
  std::string path = targetPosixPath;
  while (!relativeFolders.empty()) {
    const std::size_t end = relativeFolders.find('\\');
    const std::string part(relativeFolders.substr(0, end));
    relativeFolders.remove_prefix(end == std::string_view::npos ? relativeFolders.size() : end + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") return Fail(EACCES);
    // EEXIST is let through here because the openat that follows decides whether what exists is a
    // real folder.
    if (::mkdirat(folder.fd(), part.c_str(), 0777) != 0 && errno != EEXIST) return Fail(errno);
    // O_NOFOLLOW: a link in place of this part fails with ELOOP instead of leading elsewhere.
    const int next = ::openat(folder.fd(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return Fail(errno);
    // The parent can be closed only now, after its child was opened through it.
    folder.Replace(next);
    if (!path.empty() && path.back() != '/') path += '/';
    path += part;
  }
  return path;
}

}  // namespace harrowg9
