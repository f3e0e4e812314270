#pragma once
// The fuzz input as a file of the state root, for the readers that take a path; removed again
// after each input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"

class FuzzInputFile {
 public:
  FuzzInputFile(const std::uint8_t* data, std::size_t size, const char* extension) {
    const char* root = std::getenv("HARROWGLEAM_ROOT");
    path_ = std::string(root != nullptr ? root : "/tmp") + "/fuzz_input." + std::to_string(getpid()) + extension;
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr) return;
    written_ = std::fwrite(data, 1, size, file) == size;
    written_ = std::fclose(file) == 0 && written_;
  }
  ~FuzzInputFile() { std::remove(path_.c_str()); }
  FuzzInputFile(const FuzzInputFile&) = delete;
  FuzzInputFile& operator=(const FuzzInputFile&) = delete;

  explicit operator bool() const { return written_; }
  const char* Path() const { return path_.c_str(); }
  // The header reader given the file open for reading.
  template <typename Reader>
  void ReadInfo(Reader reader) const {
    const platform::FileHandle file =
        platform::CreateFile(path_, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
    if (file == platform::INVALID_FILE_HANDLE) return;
    ViewerImageInfo info{};
    reader(file, &info);
    platform::CloseHandle(file);
  }

 private:
  std::string path_;
  bool written_ = false;
};

// The settings block's preview area: (0, 0) and the size.
inline void SetFuzzPreviewArea(int width, int height) {
  ViewerSettingsBlock& block = *lanvik32::SettingsBlock();
  block.PreviewAreaLeft = 0;
  block.PreviewAreaTop = 0;
  block.PreviewAreaWidth = width;
  block.PreviewAreaHeight = height;
}

// The library, started once on a block of its own.
inline bool FuzzLibraryStarted() {
  static const bool started = LANVIK32Init(nullptr) != nullptr;
  return started;
}
