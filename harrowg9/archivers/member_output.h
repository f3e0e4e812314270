#pragma once
// The file a reader extracts one member into: written under a temporary name beside the final
// one and renamed over it only when the reader commits, so a failed or abandoned extraction
// leaves nothing behind and an existing file stays intact until the member is complete.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace harrowg9 {

class MemberOutput {
 public:
  MemberOutput() = default;
  MemberOutput(const MemberOutput&) = delete;
  MemberOutput& operator=(const MemberOutput&) = delete;
  ~MemberOutput();  // discards an uncommitted output

  // Starts the output for a Windows-form path, creating its missing folders. False with the
  // last error set when the path cannot be mapped, a folder cannot be made or the file created.
  bool Create(const std::string& outputPath);

  // Appends bytes; false (last error set) on a failed or short write.
  bool Write(const void* data, std::size_t size);

  // Closes the temporary file and renames it over the final path.
  bool Commit();

  // Removes the temporary file; the final path is left as it was.
  void Discard();

  const std::string& path() const { return outputPath_; }
  const std::string& posixPath() const { return posixPath_; }
  std::uint64_t bytesWritten() const { return bytesWritten_; }

 private:
  std::string outputPath_;
  std::string posixPath_;
  std::string temporaryPath_;
  std::FILE* file_ = nullptr;
  std::uint64_t bytesWritten_ = 0;
};

}  // namespace harrowg9
