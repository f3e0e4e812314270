/*
 * Writes an output through a temporary neighbour that takes the final name on commit. Create opens
 * it, Write appends, and Commit or Discard ends it; Discard also runs in the destructor and at the
 * start of Create, so one object can serve several outputs in turn. file_ is set while the stream
 * is open, temporaryPath_ while there may be a file to remove.
 */
#include "harrowg9/archivers/member_output.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

// Both categories carry errno values on POSIX systems; other codes have no such meaning and become
// a general write error.
void SetLastErrorFrom(const std::error_code& error) {
  if (error.category() == std::generic_category() || error.category() == std::system_category())
    platform::SetLastErrorFromErrno(error.value());
  else
    platform::SetLastError(platform::ERROR_CANTWRITE);
}

// The temporary name adds 23 characters to the final one; a long final name is cut so that the
// temporary one stays within the 255 bytes file systems allow for a name.
constexpr std::size_t kTemporaryStemLimit = 200;

std::string TemporaryNameBeside(const fs::path& finalPath) {
  std::random_device random;
  const unsigned long long tag = (static_cast<unsigned long long>(random()) << 32) | random();
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%016llx.part", tag);
  const std::string stem = finalPath.filename().string().substr(0, kTemporaryStemLimit);
  // The same folder means the same file system, which rename needs. A 200-byte stem gives 223
  // bytes in all.
  return (finalPath.parent_path() / ("." + stem + suffix)).string();
}

}  // namespace

MemberOutput::~MemberOutput() { Discard(); }

bool MemberOutput::Create(const std::string& outputPath) {
  Discard();
  outputPath_ = outputPath;
  posixPath_ = platform::ToPosixPath(outputPath);
  if (posixPath_.empty()) return false;
  const fs::path finalPath(posixPath_);
  std::error_code error;
  fs::create_directories(finalPath.parent_path(), error);
  if (error) {
    SetLastErrorFrom(error);
    return false;
  }
  // Refused now, since the rename would fail only after all data had been written.
  if (fs::is_directory(finalPath, error)) {
    platform::SetLastError(platform::ERROR_ACCESS_DENIED);
    return false;
  }
  for (int attempt = 0; attempt < 4 && file_ == nullptr; ++attempt) {
    temporaryPath_ = TemporaryNameBeside(finalPath);
    file_ = std::fopen(temporaryPath_.c_str(), "wbx");  // never an existing file
    // Only a name already taken is worth another random tag; other errors would come back.
    if (file_ == nullptr && errno != EEXIST) break;
  }
  if (file_ == nullptr) {
    platform::SetLastErrorFromErrno(errno);
    // The last name tried may belong to someone else's file, which Discard would otherwise remove.
    temporaryPath_.clear();
    return false;
  }
  bytesWritten_ = 0;
  return true;
}

bool MemberOutput::Write(const void* data, std::size_t size) {
  if (file_ == nullptr) {
    platform::SetLastError(platform::ERROR_INVALID_HANDLE);
    return false;
  }
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) {
    platform::SetLastErrorFromErrno(errno != 0 ? errno : ENOSPC);
    return false;
  }
  bytesWritten_ += size;
  return true;
}

bool MemberOutput::Commit() {
  if (file_ == nullptr) {
    platform::SetLastError(platform::ERROR_INVALID_HANDLE);
    return false;
  }
  // Closing flushes buffered data, so a full disk may show only here. The stream is gone even when
  // this fails, hence file_ is cleared first.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed) {
    platform::SetLastErrorFromErrno(errno != 0 ? errno : EIO);
    Discard();
    return false;
  }
  std::error_code error;
  fs::rename(temporaryPath_, posixPath_, error);
  if (error) {
    SetLastErrorFrom(error);
    Discard();
    return false;
  }
  temporaryPath_.clear();
  return true;
}

void MemberOutput::Discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  // Empty after a commit, so the destructor then has nothing to remove.
  if (!temporaryPath_.empty()) {
    std::error_code ignored;
    fs::remove(temporaryPath_, ignored);
    temporaryPath_.clear();
  }
}

}  // namespace harrowg9
