#pragma once
// The document of a hex preview: the file stays open and its bytes are read on demand, a page at
// a time, so a file of any size shows without being held in memory. A read that fails gives the
// bytes read so far and no more; the view then shows what could be read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/files.h"

namespace harrowg9 {

class CHarrowgleamDoc {
 public:
  CHarrowgleamDoc() = default;
  ~CHarrowgleamDoc();
  CHarrowgleamDoc(const CHarrowgleamDoc&) = delete;
  CHarrowgleamDoc& operator=(const CHarrowgleamDoc&) = delete;

  // Loading: takes the open file (the document closes it) and its length. The bytes are read
  // later, as CopyBytes asks for them.
  void Serialize(platform::FileHandle file, std::uint64_t length);
  // Up to `count` bytes from `offset` into `out`: 0 at or past the end, else min(count, length -
  // offset), fewer when the file can no longer be read there.
  std::size_t CopyBytes(std::uint64_t offset, std::size_t count, unsigned char* out) const;
  std::uint64_t GetLength() const { return length_; }
  // Closes the file; the length becomes 0.
  void DeleteContents();

  void SetPathName(std::string_view path) { path_ = path; }
  const std::string& GetPathName() const { return path_; }
  // The file name part of the path.
  std::string GetTitle() const;

 private:
  static constexpr std::size_t kPageSize = 64 * 1024;
  bool LoadPage(std::uint64_t pageStart) const;

  platform::FileHandle file_ = platform::INVALID_FILE_HANDLE;
  std::uint64_t length_ = 0;
  std::string path_;
  // One page read last: the view asks for neighbouring lines one after another.
  mutable std::vector<unsigned char> page_;
  mutable std::uint64_t pageStart_ = 0;
  mutable bool pageValid_ = false;
};

}  // namespace harrowg9
