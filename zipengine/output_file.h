#pragma once
// A file the engine writes: it goes to a temporary name beside its target and replaces the
// target only when complete, so a failed write never destroys an existing file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zipengine {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // discards an uncommitted file

  // Creates the temporary file beside `target`; false with errno set.
  bool Open(const std::string& target);
  bool Write(const void* data, std::size_t size);
  // Positioned write for headers patched after their data (archives).
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  std::uint64_t Position() const { return position_; }
  // Sets the mode (when not 0) and modification time (when not negative), then renames.
  bool Commit(std::uint32_t mode, std::int64_t modifiedTime);
  void Discard();
  // Commit renames to this path instead of the one given to Open (same folder or file system).
  void Retarget(const std::string& target) { target_ = target; }

 private:
  int fd_ = -1;
  std::string target_;
  std::string temporary_;
  std::uint64_t position_ = 0;
};

// Creates a folder and its missing parents; false with errno set.
bool MakeFolders(const std::string& path);

}  // namespace zipengine
