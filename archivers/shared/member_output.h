#pragma once
// The file a reader extracts one member into. It is written through the one atomic writer (a
// temporary name beside the final one, renamed over it only when the reader commits), so a
// failed or abandoned extraction leaves nothing behind and an existing file stays intact
// until the member is complete. Its folders are made below the target without following
// links (confined_folders.h), so no member lands outside the target.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/atomic_file.h"

namespace harrowg9 {

class MemberOutput {
 public:
  MemberOutput() = default;
  MemberOutput(const MemberOutput&) = delete;
  MemberOutput& operator=(const MemberOutput&) = delete;
  ~MemberOutput();  // discards an uncommitted output

  // Starts the output for a member path made by NormalizeMemberName (relative, '\'-separated)
  // below the Windows-form target folder, creating the missing folders. False with the last
  // error set when the path cannot be mapped, a folder cannot be made, a link or a file stands
  // where a folder must be, or the file cannot be created.
  bool Create(const std::string& targetFolder, const std::string& memberPath);

  // Appends bytes; false (last error set: ERROR_DISK_FULL when the disk is full) on a failed
  // write.
  bool Write(const void* data, std::size_t size);

  // Makes the file durable and renames it over the final path.
  bool Commit();

  // Removes the temporary file; the final path is left as it was.
  void Discard();

  const std::string& path() const { return outputPath_; }
  const std::string& posixPath() const { return posixPath_; }
  std::uint64_t bytesWritten() const { return file_ ? file_->size() : 0; }

 private:
  std::string outputPath_;
  std::string posixPath_;
  std::unique_ptr<platform::AtomicFile> file_;
};

}  // namespace harrowg9
