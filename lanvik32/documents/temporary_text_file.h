#pragma once
// A new temporary file ("tmp" prefix, in the temporary folder) for text handed on to printing
// or the clipboard, deleted when the object goes, whichever way the work ends.
#include <string>

namespace lanvik32 {

class TemporaryTextFile {
 public:
  TemporaryTextFile();
  ~TemporaryTextFile();
  TemporaryTextFile(const TemporaryTextFile&) = delete;
  TemporaryTextFile& operator=(const TemporaryTextFile&) = delete;
  // Empty when no file could be made.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace lanvik32
