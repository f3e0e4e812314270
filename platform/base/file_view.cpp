/*
 * Maps a file for the lifetime of the object: the constructor opens, sizes and maps it, and the
 * destructor unmaps it.
 */
#include "platform/base/file_view.h"

#include <sys/mman.h>

#include "platform/base/files.h"

namespace platform {

ReadOnlyFileView::ReadOnlyFileView(std::string_view path) {
  const FileHandle file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
  if (file == INVALID_FILE_HANDLE) return;
  LONGLONG size = 0;
  if (GetFileSizeEx(file, &size) && size >= 0) {
    size_ = static_cast<std::size_t>(size);
    // mmap refuses a length of 0, so an empty file counts as opened without a mapping.
    if (size_ == 0) {
      opened_ = true;
    } else {
      void* view = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, static_cast<int>(file), 0);
      if (view != MAP_FAILED) {
        view_ = view;
        opened_ = true;
      }
    }
  }
  // The mapping outlives the descriptor, so the handle is not kept.
  CloseHandle(file);
  if (!opened_) size_ = 0;
}

ReadOnlyFileView::~ReadOnlyFileView() {
  if (view_ != nullptr) munmap(view_, size_);
}

}  // namespace platform
