#include "archivers/shared/member_output.h"

#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "archivers/shared/confined_folders.h"
#include "archivers/shared/member_name.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

// The temporary name adds up to 15 characters to the final one; a long final name is cut so
// that the temporary one stays within the 255 bytes file systems allow for a name.
constexpr std::size_t kTemporaryStemLimit = 200;

std::string TemporaryPrefix(const std::string& fileName) {
  return "." + fileName.substr(0, kTemporaryStemLimit) + ".part-";
}

// mkstemp makes owner-only files; an extracted member gets the permissions any new file gets.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("Umask:")) return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
    return static_cast<mode_t>(0644);
  }();
  return mode;
}

}  // namespace

MemberOutput::~MemberOutput() { Discard(); }

bool MemberOutput::Create(const std::string& targetFolder, const std::string& memberPath) {
  Discard();
  outputPath_ = MemberOutputPath(targetFolder, memberPath);
  posixPath_.clear();
  const std::string targetPosix = platform::ToPosixPath(targetFolder);
  if (targetPosix.empty()) return false;
  const std::size_t lastSeparator = memberPath.rfind('\\');
  const std::string fileName = lastSeparator == std::string::npos ? memberPath : memberPath.substr(lastSeparator + 1);
  const std::string folders = lastSeparator == std::string::npos ? std::string() : memberPath.substr(0, lastSeparator);
  if (fileName.empty() || fileName == "." || fileName == "..") {
    platform::SetLastError(platform::ERROR_INVALID_NAME);
    return false;
  }
  const std::optional<std::string> folder = MakeFoldersBelow(targetPosix, folders);
  if (!folder) return false;
  posixPath_ = *folder + "/" + fileName;
  struct stat existing{};
  if (::lstat(posixPath_.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    platform::SetLastError(platform::ERROR_ACCESS_DENIED);
    return false;
  }
  // An existing link of that name is replaced by the rename, never written through.
  file_ = std::make_unique<platform::AtomicFile>(posixPath_, TemporaryPrefix(fileName));
  if (!file_->Open()) {
    file_.reset();
    return false;
  }
  ::fchmod(file_->fd(), NewFileMode());
  return true;
}

bool MemberOutput::Write(const void* data, std::size_t size) {
  if (!file_) {
    platform::SetLastError(platform::ERROR_INVALID_HANDLE);
    return false;
  }
  return size == 0 || file_->Write(data, size);
}

bool MemberOutput::Commit() {
  if (!file_) {
    platform::SetLastError(platform::ERROR_INVALID_HANDLE);
    return false;
  }
  const bool committed = file_->Commit();
  file_.reset();
  return committed;
}

void MemberOutput::Discard() {
  if (file_) file_->Discard();
  file_.reset();
}

}  // namespace harrowg9
