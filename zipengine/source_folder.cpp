#include "zipengine/source_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

namespace zipengine {

SourceFolder::~SourceFolder() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<FileSource> SourceFolder::Open(const std::string& posixPath, int& error, const ListedFile* listed) {
  const auto openAt = [&](int folderFd, const std::string& name) {
    return listed ? FileSource::OpenListedAt(folderFd, name, posixPath, *listed, error, O_NOFOLLOW)
                  : FileSource::OpenAt(folderFd, name, posixPath, error, O_NOFOLLOW);
  };
  const std::size_t slash = posixPath.rfind('/');
  if (slash == std::string::npos || slash + 1 == posixPath.size()) return openAt(AT_FDCWD, posixPath);
  const std::string_view folder(posixPath.data(), slash + 1);
  if (fd_ < 0 || folder != path_) {
    if (fd_ >= 0) ::close(fd_);
    path_.assign(folder);
    fd_ = ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be kept (gone, or not one): the file is opened by its path, which
    // reports why it cannot be read.
    if (fd_ < 0) return openAt(AT_FDCWD, posixPath);
  }
  return openAt(fd_, posixPath.substr(slash + 1));
}

}  // namespace zipengine
