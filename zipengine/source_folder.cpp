#include "zipengine/source_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace zipengine {

SourceFolder::~SourceFolder() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<FileSource> SourceFolder::Open(const std::string& posixPath, int& error, const ListedFile* listed,
                                               const ListedFolder& folder) {
  const auto openAt = [&](int folderFd, const std::string& name) {
    return listed ? FileSource::OpenListedAt(folderFd, name, posixPath, *listed, error, O_NOFOLLOW)
                  : FileSource::OpenAt(folderFd, name, posixPath, error, O_NOFOLLOW);
  };
  const std::size_t slash = posixPath.rfind('/');
  if (slash == std::string::npos || slash + 1 == posixPath.size()) return openAt(AT_FDCWD, posixPath);
  const std::string_view folderPath(posixPath.data(), slash + 1);
  const bool checked = folder.inode != 0;
  if (fd_ < 0 || folderPath != path_) {
    if (fd_ >= 0) ::close(fd_);
    path_.assign(folderPath);
    kept_ = {};
    fd_ = ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0) kept_ = {info.st_dev, info.st_ino};
    if (fd_ < 0) {
      // A folder listed that is gone, or no folder now: nothing of what stands there is opened.
      if (checked) {
        error = errno == ENOENT ? ENOENT : ESTALE;
        return nullptr;
      }
      // A folder that cannot be kept (gone, or not one): the file is opened by its path, which
      // reports why it cannot be read.
      return openAt(AT_FDCWD, posixPath);
    }
  }
  if (checked && (kept_.device != folder.device || kept_.inode != folder.inode)) {
    error = ESTALE;
    return nullptr;
  }
  return openAt(fd_, posixPath.substr(slash + 1));
}

}  // namespace zipengine
