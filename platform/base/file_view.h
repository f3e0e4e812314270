#pragma once
// A file's bytes mapped read-only, for readers that look at a few places of a large file: opened
// as ReadWholeFile opens it (so no pipe or device), shared for reading and writing.
#include <string_view>

namespace platform {

class ReadOnlyFileView {
 public:
  explicit ReadOnlyFileView(std::string_view path);
  ~ReadOnlyFileView();
  ReadOnlyFileView(const ReadOnlyFileView&) = delete;
  ReadOnlyFileView& operator=(const ReadOnlyFileView&) = delete;

  // False when the file could not be opened or mapped; an empty file opens with no bytes.
  bool opened() const { return opened_; }
  std::string_view bytes() const { return {static_cast<const char*>(view_), size_}; }

 private:
  bool opened_ = false;
  void* view_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform
