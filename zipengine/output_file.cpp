#include "zipengine/output_file.h"

#include <sys/stat.h>

#include <cerrno>

namespace zipengine {
namespace {

// An archive holds copies of its owner's files, whoever may read the files themselves.
constexpr mode_t kArchiveMode = 0600;

std::string TemporaryPrefix(const std::string& posixTarget) {
  // "/a/b.zip" gives ".b.zip.hgzip-"; a target without a slash is used whole.
  const std::size_t slash = posixTarget.rfind('/');
  return "." + (slash == std::string::npos ? posixTarget : posixTarget.substr(slash + 1)) + ".hgzip-";
}

}  // namespace

std::unique_ptr<platform::AtomicFile> OpenArchiveOutput(const std::string& posixTarget, bool movedLater) {
  platform::AtomicFile::Options options;
  options.temporaryPrefix = TemporaryPrefix(posixTarget);
  options.ownerOnly = true;
  options.syncFolder = !movedLater;
  auto file = std::make_unique<platform::AtomicFile>(posixTarget, options);
  file->RemoveStaleTemporaries();
  if (!file->Open()) return nullptr;
  return file;
}

bool CommitArchiveOutput(platform::AtomicFile& file) {
  // The mode is set first, so the new archive never stands under its final name with another mode;
  // if that fails, nothing is committed.
  return ::fchmod(file.fd(), kArchiveMode) == 0 && file.Commit();
}

}  // namespace zipengine
